// The package's functions over the WebAssembly module: the conversion of
// results (NaN and zone 0 for a refused point, or an exception with
// errcheck) and the points' way through the module in chunks; the
// arguments are read by arguments.js.  The zone rules, the datum step, the
// choice of a step from the options and every message come from the
// library's own code in the module (web/vorquen_web.cpp).
//
// makeVorquen is the one export.
import { makeAngles } from "./angles.js";
import { makeArguments } from "./arguments.js";

export function makeVorquen(M) {
  const DEFAULT_MAX_OFFSET = M._vwDefaultMaxOffset();
  const WIDEST_MAX_OFFSET = M._vwWidestMaxOffset();
  // Points converted per call into the module: 2048, whose buffers (about
  // 100 KB) stay in the processor's caches while the module works through
  // them; measured under Node, 8192 points a call took twice the time a
  // point, and the buffers stay this small whatever the input's size.
  const CHUNK = 1 << 11;

  const {
    repr, literal, words, WORDS, optionsOf, rules, datumStep, flag, coordinateInputs, zones, gathered,
    outArrays, outViews, single, utf8,
  } = makeArguments(M);

  // The points through the module in chunks: each chunk's inputs copied
  // into arrays of doubles in the module's memory (a number fills its
  // array), call(k, at, start) run on them, and the outputs copied out
  // (Float64Arrays as doubles, Int32Arrays as 32-bit integers).  at(i) is
  // the address of array i, inputs first, then outputs, then `extra` bytes
  // at at(inputs + outputs).
  function chunked(checked, n, outputs, extra, call) {
    const chunk = Math.max(1, Math.min(n, CHUNK));
    const base = M._malloc(chunk * 8 * (checked.length + outputs.length) + extra);
    const at = (i) => base + i * 8 * chunk;
    try {
      for (let start = 0; start < n; start += chunk) {
        const k = Math.min(chunk, n - start);
        checked.forEach((v, i) => {
          const view = M.HEAPF64.subarray(at(i) / 8, at(i) / 8 + k);
          if (typeof v === "number") view.fill(v);
          else view.set(v.subarray(start, start + k));
        });
        call(k, at, start);
        outputs.forEach((o, j) => {
          const heap = o instanceof Int32Array ? M.HEAP32 : M.HEAPF64;
          const first = at(checked.length + j) / o.BYTES_PER_ELEMENT;
          o.set(heap.subarray(first, first + k), start);
        });
      }
    } finally {
      M._free(base);
    }
  }

  // The zone rules over the points: the fields' arrays.  z: null, or the
  // zones (zones()).
  function convert(fn, names, { checked, n, array }, z, r) {
    const forward = fn === "forward";
    if (z !== null && z.perPoint && z.zones.length !== n) {
      throw new RangeError(`${fn}(): zone has ${z.zones.length} values for ${n} points`);
    }
    const zone = z === null ? null : z.zones, perPoint = z !== null && z.perPoint;
    const withHeight = checked.length === 3;
    const out = [new Float64Array(n), new Float64Array(n), new Int32Array(n)];
    if (withHeight) out.push(new Float64Array(n));
    const c = checked.length;
    // After the arrays: the step's ten doubles, then the chunk's zones.
    chunked(checked, n, out, 80 + 4 * Math.min(n, CHUNK), (k, at, start) => {
      const stepAt = at(c + out.length), zoneIn = stepAt + 80;
      if (r.step) M.HEAPF64.set(r.step, stepAt / 8);
      if (perPoint) M.HEAP32.set(zone.subarray(start, start + k), zoneIn / 4);
      else if (zone !== null) M.HEAP32[zoneIn / 4] = zone[0];
      M._vwConvert(forward ? 1 : 0, k, at(0), at(1), withHeight ? at(2) : 0,
        zone === null ? 0 : zoneIn, perPoint ? 1 : 0, r.maxOffset,
        r.withoutPrefix ? 1 : 0, r.step ? stepAt : 0, at(c), at(c + 1), at(c + 2),
        withHeight ? at(c + 3) : 0);
    });
    if (r.errcheck) check(fn, names, checked, zone, perPoint, r, out[0]);
    return { out, array };
  }

  // The first refused point: its index and inputs, or null.  A refused
  // point's results are NaN; a point with NaN input is missing, not
  // refused.
  function firstRefused(checked, r1) {
    for (let i = 0; i < r1.length; ++i) {
      if (!Number.isNaN(r1[i])) continue;
      const values = checked.map((v) => (typeof v === "number" ? v : v[i]));
      if (!values.some(Number.isNaN)) return { i, values };
    }
    return null;
  }

  // errcheck's error for point i, its inputs named ("lon=118.0,
  // lat=40.0") and its zone where one was given (else null).
  function refusedPoint(fn, i, names, values, zone, why) {
    return words(WORDS.refused_point, {
      function: fn, index: i, why,
      values: values.map((v, k) => `${names[k]}=${repr(v)}`).join(", "),
      in_zone: zone === null ? "" : words(WORDS.in_zone, { zone }),
    });
  }

  // The error naming the first refused point and why.
  function check(fn, names, checked, z, perPoint, r, r1) {
    const refused = firstRefused(checked, r1);
    if (refused === null) return;
    const { i, values } = refused;
    const zone = z === null ? null : z[perPoint ? i : 0];
    const step = r.step ? M._malloc(80) : 0;
    if (step) M.HEAPF64.set(r.step, step / 8);
    const why = M.UTF8ToString(M._vwExplain(fn === "forward" ? 1 : 0,
      values[0], values[1], zone === null ? 0 : 1, zone === null ? 0 : zone,
      r.maxOffset, r.withoutPrefix ? 1 : 0, step, values.length === 3 ? values[2] : 0));
    M._free(step);
    throw new RangeError(refusedPoint(fn, i, names, values, zone, why));
  }

  function result(fields, { out, array }) {
    const r = {};
    fields.forEach((name, i) => {
      if (i < out.length) r[name] = array ? out[i] : out[i][0];
    });
    return r;
  }

  // forward() and inverse(): the zone rules in one direction.  The
  // options first (every getter), then the coordinates and zones (any
  // array's elements), then, with none of the caller's code left to run,
  // the Float64Arrays' lengths and memory.
  function zoneRules(fn, inputs, fields, a, b, given) {
    const o = optionsOf(fn, given);
    const r = rules(fn, o);
    const { names, args } = coordinateInputs(fn, inputs, a, b, o.height);
    const z = zones(fn, o.zone);
    const points = gathered(fn, names, args);
    return result([...fields, "zone", "height"], convert(fn, names, points, z, r));
  }

  // The datum step alone, to or from WGS 84, by the same options and
  // rules: a point the step refuses is NaN (or, with errcheck, a
  // RangeError in the shared words).
  function datumOnly(fn, toWgs84, lon, lat, given) {
    const o = optionsOf(fn, given);
    const step = datumStep(fn, o);
    if (step === null) {
      throw new RangeError(`${fn}(): needs a datum step (datum, operation or helmert)`);
    }
    const errcheck = flag(fn, "errcheck", o.errcheck);
    const { names, args } = coordinateInputs(fn, ["lon", "lat"], lon, lat, o.height);
    const { checked, n, array } = gathered(fn, names, args);
    const withHeight = checked.length === 3;
    const out = [new Float64Array(n), new Float64Array(n)];
    if (withHeight) out.push(new Float64Array(n));
    const c = checked.length;
    chunked(checked, n, out, 80, (k, at) => {
      const stepAt = at(c + out.length);
      M.HEAPF64.set(step, stepAt / 8);
      M._vwDatum(toWgs84 ? 1 : 0, k, stepAt, at(0), at(1), withHeight ? at(2) : 0,
        at(c), at(c + 1), withHeight ? at(c + 2) : 0);
    });
    const refused = errcheck ? firstRefused(checked, out[0]) : null;
    if (refused !== null) {
      const { i, values } = refused;
      const stepAt = M._malloc(80);
      M.HEAPF64.set(step, stepAt / 8);
      const why = M.UTF8ToString(M._vwExplainDatum(toWgs84 ? 1 : 0, stepAt,
        values[0], values[1], withHeight ? values[2] : 0));
      M._free(stepAt);
      throw new RangeError(refusedPoint(fn, i, names, values, null, why));
    }
    return result(["lon", "lat", "height"], { out, array });
  }

  // vLBToXY and vXYToLB themselves, over numbers or arrays: nothing is
  // checked (any 32-bit zone is theirs), as in C.  With out, the results
  // go into the caller's arrays, as numpy's out= does: no new arrays to
  // allocate (whose first writes cost more than the conversion in some
  // browsers).  The arguments are read as zoneRules() reads them.
  function plain(fn, forward, fields, zone, a, b, given) {
    const o = optionsOf(fn, given);
    if (!Number.isInteger(zone) || zone < -(2 ** 31) || zone >= 2 ** 31) {
      throw new TypeError(words(WORDS.must_be,
        { function: fn, name: "zone", expected: WORDS.library_zone, value: literal(zone) }));
    }
    const { names, args } = coordinateInputs(fn, forward ? ["lon", "lat"] : ["x", "y"], a, b);
    const outs = outArrays(fn, fields, o.out);
    const { checked, n, array } = gathered(fn, names, args);
    const { views, inputs } = outs === null
      ? { views: [new Float64Array(n), new Float64Array(n)], inputs: checked }
      : outViews(fn, fields, outs, n, checked);
    chunked(inputs, n, views, 4, (k, at) => {
      M.HEAP32[at(4) / 4] = zone;
      M._vwPlain(forward ? 1 : 0, k, at(4), 0, at(0), at(1), at(2), at(3));
    });
    return result(fields, { out: outs || views, array: array || outs !== null });
  }

  // EPSG's operations the datum step knows, with their areas of use
  // (degrees) and accuracies (metres).
  const OPERATIONS = Object.freeze(JSON.parse(M.UTF8ToString(M._vwOperations()))
    .map((op) => Object.freeze(op)));

  return {
    forward: (lon, lat, options) => zoneRules("forward", ["lon", "lat"], ["x", "y"], lon, lat, options),
    inverse: (x, y, options) => zoneRules("inverse", ["x", "y"], ["lon", "lat"], x, y, options),
    operations: () => OPERATIONS,
    fromWgs84: (lon, lat, options) => datumOnly("fromWgs84", false, lon, lat, options),
    toWgs84: (lon, lat, options) => datumOnly("toWgs84", true, lon, lat, options),
    lbToXy: (zone, lon, lat, options) =>
      plain("lbToXy", true, ["x", "y"], zone, lon, lat, options),
    xyToLb: (zone, x, y, options) =>
      plain("xyToLb", false, ["lon", "lat"], zone, x, y, options),
    batchKernel: () => M.UTF8ToString(M._vwKernel()),
    zoneOfLongitude: (lon) => M._vwZoneOfLongitude(single("zoneOfLongitude", "lon", lon)),
    zoneOfEasting: (y) => M._vwZoneOfEasting(single("zoneOfEasting", "y", y)),
    DEFAULT_MAX_OFFSET,
    WIDEST_MAX_OFFSET,
    ...makeAngles(M, { utf8, literal }),
  };
}
