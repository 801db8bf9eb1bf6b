// The npm package's functions: the zone rules with the tool's and
// Python's messages, numbers and Float64Arrays alike, the datum step's
// options and refusals, heights, errcheck, the argument errors (the cases
// Python's tests run too), and arrays that share memory or change under
// the call.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { inspect } from "node:util";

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
    { message: /^forward\(\): Beijing 1954 has no default operation/ });
  assert.throws(() => vq.forward(116.4, 39.9, { datum: "pulkovo-1942", operation: 15918 }),
    { message: "forward(): operation 15918 transforms Beijing 1954, not Pulkovo 1942 (datum pulkovo-1942)" });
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
    // The zone rules after the step, named as the projection's.
    [() => vq.forward(37.6, 90.0000001, { datum: "pulkovo-1942", errcheck: true }),
      "forward(): point 0 (lon=37.6, lat=90.0000001): projection: latitude 90.0000001 is " +
      "outside -90..90"],
    [() => vq.forward(37.6, 55.7, { datum: "pulkovo-1942", zone: 50, errcheck: true }),
      "forward(): point 0 (lon=37.6, lat=55.7) in zone 50: projection: the datum step gives 37.60"],
    // The step alone to WGS 84 tests the area on its WGS 84 result.
    [() => vq.toWgs84(116.4, 39.9, { datum: "pulkovo-1942", errcheck: true }),
      "toWgs84(): point 0 (lon=116.4, lat=39.9): datum step: the WGS 84 result 116.40"],
  ];
  for (const [call, words] of cases) {
    // Every refusal begins with the step that made it.
    assert.throws(call, (error) => error instanceof RangeError && error.message.includes(words) &&
      /^\w+\(\): point 0 \([^)]*\)( in zone \d+)?: (datum step|projection): /.test(error.message) &&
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

test("their zone numbers without a prefix and parameters beyond any datum: the tool's refusals", () => {
  // Eastings without a prefix name no zone: a zone no Pulkovo 1942 or
  // Beijing 1954 system uses is their count's (zone 7 is zone 37 here).
  const zones = Int32Array.of(7, 37, 30, 31, 2, 32);
  const r = vq.inverse(new Float64Array(6).fill(6182360.56), new Float64Array(6).fill(413220),
    { zone: zones, easting_without_prefix: true });
  assert.deepEqual(Array.from(r.zone), [0, 37, 0, 0, 2, 32]);
  assert.ok(Number.isNaN(r.lon[0]) && Number.isNaN(r.lat[3]));
  assert.equal(tool("inv", ["6182360.56 413220"], ["--zone", "37", "--easting-without-prefix"]),
    `${r.lon[1]} ${r.lat[1]}\n`);
  const cases = [
    [() => vq.inverse(6182360.56, 413220, { zone: 7, easting_without_prefix: true, errcheck: true }),
      "inverse(): point 0 (x=6182360.56, y=413220.0) in zone 7: easting 413220 read without a " +
      "zone prefix in the given zone 7, where no Pulkovo 1942 or Beijing 1954 system lies (EPSG " +
      "defines none in zones 3 to 31, 168° W to 6° E): zone 7 of Pulkovo 1942 and Beijing 1954 " +
      "is zone 37 here; for a point of zone 7 itself, give the easting with the zone prefix, " +
      "-22586780, without easting_without_prefix: true"],
    // A zone per point names the right point.
    [() => vq.inverse([6182360.56, 6182360.56], [413220, 413220],
      { zone: [37, 30], easting_without_prefix: true, errcheck: true }),
    "inverse(): point 1 (x=6182360.56, y=413220.0) in zone 30: easting 413220 read without a " +
    "zone prefix in the given zone 30"],
    [() => vq.forward(37.6, 55.7, { helmert: [1e308, 0, 0, 0, 0, 0, 1e308], convention: "position-vector" }),
      "forward(): helmert tx (number 1 of 7) 1e+308 m is beyond ±3000 m: a shift larger than any " +
      "datum transformation's"],
    [() => vq.inverse(6182360.56, 7413220, { helmert: [0, 0, 0, 1e6, 0, 0, 0], convention: "coordinate-frame" }),
      "inverse(): helmert rx (number 4 of 7) 1000000 arc-seconds is beyond ±80 arc-seconds: a rotation"],
    [() => vq.toWgs84(37.6, 55.7, { helmert: [23.57, -140.95, -79.8, 0, -0.35, -0.79, -300.5], convention: "position-vector" }),
      "toWgs84(): helmert ds (number 7 of 7) -300.5 ppm is beyond ±300 ppm"],
  ];
  for (const [call, message] of cases) {
    assert.throws(call, (error) => error instanceof RangeError && error.message.startsWith(message),
      message);
  }
  // On the bounds: the tool's step.
  const edge = ["--helmert", "3000,-3000,3000,80,-80,80,300", "--convention", "position-vector"];
  const own = vq.forward(37.6, 55.7,
    { helmert: [3000, -3000, 3000, 80, -80, 80, 300], convention: "position-vector" });
  assert.equal(tool("fwd", ["37.6 55.7"], edge), `${own.x} ${own.y}\n`);
});

test("arguments: types, ranges, unknown options", () => {
  const cases = [
    [() => vq.forward([118, 119], [40]), RangeError, "forward(): lon and lat have different lengths (2 and 1)"],
    [() => vq.forward([118, 119], [40, 41], { zone: [50, 50.5] }), TypeError, "forward(): zone[1] must be an integer 1..60, not 50.5"],
    [() => vq.forward([118], [40], { zone: BigInt64Array.of(50n) }), TypeError, "forward(): zone must be an integer 1..60 or an array of them, not a BigInt64Array"],
    [() => vq.forward([118, 119], [40, 41], { zone: [50] }), RangeError, "forward(): zone has 1 values for 2 points"],
    [() => vq.forward(118, 40, { maxOffset: 5 }), TypeError, "forward(): unknown option maxOffset"],
    [() => vq.inverse(1, 2, { easting_without_prefix: true }), RangeError, "inverse(): easting_without_prefix: true needs a zone"],
    [() => vq.forward(118, 40, []), TypeError, "forward(): the options must be an object, not an array"],
    [() => vq.toWgs84(37, 55, { zone: 7 }), TypeError, "toWgs84(): unknown option zone"],
    [() => vq.lbToXy(50, [118], [40], { out: [new Float64Array(1)] }), TypeError, "lbToXy(): out must be two Float64Arrays (x, y), not a sequence of 1"],
    [() => vq.lbToXy(50, [118], [40], { out: [new Float64Array(1), [0]] }), TypeError, "lbToXy(): out[1] (y) must be a Float64Array, not an array"],
    [() => vq.lbToXy(50n, [118], [40]), TypeError, "lbToXy(): zone must be a 32-bit integer, not 50n"],
    [() => vq.xyToLb(50, [1, 2], [3, 4], { out: [new Float64Array(2), new Float64Array(3)] }), RangeError, "xyToLb(): out's lat has 3 values for 2 points"],
    [() => vq.lbToXy(50, 118, 40, { zone: 50 }), TypeError, "lbToXy(): unknown option zone (options: out)"],
    // A BigInt, which JSON cannot write, named all the same.
    [() => vq.forward(118n, 40), TypeError, "forward(): lon must be real numbers (integers or floats), not 118n"],
    [() => vq.inverse(1, 2, { zone: 50n }), TypeError, "inverse(): zone must be an integer 1..60 or an array of them, not 50n"],
    // The zones of one number: not of what a string or an array reads as.
    [() => vq.zoneOfLongitude("118"), TypeError, 'zoneOfLongitude(): lon must be a real number, not \'118\''],
    [() => vq.zoneOfEasting([20585396]), TypeError, "zoneOfEasting(): y must be a real number, not an array"],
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

// Whether two arrays hold the same bits.
function sameBits(a, b) {
  const bytes = (v) => new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
  return a.length === b.length && Buffer.compare(bytes(a), bytes(b)) === 0;
}

// Whether two results have the same fields with the same bits (a number
// as one point).
function sameResults(a, b) {
  const values = (v) => Float64Array.from(typeof v === "number" ? [v] : v);
  return Object.keys(a).join() === Object.keys(b).join() &&
    Object.keys(a).every((f) => sameBits(values(a[f]), values(b[f])));
}

// The arguments' cases of both packages (python/tests/test_arguments.py
// runs them too): the same options refused in the same words, or
// accepted.
const CASES = JSON.parse(readFileSync(join(process.env.VORQUEN_DATA, "argument_cases.json"), "utf8"));

function decoded(v) {
  if (Array.isArray(v)) return v.map(decoded);
  if (v !== null && typeof v === "object") return v.$ === "nan" ? NaN : BigInt(v.digits);
  return v;
}
const decodedOptions = (o) => Object.fromEntries(Object.entries(o).map(([k, v]) => [k, decoded(v)]));

test("the arguments' cases Python's tests run too", () => {
  let run = 0;
  for (const c of CASES.cases.filter((c) => (c.only || "node") === "node")) {
    const call = vq[c.call];
    const points = decoded(c.points || CASES.points[c.call]);
    const options = decodedOptions(c.options);
    const label = `${c.call}(${inspect(points)}, ${inspect(options)})`;
    if (c.refused) {
      assert.throws(() => call(...points, options), {
        name: c.refused === "type" ? "TypeError" : "RangeError",
        message: c.message.replace("{shown}", inspect(decoded(c.shown))),
      }, label);
    } else {
      const r = call(...points, options);
      if (c.same_as) assert.ok(sameResults(r, call(...points, decodedOptions(c.same_as))), label);
    }
    ++run;
  }
  assert.ok(run > 80, `${run} cases`);
});

// Every option of the library's table of arguments, of each function that
// takes it, refuses a value of another kind (with a datum step, which
// heights need, so that each refusal is the option's type).
test("every option refuses a value of another kind", async () => {
  const { default: createModule } = await import(
    pathToFileURL(join(process.env.VORQUEN_PACKAGE, "vorquen-wasm.mjs")));
  const M = await createModule();
  const table = JSON.parse(M.UTF8ToString(M._vwArguments()));
  const calls = { forward: "forward", inverse: "inverse", toWgs84: "datum alone" };
  let checked = 0;
  for (const [fn, call] of Object.entries(calls)) {
    for (const a of table.arguments.filter((a) => a.option && a.calls.includes(call))) {
      const wrong = CASES.wrong_of_each_kind[a.takes];
      assert.throws(() => vq[fn](...CASES.points.forward, { datum: "pulkovo-1942", [a.name]: wrong }),
        { name: "TypeError", message: `${fn}(): ${a.name} must be ${a.expected}, not ${inspect(wrong)}` });
      ++checked;
    }
  }
  assert.ok(checked > 20, `${checked} options`);
});

// Moscow's neighbourhood in zone 37, as WGS 84 and as Gauss-Krüger
// coordinates.
function moscow(n) {
  const lon = new Float64Array(n), lat = new Float64Array(n);
  for (let i = 0; i < n; ++i) {
    lon[i] = 36 + 3 * ((i * 0.618034) % 1);
    lat[i] = 54 + 3 * ((i * 0.414214) % 1);
  }
  const { x, y } = vq.lbToXy(37, lon, lat);
  return { lon, lat, x, y };
}

// lbToXy and xyToLb with their inputs and outputs at offsets (elements)
// into one buffer, over more than two of the package's chunks of 2048
// points, against the same call on separate arrays.
test("out arrays over the inputs: every layout gives what separate arrays give", () => {
  const n = 5000, margin = 4096, P = n + 2 * margin;
  const A = margin, B = P + margin, FREE = 2 * P + margin;
  const layouts = [];
  for (const s of [0, 1, -1, 2, -2, 3, -3, 2047, -2047, 2048, -2048, 2049, -2049]) {
    layouts.push(
      [`x over a shifted ${s}`, { x: A + s, y: FREE }],
      [`y over a shifted ${s}`, { x: FREE, y: A + s }],
      [`x over b shifted ${s}`, { x: B + s, y: FREE }],
      [`y over b shifted ${s}`, { x: FREE, y: B + s }],
      [`x over a and y over b, shifted ${s}`, { x: A + s, y: B + s }],
      [`x over b and y over a, shifted ${s}`, { x: B + s, y: A + s }],
      [`b over a shifted ${s}, x over a`, { b: A + s, x: A, y: FREE }]);
  }
  // Out arrays side by side, sharing no memory.
  layouts.push(["y just after x", { x: FREE, y: FREE + n }], ["y just before x", { x: FREE + n, y: FREE }]);
  const points = moscow(n + 2 * margin);
  for (const [fn, a, b] of [["lbToXy", points.lon, points.lat], ["xyToLb", points.x, points.y]]) {
    for (const [name, layout] of layouts) {
      const memory = new Float64Array(4 * P).fill(7);
      memory.set(a, A - margin);
      memory.set(b, B - margin);
      const at = (offset) => new Float64Array(memory.buffer, 8 * offset, n);
      const { a: ia = A, b: ib = B, x: ox, y: oy } = layout;
      const [u, v, x, y] = [at(ia), at(ib), at(ox), at(oy)];
      const want = vq[fn](37, u.slice(), v.slice());
      const fields = Object.keys(want);
      const r = vq[fn](37, u, v, { out: [x, y] });
      assert.ok(r[fields[0]] === x && r[fields[1]] === y, name);
      assert.ok(sameBits(x, want[fields[0]]) && sameBits(y, want[fields[1]]), `${fn}: ${name}`);
    }
  }
  // Out arrays that share memory cannot both hold their results.
  const memory = new Float64Array(3 * n);
  const at = (offset) => new Float64Array(memory.buffer, 8 * offset, n);
  for (const s of [0, 1, -1, n - 1, 1 - n]) {
    assert.throws(() => vq.lbToXy(37, points.lon.subarray(0, n), points.lat.subarray(0, n),
      { out: [at(n), at(n + s)] }),
    { name: "RangeError", message: "lbToXy(): out's x and y share memory: each needs its own for its results" });
  }
});

test("inputs over one another: heights, latitudes and longitudes sharing memory", () => {
  const n = 3000, margin = 2100, { lon, lat } = moscow(n + 2 * margin);
  const options = (height) => ({ datum: "pulkovo-1942", outside_area: true, height });
  for (const s of [0, 1, -1, 2048, -2048]) {
    for (const [name, layout] of [["lat over lon", { lat: "lon" }], ["height over lat", { height: "lat" }],
      ["height over lon", { height: "lon" }]]) {
      const memory = new Float64Array(3 * (n + 2 * margin));
      const base = { lon: margin, lat: n + 3 * margin, height: 2 * n + 5 * margin };
      memory.set(lon, base.lon - margin);
      memory.set(lat, base.lat - margin);
      memory.fill(150, base.height - margin);
      const offset = (f) => (layout[f] ? base[layout[f]] + s : base[f]);
      const [u, v, h] = ["lon", "lat", "height"].map((f) => new Float64Array(memory.buffer, 8 * offset(f), n));
      const want = vq.forward(u.slice(), v.slice(), options(h.slice()));
      assert.ok(sameResults(vq.forward(u, v, options(h)), want), `forward: ${name} shifted ${s}`);
      const back = vq.inverse(want.x, want.y, options(want.height));
      assert.ok(sameResults(vq.inverse(want.x, want.y, options(want.height)), back));
    }
  }
});

// A getter among the options that resizes or detaches a coordinate's
// buffer runs before any length is taken: the call sees the arrays as the
// getter left them, or refuses them.
test("options' getters that shrink or detach the arrays' buffers", () => {
  const { lon, lat, x, y } = moscow(4);
  const calls = {
    forward: [(a, b, o) => vq.forward(a, b, o), lon, lat, "lon"],
    inverse: [(a, b, o) => vq.inverse(a, b, o), x, y, "x"],
    lbToXy: [(a, b, o) => vq.lbToXy(37, a, b, o), lon, lat, "lon"],
    xyToLb: [(a, b, o) => vq.xyToLb(37, a, b, o), x, y, "x"],
    toWgs84: [(a, b, o) => vq.toWgs84(a, b, o), lon, lat, "lon"],
  };
  const getters = [["forward", "zone", 37], ["forward", "errcheck", false], ["forward", "max_offset", 4.5],
    ["inverse", "easting_without_prefix", false], ["inverse", "height", undefined],
    ["lbToXy", "out", undefined], ["xyToLb", "out", undefined], ["toWgs84", "datum", "pulkovo-1942"]];
  const tracking = (values) => {
    const buffer = new ArrayBuffer(values.byteLength, { maxByteLength: values.byteLength });
    const array = new Float64Array(buffer);
    array.set(values);
    return array;
  };
  const withGetter = (fn, name, value, act) => {
    let reads = 0;
    const options = fn === "toWgs84" ? {} : { datum: undefined };
    if (fn === "lbToXy" || fn === "xyToLb") delete options.datum;
    Object.defineProperty(options, name, { enumerable: true, get: () => (++reads, act(), value) });
    return { options, reads: () => reads };
  };
  for (const [fn, name, value] of getters) {
    const [call, a, b, first] = calls[fn];
    const plainOptions = value === undefined ? {} : { [name]: value };
    // Both arrays shrunk to two points: the two points' results.
    const [u, v] = [tracking(a), tracking(b)];
    const shrink = withGetter(fn, name, value, () => [u, v].forEach((t) => t.buffer.resize(16)));
    const r = call(u, v, shrink.options);
    assert.ok(sameResults(r, call(a.slice(0, 2), b.slice(0, 2), plainOptions)), `${fn} ${name}`);
    assert.equal(shrink.reads(), 1, `${fn} reads ${name} once`);
    // One shrunk: the lengths differ.
    const [w, z] = [tracking(a), tracking(b)];
    const one = withGetter(fn, name, value, () => w.buffer.resize(16));
    assert.throws(() => call(w, z, one.options), { name: "RangeError",
      message: `${fn}(): ${first} and ${fn === "forward" || fn === "lbToXy" || fn === "toWgs84" ? "lat" : "y"} ` +
        "have different lengths (2 and 4)" });
    // Detached, or shrunk below the end of an array of fixed length.
    const refused = `${fn}(): ${first} must be real numbers (integers or floats), not a Float64Array ` +
      "whose buffer is detached or too short";
    const d = a.slice();
    const detach = withGetter(fn, name, value, () => structuredClone(d.buffer, { transfer: [d.buffer] }));
    assert.throws(() => call(d, b, detach.options), { name: "TypeError", message: refused });
    const fixed = new Float64Array(tracking(Float64Array.of(0, ...a)).buffer, 8, a.length);
    const cut = withGetter(fn, name, value, () => fixed.buffer.resize(24));
    assert.throws(() => call(fixed, b, cut.options), { name: "TypeError", message: refused });
  }
  // An out array its getter detaches.
  const gone = new Float64Array(4);
  structuredClone(gone.buffer, { transfer: [gone.buffer] });
  assert.throws(() => vq.lbToXy(37, lon, lat, { out: [new Float64Array(4), gone] }), { name: "TypeError",
    message: "lbToXy(): out[1] (y) must be a Float64Array, not a Float64Array whose buffer is detached or too short" });
});

test("a detached array is refused, never taken for an empty one", () => {
  const detached = (type) => {
    const array = new type(3);
    structuredClone(array.buffer, { transfer: [array.buffer] });
    return array;
  };
  const cases = [
    [() => vq.forward(detached(Float64Array), detached(Float64Array)), "forward(): lon must be real numbers (integers or floats), not a Float64Array whose buffer is detached or too short"],
    [() => vq.forward([37.6], detached(Float32Array)), "forward(): lat must be real numbers (integers or floats), not a Float32Array whose buffer is detached or too short"],
    [() => vq.forward([37.6], [55.7], { zone: detached(Int32Array) }), "forward(): zone must be an integer 1..60 or an array of them, not an Int32Array whose buffer is detached or too short"],
    [() => vq.toWgs84(37.6, 55.7, { datum: "pulkovo-1942", height: detached(Float64Array) }), "toWgs84(): height must be real numbers (integers or floats), not a Float64Array whose buffer is detached or too short"],
    [() => vq.forward(37.6, 55.7, { helmert: detached(Float64Array), convention: "position-vector" }), "forward(): helmert must be seven numbers TX, TY, TZ, RX, RY, RZ, DS (metres, arc-seconds, parts per million), not a Float64Array whose buffer is detached or too short"],
  ];
  for (const [call, message] of cases) assert.throws(call, { name: "TypeError", message });
  // An empty array is no error: no points.
  assert.equal(vq.forward(new Float64Array(0), new Float64Array(0)).x.length, 0);
});

test("holes and undefined alike: refused, naming the element", () => {
  const three = [37.6, 37.7, 37.8];
  const cases = [
    [(v) => vq.forward(v, [55.7, 55.7, 55.7]), three, "forward(): lon[1] must be a number, not undefined"],
    [(v) => vq.xyToLb(37, [6e6, 6e6, 6e6], v), [7.4e6, 7.4e6, 7.4e6], "xyToLb(): y[1] must be a number, not undefined"],
    [(v) => vq.forward(three, [55.7, 55.7, 55.7], { zone: v }), [37, 37, 37], "forward(): zone[1] must be an integer 1..60, not undefined"],
    [(v) => vq.fromWgs84(three, [55.7, 55.7, 55.7], { datum: "pulkovo-1942", height: v }), [1, 2, 3], "fromWgs84(): height[1] must be a number, not undefined"],
    [(v) => vq.forward(37.6, 55.7, { helmert: v, convention: "position-vector" }), [23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22], "forward(): helmert[1] must be a number, not undefined"],
  ];
  for (const [call, values, message] of cases) {
    const sparse = values.slice();
    delete sparse[1];
    const undef = values.slice();
    undef[1] = undefined;
    assert.throws(() => call(sparse), { name: "TypeError", message });
    assert.throws(() => call(undef), { name: "TypeError", message });
    // An array's own elements are its values: never one inherited.
    Array.prototype[1] = values[1];
    try {
      assert.throws(() => call(sparse), { name: "TypeError", message });
    } finally {
      delete Array.prototype[1];
    }
    call(values);
  }
});

test("only an options object's own properties are options, each read once", () => {
  Object.prototype.errcheck = true;
  Object.prototype.zone = 61;
  try {
    assert.equal(vq.forward([37.6], [95]).zone[0], 0);
    assert.equal(vq.forward(37.6, 55.7, Object.create({ zone: 61, max_offset: "4" })).zone, 37);
  } finally {
    delete Object.prototype.errcheck;
    delete Object.prototype.zone;
  }
  // An own property that is not enumerable is one.
  const hidden = Object.defineProperty({}, "zone", { value: 61 });
  assert.throws(() => vq.forward(37.6, 55.7, hidden), { name: "RangeError", message: "forward(): zone 61 is outside 1..60" });
  const reads = {};
  const options = {};
  for (const [name, value] of Object.entries({ zone: 37, height: 150, max_offset: 4.5,
    datum: "pulkovo-1942", operation: 5044, helmert: null, convention: null, outside_area: false,
    errcheck: false })) {
    Object.defineProperty(options, name, { enumerable: true, get: () => ((reads[name] = (reads[name] || 0) + 1), value) });
  }
  vq.forward([37.6], [55.7], options);
  assert.deepEqual(Object.values(reads), Object.keys(reads).map(() => 1));
  assert.equal(Object.keys(reads).length, 9);
});
