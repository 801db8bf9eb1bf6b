// Every function of the npm package on random arguments from a seeded
// generator (VORQUEN_RANDOM_SEED, 1 unless set; VORQUEN_RANDOM_CALLS calls,
// 4000 unless set): numbers of every kind, arrays, typed arrays of every
// type, other values, option objects with the options' own names and
// others, in-place and overlapping out arrays.  Each call either throws a
// TypeError or RangeError whose message names the function, or returns
// results of the right shape: a point's numbers finite (its zone 1..60)
// or NaN (zone 0) for a point the rules refuse, and equal, point by
// point, to the same function called on that point alone; the zone rules'
// accepted points equal to the library's own function (lbToXy, xyToLb).
// Never another exception, never another value.
import assert from "node:assert/strict";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const vq = await import(pathToFileURL(join(process.env.VORQUEN_PACKAGE, "index.js")));

const SEED = Number(process.env.VORQUEN_RANDOM_SEED ?? 1);
const CALLS = Number(process.env.VORQUEN_RANDOM_CALLS ?? 4000);

// mulberry32: a small generator whose sequence a seed fixes.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = generator(SEED);
const below = (n) => Math.floor(random() * n);
const pick = (list) => list[below(list.length)];
const chance = (p) => random() < p;

const SPECIAL = [NaN, Infinity, -Infinity, -0, 0, 1e308, -1e308, 5e-324, 180, -180,
  90, -90, 89.999999, 4.5, 9, 9.0000001, 2 ** 31, -(2 ** 31), 0.5];

// A number of the kind a coordinate of `kind` has, or any.
function number(kind) {
  switch (below(6)) {
    case 0: return pick(SPECIAL);
    case 1: return (random() - 0.5) * 10 ** below(12);
    default:
      switch (kind) {
        case "lon": return random() * 400 - 200;
        case "lat": return random() * 200 - 100;
        case "x": return random() * 1.2e7 - 1e6;
        case "y": return (below(62) - 30) * 1e6 + random() * 1e6;
        case "height": return chance(0.1) ? pick(SPECIAL) : random() * 2e4 - 1e3;
        default: return random() * 1e3;
      }
  }
}

// Not a coordinate at all.
function junk() {
  return pick([
    () => undefined, () => null, () => true, () => "118", () => "", () => 1n,
    () => ({}), () => ({ valueOf: () => 118 }), () => [1, "a"], () => [[118]],
    () => new DataView(new ArrayBuffer(16)), () => BigInt64Array.of(1n, 2n),
    () => Symbol("lon"), () => () => 118, () => new Date(0),
  ])();
}

// A coordinate argument: a number, or an array of `n` of them in one of
// the forms the package takes, or sometimes anything else.
function coordinate(kind, n) {
  if (chance(0.04)) return junk();
  if (n === null) return number(kind);
  const values = Array.from({ length: n }, () => number(kind));
  return pick([
    () => values,
    () => Float64Array.from(values),
    () => Float64Array.from(values),
    () => Float32Array.from(values),
    () => Int32Array.from(values, (v) => (Number.isFinite(v) ? Math.trunc(v) | 0 : 0)),
    () => Uint8Array.from(values, (v) => (Number.isFinite(v) ? Math.abs(Math.trunc(v)) & 255 : 0)),
    // A view into a larger buffer, at an offset.
    () => {
      const big = new Float64Array(n + 3);
      big.set(values, 2);
      return big.subarray(2, 2 + n);
    },
  ])();
}

// How many points: one (numbers) or an array's.
const pointCount = () => (chance(0.3) ? null : pick([0, 1, 2, 3, 7, 64, 2049]));
// Sometimes a length that does not match.
const otherLength = (n) => (n !== null && chance(0.05) ? n + 1 : n);

function zoneOption(n) {
  return pick([
    () => undefined, () => null, () => 1 + below(60), () => 1 + below(60),
    () => pick([0, 61, -1, 2 ** 31, 50.5, NaN]),
    () => (n === null ? 1 + below(60) : Array.from({ length: otherLength(n) }, () => 1 + below(60))),
    () => (n === null ? "50" : Int32Array.from({ length: otherLength(n) }, () => 1 + below(62))),
    () => (n === null ? 50n : BigInt64Array.from({ length: n }, () => BigInt(1 + below(60)))),
    junk,
  ])();
}

const HELMERT = [23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22];
function datumOptions(o) {
  if (chance(0.4)) o.datum = pick(["pulkovo-1942", "beijing-1954", "wgs-84", 1942]);
  if (chance(0.3)) {
    o.operation = pick([...vq.operations().map((op) => op.code ?? op.epsg), 5044, 4326, 0,
      15918.5, "5044", null]);
  }
  if (chance(0.25)) {
    o.helmert = pick([
      () => HELMERT.map((v) => v * (1 + (random() - 0.5) * 0.01)),
      () => Float64Array.from(HELMERT),
      () => HELMERT.map(() => (random() - 0.5) * 10 ** below(20)),
      () => HELMERT.slice(0, 6),
      () => [...HELMERT.slice(0, 6), "x"],
    ])();
  }
  if (chance(0.3)) o.convention = pick(["position-vector", "coordinate-frame", "frame", 1]);
  if (chance(0.2)) o.outside_area = pick([true, false, 1]);
}

// An options object for fn, with its own options and now and then others.
function options(fn, n, inputs) {
  if (chance(0.1)) return pick([undefined, null, 1, "zone", [], junk()]);
  const o = {};
  const zoneRules = fn === "forward" || fn === "inverse";
  const datumStep = zoneRules || fn === "fromWgs84" || fn === "toWgs84";
  if (zoneRules && chance(0.6)) o.zone = zoneOption(n);
  if (zoneRules && chance(0.3)) {
    o.max_offset = pick([random() * 9, 0, 9, -0.1, 9.5, NaN, "4.5", undefined]);
  }
  if (fn === "inverse" && chance(0.2)) o.easting_without_prefix = pick([true, false, "yes"]);
  if (datumStep) {
    datumOptions(o);
    if (chance(0.3)) o.height = coordinate("height", otherLength(n));
    if (chance(0.3)) o.errcheck = pick([true, false, 0]);
  }
  if (fn === "lbToXy" || fn === "xyToLb") {
    if (chance(0.4)) o.out = outArrays(n, inputs);
  }
  if (chance(0.03)) o[pick(["zones", "Zone", "out", "height", "datum", "foo"])] = 1;
  return o;
}

// The out option of the plain functions: new arrays, the inputs (in
// place), views that overlap the inputs, or wrong ones.
function outArrays(n, inputs) {
  const m = n ?? 1;
  return pick([
    () => [new Float64Array(m), new Float64Array(m)],
    () => inputs,
    () => {
      // Views of the inputs' buffer, shifted by one.
      const [a, b] = inputs;
      if (!(a instanceof Float64Array && b instanceof Float64Array) || a.buffer !== b.buffer) {
        return inputs;
      }
      return [new Float64Array(a.buffer, a.byteOffset + 8, m),
        new Float64Array(b.buffer, b.byteOffset + 8, m)];
    },
    () => [new Float64Array(m + 1), new Float64Array(m)],
    () => [new Float32Array(m), new Float64Array(m)],
    () => new Float64Array(m),
  ])();
}

// What a call gives: its result or its exception.
function attempt(call) {
  try {
    return { result: call() };
  } catch (error) {
    return { error };
  }
}

// A value for the messages.
function show(v) {
  if (typeof v === "bigint") return `${v}n`;
  if (typeof v === "symbol" || typeof v === "function") return String(v);
  if (ArrayBuffer.isView(v) && !(v instanceof DataView)) {
    const head = Array.from(v.slice(0, 4), show).join(", ");
    return `${v.constructor.name}(${v.length})[${head}${v.length > 4 ? ", ..." : ""}]`;
  }
  if (Array.isArray(v)) return `[${v.slice(0, 4).map(show).join(", ")}${v.length > 4 ? ", ..." : ""}]`;
  if (v && typeof v === "object") {
    return `{${Object.entries(v).map(([k, x]) => `${k}: ${show(x)}`).join(", ")}}`;
  }
  return Object.is(v, -0) ? "-0" : String(v);
}

const isArrayLike = (v) => Array.isArray(v) || (ArrayBuffer.isView(v) && !(v instanceof DataView));
// The i-th point of an argument (a number stands for every point).
const pointOf = (v, i) => (isArrayLike(v) ? Number(v[i]) : v);
const same = (a, b) => Object.is(a, b);

const FIELDS = {
  forward: ["x", "y", "zone"],
  inverse: ["lon", "lat", "zone"],
  fromWgs84: ["lon", "lat"],
  toWgs84: ["lon", "lat"],
  lbToXy: ["x", "y"],
  xyToLb: ["lon", "lat"],
};
const KINDS = {
  forward: ["lon", "lat"], inverse: ["x", "y"], fromWgs84: ["lon", "lat"],
  toWgs84: ["lon", "lat"], lbToXy: ["lon", "lat"], xyToLb: ["x", "y"],
};

// Checks one call; returns what is wrong, or null.
function checkCall(fn, args, outcome) {
  if (outcome.error) {
    const e = outcome.error;
    if (!(e instanceof TypeError || e instanceof RangeError)) {
      return `threw ${e && e.name}: ${e && e.message}`;
    }
    if (!e.message.startsWith(`${fn}(): `) || e.message.length <= fn.length + 4) {
      return `threw a ${e.name} that does not say where: ${e.message}`;
    }
    return null;
  }
  const r = outcome.result;
  const plain = fn === "lbToXy" || fn === "xyToLb";
  const [a, b, o] = plain ? [args[1], args[2], args[3]] : args;
  const withHeight = !plain && o && o.height !== undefined;
  const fields = [...FIELDS[fn], ...(withHeight ? ["height"] : [])];
  const keys = Object.keys(r);
  if (keys.length !== fields.length || !fields.every((f) => keys.includes(f))) {
    return `gave the fields ${keys.join(", ")}, not ${fields.join(", ")}`;
  }
  const array = isArrayLike(a) || isArrayLike(b) || (withHeight && isArrayLike(o.height)) ||
    (plain && o && o.out !== undefined);
  const n = array ? r[fields[0]].length : 1;
  for (const f of fields) {
    const v = r[f];
    const type = f === "zone" ? Int32Array : Float64Array;
    if (array ? !(v instanceof type) || v.length !== n : typeof v !== "number") {
      return `gave ${f} as ${show(v)}`;
    }
  }
  const at = (f, i) => (array ? r[f][i] : r[f]);
  // A sample of the points: each on its own.
  for (const i of new Set([0, n - 1, below(Math.max(n, 1)), below(Math.max(n, 1))])) {
    if (i < 0 || i >= n) continue;
    const values = fields.map((f) => at(f, i));
    if (!plain) {
      const accepted = fn.endsWith("Wgs84") ? !Number.isNaN(values[0])
        : values[2] !== 0;
      const good = accepted
        ? values.every((v, k) => (fields[k] === "zone" ? v >= 1 && v <= 60 : Number.isFinite(v)))
        : Number.isNaN(values[0]) && Number.isNaN(values[1]);
      if (!good) {
        return `point ${i}: ${fields.map((f, k) => `${f}=${values[k]}`).join(", ")}`;
      }
    }
    const alone = pointArgs(fn, args, i);
    const single = attempt(() => vq[fn](...alone));
    if (single.error) {
      return `point ${i} alone threw ${single.error.message}`;
    }
    const expected = fields.map((f) => single.result[f]);
    if (!values.every((v, k) => same(v, expected[k]))) {
      return `point ${i}: ${values.join(", ")}, alone ${expected.join(", ")}`;
    }
    // The zone rules' accepted points are the library's.
    if ((fn === "forward" || fn === "inverse") && values[2] !== 0 && !datumOf(o)) {
      const u = pointOf(a, i), w = pointOf(b, i);
      const lib = fn === "forward"
        ? (u >= -180 && u < 180 ? vq.lbToXy(values[2], u, w) : null)
        : (o && o.easting_without_prefix ? null : vq.xyToLb(values[2], u, w));
      if (lib !== null && (fn === "forward" || (lib.lon >= -180 && lib.lon < 180))) {
        const want = fn === "forward" ? [lib.x, lib.y] : [lib.lon, lib.lat];
        if (!same(values[0], want[0]) || !same(values[1], want[1])) {
          return `point ${i}: ${values.join(", ")}, the library ${want.join(", ")}`;
        }
      }
    }
  }
  return null;
}

const datumOf = (o) => o && (o.datum !== undefined || o.operation !== undefined ||
  o.helmert !== undefined);

// The call's arguments for its point i alone.
function pointArgs(fn, args, i) {
  const plain = fn === "lbToXy" || fn === "xyToLb";
  const [a, b, o] = plain ? [args[1], args[2], args[3]] : args;
  const one = o === undefined ? undefined : { ...o };
  if (one) {
    if (isArrayLike(one.zone)) one.zone = Number(one.zone[i]);
    if (isArrayLike(one.height)) one.height = Number(one.height[i]);
    delete one.out;
  }
  const point = [pointOf(a, i), pointOf(b, i), one];
  return plain ? [args[0], ...point] : point;
}

// A call of fn on random arguments.
function randomCall(fn) {
  const n = pointCount();
  const [ka, kb] = KINDS[fn];
  let a = coordinate(ka, n), b = coordinate(kb, otherLength(n));
  if (fn === "lbToXy" || fn === "xyToLb") {
    if (n !== null && chance(0.2)) {
      // Both inputs in one buffer, with room after them.
      const buffer = new Float64Array(2 * n + 2);
      buffer.set(Array.from({ length: n }, () => number(ka)), 0);
      buffer.set(Array.from({ length: n }, () => number(kb)), n);
      [a, b] = [buffer.subarray(0, n), buffer.subarray(n, 2 * n)];
    }
    const zone = chance(0.9) ? (chance(0.8) ? 1 + below(60) : pick([0, -5, 2 ** 31 - 1, 61]))
      : junk();
    const o = options(fn, n, [a, b]);
    return o === undefined && chance(0.5) ? [zone, a, b] : [zone, a, b, o];
  }
  const o = options(fn, n, null);
  return o === undefined && chance(0.5) ? [a, b] : [a, b, o];
}

// Copies of the array arguments, as they were before the call (which may
// write the results into them).
function snapshot(args) {
  return args.map((v) => {
    if (ArrayBuffer.isView(v) && !(v instanceof DataView)) return v.slice();
    if (v && typeof v === "object" && !Array.isArray(v) && !ArrayBuffer.isView(v)) {
      const copy = { ...v };
      for (const k of ["zone", "height"]) {
        if (ArrayBuffer.isView(copy[k]) && !(copy[k] instanceof DataView)) copy[k] = copy[k].slice();
      }
      return copy;
    }
    return v;
  });
}

test(`random arguments to every function (seed ${SEED}, ${CALLS} calls)`, () => {
  const failures = [];
  const functions = Object.keys(FIELDS);
  for (let call = 0; call < CALLS; ++call) {
    const fn = pick(functions);
    const args = randomCall(fn);
    const before = snapshot(args);
    const outcome = attempt(() => vq[fn](...args));
    // Compared with the arguments as they were: in place, the results
    // took the inputs' place.
    const problem = checkCall(fn, before.map((v, k) =>
      k === (fn === "lbToXy" || fn === "xyToLb" ? 3 : 2) ? args[k] : v), outcome);
    if (problem === null) continue;
    failures.push(`call ${call}: ${fn}(${before.map(show).join(", ")}) ${problem}`);
  }
  // The functions without coordinates, on anything.
  for (let call = 0; call < CALLS / 10; ++call) {
    for (const fn of ["zoneOfLongitude", "zoneOfEasting"]) {
      const v = chance(0.7) ? number(fn === "zoneOfLongitude" ? "lon" : "y") : junk();
      const outcome = attempt(() => vq[fn](v));
      if (outcome.error) {
        const e = outcome.error;
        if (!(e instanceof TypeError) || !e.message.startsWith(`${fn}(): `)) {
          failures.push(`${fn}(${show(v)}) threw ${e.name}: ${e.message}`);
        }
      } else if (typeof v !== "number") {
        failures.push(`${fn}(${show(v)}) took a non-number: ${outcome.result}`);
      } else {
        const zone = fn === "zoneOfLongitude"
          ? (Number.isFinite(v) ? Math.floor((((v % 360) + 540) % 360) / 6) + 1 : 0)
          : (Math.floor(v / 1e6) + 30 >= 1 && Math.floor(v / 1e6) + 30 <= 60 ? Math.floor(v / 1e6) + 30 : 0);
        // JavaScript's % is exact: the zone is the documented one, but for
        // longitudes within an ulp of a zone edge after wrapping.
        if (outcome.result !== zone && !(fn === "zoneOfLongitude" && Math.abs(v) > 1e15)) {
          failures.push(`${fn}(${show(v)}) = ${outcome.result}, not ${zone}`);
        }
      }
    }
  }
  assert.deepEqual(vq.operations(), vq.operations());
  assert.equal(typeof vq.batchKernel(), "string");
  assert.deepEqual(failures.slice(0, 20), []);
});
