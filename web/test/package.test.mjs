// The npm package's functions: the zone rules with the tool's and
// Python's messages, numbers and Float64Arrays alike, the datum step's
// options and refusals, heights, errcheck, and the argument errors.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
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
  // The datum step alone: errcheck names the first point it refuses, in
  // the shared words; a missing point is not one.
  assert.throws(() => vq.fromWgs84([NaN, 37.6, 116.4], [55.7, 55.7, 39.9],
    { datum: "pulkovo-1942", errcheck: true }),
  { name: "RangeError", message: /^fromWgs84\(\): point 2 \(lon=116\.4, lat=39\.9\): datum step: 116\.4, 39\.9 lies outside the area of use of EPSG:5044 / });
});

test("the datum step's refusals lead to the point meant, heights and turns", () => {
  const cases = [
    // Latitude first, as web maps copy a point: to be swapped, and no
    // other operation (nor outside_area) offered for it.
    [() => vq.forward(55.755917, 37.617806, { operation: 5044, errcheck: true }),
      "datum step: 55.755917, 37.617806 lies outside the area of use of EPSG:5044 (Russian " +
      "Federation - onshore), but 37.617806, 55.755917 lies inside it: the longitude and " +
      "latitude may be swapped (latitude first, as web maps copy points); swap them first"],
    [() => vq.forward(55.755917, 37.617806, { operation: 1290, errcheck: true }),
      "were the longitude and latitude swapped (latitude first), 37.617806, 55.755917 would " +
      "be covered by EPSG:5044, EPSG:1267, EPSG:15865 (outside_area: true applies"],
    // Heights beyond the step's limit, both ways, and alone.
    [() => vq.forward(37.6, 55.7, { datum: "pulkovo-1942", height: 1e300, errcheck: true }),
      "datum step: height 1e+300 is outside -100000..100000 m"],
    [() => vq.inverse(6190000, 7410000, { datum: "pulkovo-1942", height: -2e5, errcheck: true }),
      "datum step: height -200000 is outside -100000..100000 m"],
    [() => vq.toWgs84(37.6, 55.7, { datum: "pulkovo-1942", height: 1e300, errcheck: true }),
      "toWgs84(): point 0 (lon=37.6, lat=55.7, height=1e+300): datum step: height 1e+300 is " +
      "outside -100000..100000 m"],
    // The step alone to WGS 84 tests the area on its WGS 84 result.
    [() => vq.toWgs84(116.4, 39.9, { datum: "pulkovo-1942", errcheck: true }),
      "toWgs84(): point 0 (lon=116.4, lat=39.9): datum step: the WGS 84 result 116.40"],
  ];
  for (const [call, words] of cases) {
    assert.throws(call, (error) => error instanceof RangeError && error.message.includes(words) &&
      !error.message.includes("-nan"), words);
  }
  const swapped = (() => { try { cases[0][0](); } catch (e) { return e.message; } })();
  assert.ok(!swapped.includes("EPSG:15865") && !swapped.includes("outside_area"), swapped);
  // Without errcheck: NaN, never a result of NaN with a zone.
  const high = vq.inverse([6190000, 6190000], [7410000, 7410000],
    { datum: "pulkovo-1942", height: Float64Array.of(1e5, 1e300) });
  assert.deepEqual(Array.from(high.zone), [37, 0]);
  assert.ok(Number.isFinite(high.lat[0]) && Number.isNaN(high.lat[1]) && Number.isNaN(high.height[1]));
  // From just inside EPSG:5044's southern edge (41.19 N in WGS 84, south
  // of it on Pulkovo 1942) there and back, and through the step alone.
  const edge = vq.forward(130, 41.1901, { operation: 5044, errcheck: true });
  const back = vq.inverse(edge.x, edge.y, { operation: 5044, errcheck: true });
  assert.ok(Math.abs(back.lat - 41.1901) < 1e-7);
  const pulkovo = vq.fromWgs84(130, 41.1901, { operation: 5044, errcheck: true });
  assert.ok(pulkovo.lat < 41.19);
  vq.toWgs84(pulkovo.lon, pulkovo.lat, { operation: 5044, errcheck: true });
  // A longitude of many turns (37.625 plus 1099511627776 of them) exactly.
  assert.deepEqual(vq.forward(395824185999397.6, 55.75, { datum: "pulkovo-1942", height: 150 }),
    vq.forward(37.625, 55.75, { datum: "pulkovo-1942", height: 150 }));
  assert.deepEqual(vq.fromWgs84(395824185999397.6, 55.75, { datum: "pulkovo-1942" }),
    vq.fromWgs84(37.625, 55.75, { datum: "pulkovo-1942" }));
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
