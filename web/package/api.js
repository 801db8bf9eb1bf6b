// The package's functions over the WebAssembly module: the conversion of
// arguments (numbers, Float64Arrays and other arrays of numbers, the
// options object), of results (NaN and zone 0 for a refused point, or an
// exception with errcheck) and of errors.  The zone rules, the datum step,
// the choice of a step from the options and every message come from the
// library's own code in the module (web/vorquen_web.cpp).
//
// makeVorquen is the one export; the converter page's worker takes this
// file without it (see web/CMakeLists.txt).

export function makeVorquen(M) {
  const DEFAULT_MAX_OFFSET = M._vwDefaultMaxOffset();
  const WIDEST_MAX_OFFSET = M._vwWidestMaxOffset();
  // Points converted per call into the module: 2048, whose buffers (about
  // 100 KB) stay in the processor's caches while the module works through
  // them; measured under Node, 8192 points a call took twice the time a
  // point, and the buffers stay this small whatever the input's size.
  const CHUNK = 1 << 11;

  // A number as Python's repr writes a float, so that messages read as
  // Python's: "200.0", "1e-07", "inf".
  function repr(v) {
    if (Number.isNaN(v)) return "nan";
    if (!Number.isFinite(v)) return v > 0 ? "inf" : "-inf";
    if (v === 0) return Object.is(v, -0) ? "-0.0" : "0.0";
    const [mantissa, exponentText] = v.toExponential().split("e");
    const exponent = Number(exponentText);
    if (exponent < -4 || exponent >= 16) {
      const magnitude = String(Math.abs(exponent)).padStart(2, "0");
      return `${mantissa}e${exponent < 0 ? "-" : "+"}${magnitude}`;
    }
    const text = String(v);
    return text.includes(".") ? text : `${text}.0`;
  }

  // What a value is, for type errors.
  function what(v) {
    if (v === null) return "null";
    if (Array.isArray(v)) return "an array holding non-numbers";
    if (ArrayBuffer.isView(v)) return `a ${v.constructor.name}`;
    if (typeof v === "object") return `a ${v.constructor ? v.constructor.name : "object"}`;
    // JSON has no BigInt (stringify throws) and no symbol or function.
    if (typeof v === "bigint") return `bigint ${v}n`;
    if (typeof v === "symbol" || typeof v === "function") return typeof v;
    return `${typeof v} ${JSON.stringify(v)}`;
  }

  // A single number: what the module would otherwise make of anything
  // (a string's number, an array's first, a Date's time) is no argument.
  function one(fn, name, v) {
    if (typeof v === "number") return v;
    throw new TypeError(`${fn}(): ${name} must be a number, not ${what(v)}`);
  }

  // A coordinate argument: a number, or a Float64Array (other typed arrays
  // and arrays of numbers are copied into one).
  function coordinate(fn, name, v) {
    if (typeof v === "number" || v instanceof Float64Array) return v;
    const plain = Array.isArray(v) && v.every((x) => typeof x === "number");
    const typed =
      ArrayBuffer.isView(v) && !(v instanceof DataView) &&
      !(v instanceof BigInt64Array) && !(v instanceof BigUint64Array);
    if (plain || typed) return Float64Array.from(v);
    throw new TypeError(
      `${fn}(): ${name} must be numbers or a Float64Array, not ${what(v)}`);
  }

  // The coordinates as arrays of one length n (a number stands for every
  // point), and whether any was an array.
  function coordinates(fn, names, values) {
    const checked = values.map((v, i) => coordinate(fn, names[i], v));
    let n = 1, array = false, first = null;
    checked.forEach((v, i) => {
      if (typeof v === "number") return;
      if (array && v.length !== n) {
        throw new RangeError(
          `${fn}(): ${first} and ${names[i]} have different lengths ` +
          `(${n} and ${v.length})`);
      }
      array = true;
      n = v.length;
      first = first || names[i];
    });
    return { checked, n, array };
  }

  function zoneError(fn, v) {
    return new TypeError(
      `${fn}(): zone must be an integer 1..60 or an array of them, not ${what(v)}`);
  }

  // The zone option: none (automatic), one zone, or one per point.
  function zones(fn, zone, n) {
    if (zone === undefined || zone === null) return null;
    const check = (z) => {
      if (typeof z !== "number" || !Number.isInteger(z)) throw zoneError(fn, zone);
      if (z < 1 || z > 60) throw new RangeError(`${fn}(): zone ${z} is outside 1..60`);
      return z;
    };
    if (typeof zone === "number") return Int32Array.of(check(zone));
    if (!(Array.isArray(zone) || (ArrayBuffer.isView(zone) && !(zone instanceof DataView)))) {
      throw zoneError(fn, zone);
    }
    if (zone.length !== n) {
      throw new RangeError(
        `${fn}(): zone has ${zone.length} values for ${n} points`);
    }
    return Int32Array.from(zone, (z) => check(typeof z === "bigint" ? Number(z) : z));
  }

  function maxOffset(fn, m) {
    if (m === undefined) return DEFAULT_MAX_OFFSET;
    if (typeof m !== "number") {
      throw new TypeError(`${fn}(): max_offset must be a number of degrees, not ${what(m)}`);
    }
    if (!(m >= 0 && m <= WIDEST_MAX_OFFSET)) {
      throw new RangeError(
        `${fn}(): max_offset ${repr(m)} is outside 0..${WIDEST_MAX_OFFSET} degrees`);
    }
    return m;
  }

  function flag(fn, name, v) {
    if (v === undefined) return false;
    if (typeof v !== "boolean") throw new TypeError(`${fn}(): ${name} must be a boolean, not ${what(v)}`);
    return v;
  }

  // A string into the module's memory (freed by the caller), or 0.
  function text(s) {
    if (s === undefined || s === null) return 0;
    const size = M.lengthBytesUTF8(s) + 1;
    const p = M._malloc(size);
    M.stringToUTF8(s, p, size);
    return p;
  }

  // The datum step's ten numbers for these options (null: no step), by the
  // rule every surface shares, or its error.
  function datumStep(fn, o) {
    for (const name of ["datum", "convention"]) {
      if (o[name] !== undefined && typeof o[name] !== "string") {
        throw new TypeError(`${fn}(): ${name} must be a string, not ${what(o[name])}`);
      }
    }
    if (o.operation !== undefined && !Number.isInteger(o.operation)) {
      throw new TypeError(
        `${fn}(): operation must be an EPSG code (an integer), not ${what(o.operation)}`);
    }
    let helmert = null;
    if (o.helmert !== undefined) {
      const seven = (Array.isArray(o.helmert) || ArrayBuffer.isView(o.helmert)) &&
        o.helmert.length === 7 && Array.from(o.helmert).every((x) => typeof x === "number");
      if (!seven) {
        throw new TypeError(
          `${fn}(): helmert must be seven numbers TX, TY, TZ, RX, RY, RZ, DS ` +
          `(metres, arc-seconds, parts per million), not ${what(o.helmert)}`);
      }
      helmert = Float64Array.from(o.helmert);
    }
    const outside = flag(fn, "outside_area", o.outside_area);
    const datum = text(o.datum), convention = text(o.convention);
    const numbers = M._malloc(8 * 10 + 8 * 7 + 4);
    const helmertAt = numbers + 80, hasStep = numbers + 136;
    if (helmert) M.HEAPF64.set(helmert, helmertAt / 8);
    const error = M.UTF8ToString(M._vwChooseStep(
      datum, o.operation === undefined ? NaN : o.operation,
      helmert ? helmertAt : 0, convention, outside ? 1 : 0, numbers, hasStep));
    const step = M.HEAP32[hasStep / 4]
      ? M.HEAPF64.slice(numbers / 8, numbers / 8 + 10) : null;
    M._free(numbers);
    M._free(datum);
    M._free(convention);
    if (error) throw new RangeError(`${fn}(): ${error}`);
    return step;
  }

  // Each function's options.
  const DATUM_OPTIONS = ["datum", "operation", "helmert", "convention", "outside_area"];
  const OPTIONS = {
    forward: ["zone", "height", "max_offset", ...DATUM_OPTIONS, "errcheck"],
    inverse: ["zone", "height", "max_offset", "easting_without_prefix", ...DATUM_OPTIONS,
      "errcheck"],
    fromWgs84: ["height", ...DATUM_OPTIONS, "errcheck"],
    toWgs84: ["height", ...DATUM_OPTIONS, "errcheck"],
    lbToXy: ["out"],
    xyToLb: ["out"],
  };

  // The options argument of fn: an object (none: {}) of its options only.
  function optionsOf(fn, options) {
    if (options === undefined) return {};
    if (typeof options !== "object" || options === null || Array.isArray(options)) {
      throw new TypeError(`${fn}(): the options must be an object, not ${what(options)}`);
    }
    for (const key of Object.keys(options)) {
      if (!OPTIONS[fn].includes(key)) {
        throw new TypeError(
          `${fn}(): unknown option ${key} (options: ${OPTIONS[fn].join(", ")})`);
      }
    }
    return options;
  }

  // The call's rules from its options, or the error they make.
  function rules(fn, given) {
    const options = optionsOf(fn, given);
    const r = {
      maxOffset: maxOffset(fn, options.max_offset),
      withoutPrefix: flag(fn, "easting_without_prefix", options.easting_without_prefix),
      errcheck: flag(fn, "errcheck", options.errcheck),
      step: datumStep(fn, options),
    };
    if (r.withoutPrefix && (options.zone === undefined || options.zone === null)) {
      throw new RangeError(`${fn}(): easting_without_prefix: true needs a zone`);
    }
    if (options.height !== undefined && r.step === null) {
      throw new RangeError(
        `${fn}(): height needs a datum step (datum, operation or helmert): ` +
        "only the datum step moves heights");
    }
    return r;
  }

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

  // The zone rules over the points: the fields' arrays.
  function convert(fn, names, values, zone, r) {
    const forward = fn === "forward";
    const { checked, n, array } = coordinates(fn, names, values);
    const z = zones(fn, zone, n);
    const withHeight = checked.length === 3;
    const out = [new Float64Array(n), new Float64Array(n), new Int32Array(n)];
    if (withHeight) out.push(new Float64Array(n));
    const perPoint = z !== null && z.length === n && !(z.length === 1 && typeof zone === "number");
    const c = checked.length;
    // After the arrays: the step's ten doubles, then the chunk's zones.
    chunked(checked, n, out, 80 + 4 * Math.min(n, CHUNK), (k, at, start) => {
      const stepAt = at(c + out.length), zoneIn = stepAt + 80;
      if (r.step) M.HEAPF64.set(r.step, stepAt / 8);
      if (perPoint) M.HEAP32.set(z.subarray(start, start + k), zoneIn / 4);
      else if (z !== null) M.HEAP32[zoneIn / 4] = z[0];
      M._vwConvert(forward ? 1 : 0, k, at(0), at(1), withHeight ? at(2) : 0,
        z === null ? 0 : zoneIn, perPoint ? 1 : 0, r.maxOffset,
        r.withoutPrefix ? 1 : 0, r.step ? stepAt : 0, at(c), at(c + 1), at(c + 2),
        withHeight ? at(c + 3) : 0);
    });
    if (r.errcheck) check(fn, names, checked, z, perPoint, r, out[0]);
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

  // A point's inputs as errcheck names them: "lon=118.0, lat=40.0".
  function named(names, values) {
    return values.map((v, k) => `${names[k]}=${repr(v)}`).join(", ");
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
    const given = zone === null ? "" : ` in zone ${zone}`;
    throw new RangeError(`${fn}(): point ${i} (${named(names, values)})${given}: ${why}`);
  }

  function result(fields, { out, array }) {
    const r = {};
    fields.forEach((name, i) => {
      if (i < out.length) r[name] = array ? out[i] : out[i][0];
    });
    return r;
  }

  // The coordinates' names and values, the height third where given.
  function coordinateInputs(names, a, b, height) {
    return height === undefined
      ? { names, values: [a, b] }
      : { names: [...names, "height"], values: [a, b, height] };
  }

  // forward() and inverse(): the zone rules in one direction.
  function zoneRules(fn, inputs, fields, a, b, options = {}) {
    const r = rules(fn, options);
    const { names, values } = coordinateInputs(inputs, a, b, options.height);
    return result([...fields, "zone", "height"], convert(fn, names, values, options.zone, r));
  }

  // The datum step alone, to or from WGS 84, by the same options and
  // rules: a point outside a named operation's area is NaN (or, with
  // errcheck, a RangeError).
  function datumOnly(fn, toWgs84, lon, lat, given) {
    const options = optionsOf(fn, given);
    const step = datumStep(fn, options);
    if (step === null) {
      throw new RangeError(`${fn}(): needs a datum step (datum, operation or helmert)`);
    }
    const errcheck = flag(fn, "errcheck", options.errcheck);
    const { names, values } = coordinateInputs(["lon", "lat"], lon, lat, options.height);
    const { checked, n, array } = coordinates(fn, names, values);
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
      throw new RangeError(`${fn}(): point ${refused.i} (${named(names, refused.values)}): ` +
        "outside the operation's area of use, not finite or beyond a pole");
    }
    return result(["lon", "lat", "height"], { out, array });
  }

  // The out option of the plain functions: two Float64Arrays of n points
  // each that take the results (the inputs themselves for a conversion in
  // place), or null for new arrays.
  function outArrays(fn, fields, options, n) {
    const { out } = optionsOf(fn, options);
    if (out === undefined) return null;
    if (!Array.isArray(out) || out.length !== 2 ||
        !out.every((o) => o instanceof Float64Array)) {
      throw new TypeError(`${fn}(): out must be two Float64Arrays (${fields.join(", ")}), ` +
        `not ${what(out)}`);
    }
    out.forEach((o, i) => {
      if (o.length !== n) {
        throw new RangeError(`${fn}(): out's ${fields[i]} has ${o.length} values for ${n} points`);
      }
    });
    return out;
  }

  // vLBToXY and vXYToLB themselves, over numbers or arrays: nothing is
  // checked (any 32-bit zone is theirs), as in C.  With out, the results
  // go into the caller's arrays, as numpy's out= does: no new arrays to
  // allocate (whose first writes cost more than the conversion in some
  // browsers).
  function plain(fn, forward, fields, zone, a, b, options) {
    if (!Number.isInteger(zone) || zone < -(2 ** 31) || zone >= 2 ** 31) {
      throw new TypeError(`${fn}(): zone must be a 32-bit integer, not ${what(zone)}`);
    }
    const names = forward ? ["lon", "lat"] : ["x", "y"];
    const { checked, n, array } = coordinates(fn, names, [a, b]);
    const given = outArrays(fn, fields, options, n);
    const out = given || [new Float64Array(n), new Float64Array(n)];
    chunked(checked, n, out, 4, (k, at) => {
      M.HEAP32[at(4) / 4] = zone;
      M._vwPlain(forward ? 1 : 0, k, at(4), 0, at(0), at(1), at(2), at(3));
    });
    return result(fields, { out, array: array || given !== null });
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
    zoneOfLongitude: (lon) => M._vwZoneOfLongitude(one("zoneOfLongitude", "lon", lon)),
    zoneOfEasting: (y) => M._vwZoneOfEasting(one("zoneOfEasting", "y", y)),
    DEFAULT_MAX_OFFSET,
    WIDEST_MAX_OFFSET,
  };
}
