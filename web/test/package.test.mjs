// The npm package's functions: the zone rules with the tool's and
// Python's messages, numbers and Float64Arrays alike, the datum step's
// options and refusals, heights, errcheck, and the argument errors.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const vq = await import(pathToFileURL(join(process.env.VORQUEN_PACKAGE, "index.js")));

// The native tool's output for these lines and options.
function tool(direction, lines, options = []) {
  return execFileSync(process.env.VORQUEN_TOOL, [direction, "--keep-going", ...options],
    { input: lines.join("\n") + "\n", stdio: ["pipe", "pipe", "ignore"] }).toString();
}

test("numbers and arrays give the tool's numbers, refused points NaN and zone 0", () => {
  const lon = Float64Array.of(118, 119.5, 123.5, 200, NaN, 117);
  const lat = Float64Array.of(40, 41, 41, 40, 40, 95);
  const r = vq.forward(lon, lat, { zone: 50 });
  assert.ok(r.x instanceof Float64Array && r.zone instanceof Int32Array);
  assert.deepEqual(Array.from(r.zone), [50, 50, 0, 0, 0, 0]);
  assert.ok(Number.isNaN(r.x[2]) && Number.isNaN(r.y[5]));
  let native;
  try {
    native = tool("fwd", ["118 40", "119.5 41"], ["--zone", "50"]);
  } catch (error) {
    native = error.stdout.toString();
  }
  assert.equal(native, `${r.x[0]} ${r.y[0]}\n${r.x[1]} ${r.y[1]}\n`);
  const one = vq.forward(118, 40);
  assert.deepEqual(one, { x: r.x[0], y: r.y[0], zone: 50 });
  const back = vq.inverse(r.x.subarray(0, 2), r.y.subarray(0, 2));
  assert.ok(Math.abs(back.lon[1] - 119.5) < 1e-6 && back.zone[1] === 50);
});

test("the version is the project's VERSION, the tool's and package.json's", () => {
  const release = readFileSync(process.env.VORQUEN_VERSION_FILE, "ascii").trim();
  assert.match(release, /^\d+\.\d+\.\d+$/);
  assert.equal(vq.version, release);
  const manifest = JSON.parse(readFileSync(join(process.env.VORQUEN_PACKAGE, "package.json")));
  assert.equal(manifest.version, release);
  assert.equal(execFileSync(process.env.VORQUEN_TOOL, ["--version"]).toString(),
    `vorquen ${release}\n`);
});

test("errcheck names the point and the reason in the shared words", () => {
  assert.throws(() => vq.forward([118, 123.5], [40, 41], { zone: 50, errcheck: true }), {
    name: "RangeError",
    message: /^forward\(\): point 1 \(lon=123\.5, lat=41\.0\) in zone 50: longitude 123\.5 lies 6\.5° from the central meridian of zone 50 \(117° E\), beyond the limit of 4\.5° \(max_offset\); 123\.5° E is in zone 51$/,
  });
  assert.throws(() => vq.inverse(4430086.4, 585396.0, { errcheck: true }),
    { message: /^inverse\(\): point 0 \(x=4430086\.4, y=585396\.0\): / });
  // A missing point is not an error.
  vq.forward([NaN], [40], { errcheck: true });
});

test("the datum step: defaults, conventions, areas and heights", () => {
  const gps = vq.forward(37.617635, 55.755814, { datum: "pulkovo-1942", height: 150 });
  assert.equal(gps.zone, 37);
  assert.ok(Math.abs(gps.height - 145.456) < 1e-3);
  const gost = [23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22];
  const own = vq.forward(37.617635, 55.755814,
    { helmert: gost, convention: "coordinate-frame", height: 150 });
  assert.deepEqual(own, gps);
  const wrong = vq.forward(37.617635, 55.755814, { helmert: gost, convention: "position-vector" });
  assert.ok(Math.hypot(wrong.x - gps.x, wrong.y - gps.y) > 10);
  assert.throws(() => vq.forward(116.4, 39.9, { datum: "beijing-1954" }),
    { message: /^forward\(\): datum beijing-1954 has no default operation/ });
  assert.throws(() => vq.forward(37.6, 55.7, { helmert: gost }),
    { message: /helmert needs convention/ });
  assert.throws(() => vq.forward([116.4], [39.9], { datum: "pulkovo-1942", errcheck: true }),
    { message: /datum step: 116\.4, 39\.9 lies outside the area of use of EPSG:5044 .*outside_area: true/ });
  const back = vq.inverse(gps.x, gps.y, { datum: "pulkovo-1942", height: gps.height });
  assert.ok(Math.abs(back.height - 150) < 1e-3 && Math.abs(back.lon - 37.617635) < 1e-8);
  assert.throws(() => vq.forward(37.6, 55.7, { height: 10 }),
    { message: /height needs a datum step/ });
  assert.ok(vq.operations().some((op) => op.epsg === 5044 && op.accuracy === 3));
  // The datum step alone: errcheck names the first point outside the area;
  // a missing point is not one.
  assert.throws(() => vq.fromWgs84([NaN, 37.6, 116.4], [55.7, 55.7, 39.9],
    { datum: "pulkovo-1942", errcheck: true }),
  { name: "RangeError", message: "fromWgs84(): point 2 (lon=116.4, lat=39.9): outside the " +
    "operation's area of use, not finite or beyond a pole" });
});

test("arguments: types, ranges, unknown options", () => {
  const cases = [
    [() => vq.forward("118", 40), TypeError, "forward(): lon must be numbers or a Float64Array"],
    [() => vq.forward([118, 119], [40]), RangeError, "forward(): lon and lat have different lengths (2 and 1)"],
    [() => vq.forward(118, 40, { zone: 61 }), RangeError, "forward(): zone 61 is outside 1..60"],
    [() => vq.forward(118, 40, { zone: 50.5 }), TypeError, "forward(): zone must be an integer 1..60"],
    [() => vq.forward(118, 40, { max_offset: 10 }), RangeError, "forward(): max_offset 10.0 is outside 0..9 degrees"],
    [() => vq.forward(118, 40, { maxOffset: 5 }), TypeError, "forward(): unknown option maxOffset"],
    [() => vq.inverse(1, 2, { easting_without_prefix: true }), RangeError, "inverse(): easting_without_prefix: true needs a zone"],
    [() => vq.forward(118, 40, { operation: 4326 }), RangeError, "forward(): operation takes the EPSG code of a transformation"],
    [() => vq.toWgs84(37, 55, { zone: 7 }), TypeError, "toWgs84(): unknown option zone"],
    [() => vq.lbToXy(50, [118], [40], { out: [new Float64Array(1)] }), TypeError, "lbToXy(): out must be two Float64Arrays (x, y)"],
    [() => vq.lbToXy(50, [118], [40], { out: [[0], [0]] }), TypeError, "lbToXy(): out must be two Float64Arrays"],
    [() => vq.xyToLb(50, [1, 2], [3, 4], { out: [new Float64Array(2), new Float64Array(3)] }), RangeError, "xyToLb(): out's lat has 3 values for 2 points"],
    [() => vq.lbToXy(50, 118, 40, { zone: 50 }), TypeError, "lbToXy(): unknown option zone (options: out)"],
  ];
  for (const [call, type, start] of cases) {
    assert.throws(call, (error) => error instanceof type && error.message.startsWith(start),
      start);
  }
});

test("the plain functions write into out arrays, the inputs themselves too", () => {
  const lon = Float64Array.of(118, 119.5, 200, NaN), lat = Float64Array.of(40, 41, 40, 40);
  const fresh = vq.lbToXy(50, lon, lat);
  const x = new Float64Array(4).fill(7), y = new Float64Array(4).fill(7);
  const r = vq.lbToXy(50, lon, lat, { out: [x, y] });
  assert.ok(r.x === x && r.y === y);
  assert.deepEqual([x, y], [fresh.x, fresh.y]);
  // In place, crosswise: the eastings over the latitudes, the northings
  // over the longitudes.
  const a = lon.slice(), b = lat.slice();
  vq.lbToXy(50, a, b, { out: [a, b] });
  assert.deepEqual([a, b], [fresh.x, fresh.y]);
  const c = lon.slice(), d = lat.slice();
  vq.lbToXy(50, c, d, { out: [d, c] });
  assert.deepEqual([d, c], [fresh.x, fresh.y]);
  const back = vq.xyToLb(50, fresh.x, fresh.y, { out: [a, b] });
  assert.deepEqual(back, vq.xyToLb(50, fresh.x, fresh.y));
  // Numbers in, one-point arrays out.
  const one = vq.lbToXy(50, 118, 40, { out: [new Float64Array(1), new Float64Array(1)] });
  assert.deepEqual([one.x[0], one.y[0]], [fresh.x[0], fresh.y[0]]);
});
