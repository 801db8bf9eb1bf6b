// The arguments of the package's functions: numbers, Float64Arrays and
// other arrays of numbers, the options object, each checked and converted
// by the table of arguments the library gives (src/rules/argument_rules.hpp,
// the one Python's package reads too), so that both packages take the
// same values and refuse the others in the same words.
//
// A call reads its arguments in stages: first the options, each once
// (their getters are the caller's code), then the coordinates and zones
// (an array's elements are read and copied, a getter among them the
// caller's code too), and only then, with none of the caller's code left
// to run, the lengths and memory of the Float64Arrays, which the
// conversion reads as they are then.  So a getter that resizes or
// detaches a buffer acts before any length is taken, never between the
// check and the conversion.
//
// makeArguments is the one export; the converter page's worker takes this
// file without it (see web/worker_source.cmake).

export function makeArguments(M) {
  const DEFAULT_MAX_OFFSET = M._vwDefaultMaxOffset();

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

  // The table of the arguments, which Python's package reads too
  // (src/rules/argument_rules.hpp): by name, what each takes, the calls that
  // take it, whether null stands for it left out, and the words of its
  // refusals; each function's options from it.
  const TABLE = JSON.parse(M.UTF8ToString(M._vwArguments()));
  const ARGUMENTS = Object.fromEntries(TABLE.arguments.map((a) => [a.name, a]));
  const WORDS = TABLE.words;
  const CALLS = {
    forward: "forward", inverse: "inverse", fromWgs84: "datum alone", toWgs84: "datum alone",
  };
  const OPTIONS = Object.fromEntries(Object.entries(CALLS).map(([fn, call]) => [fn,
    TABLE.arguments.filter((a) => a.option && a.calls.includes(call)).map((a) => a.name)]));
  OPTIONS.lbToXy = OPTIONS.xyToLb = ["out"];
  const KNOWN = Object.fromEntries(
    Object.entries(OPTIONS).map(([fn, names]) => [fn, new Set(names)]));

  // The table's words with their {placeholders} filled in.
  function words(template, fields) {
    return template.replace(/\{(\w+)\}/g, (_, key) => String(fields[key]));
  }
  function mustBe(fn, name, value) {
    return words(WORDS.must_be, { function: fn, name, expected: ARGUMENTS[name].expected, value });
  }
  function elementMustBe(fn, name, index, value) {
    return words(WORDS.element_must_be,
      { function: fn, name, index, element: ARGUMENTS[name].element, value: literal(value) });
  }
  function outside(fn, name, value) {
    return words(WORDS.outside, { function: fn, name, value, range: ARGUMENTS[name].range });
  }

  // Whether o has an own property key (Object.hasOwn, which Node 16.0
  // lacks).
  const hasOwn = Function.prototype.call.bind(Object.prototype.hasOwnProperty);

  // Whether an option is left out: not given, undefined, or null where
  // its default is none.
  function absent(name, v) {
    return v === undefined || (v === null && ARGUMENTS[name].none_is_absent);
  }

  // Typed arrays through the engine's own getters, which no object can
  // stand in for: the kind of typed array a value is ("Float64Array"; for
  // any other value undefined), and its buffer, offset and length.
  const TypedArray = Object.getPrototypeOf(Int8Array).prototype;
  const getter = (key) => Object.getOwnPropertyDescriptor(TypedArray, key).get;
  const [tagOf, bufferOf, offsetOf, lengthOf] =
    [Symbol.toStringTag, "buffer", "byteOffset", "length"].map(getter);
  const typedTag = (v) => Reflect.apply(tagOf, v, []);
  const isBigInts = (tag) => tag === "BigInt64Array" || tag === "BigUint64Array";

  // Whether a typed array's elements are in its buffer: none are where the
  // buffer is detached or was resized below the array's end (the engine's
  // methods then throw, keys() at no cost).
  function inBounds(v) {
    try {
      Reflect.apply(TypedArray.keys, v, []);
      return true;
    } catch {
      return false;
    }
  }

  // A value as JavaScript writes it, for messages ("4" quoted as Python's
  // repr quotes it, so that the messages read as Python's: '4'); an
  // object by its kind.
  function literal(v) {
    if (typeof v === "string") return quoted(v);
    if (typeof v === "bigint") return `${v}n`;
    if (typeof v === "number") return Object.is(v, -0) ? "-0" : String(v);
    if (typeof v === "function") return "a function";
    if (v === null || typeof v !== "object") return String(v);
    const tag = typedTag(v);
    if (tag !== undefined) {
      const kind = `${tag.startsWith("I") ? "an" : "a"} ${tag}`;
      return inBounds(v) ? kind : `${kind} whose buffer is detached or too short`;
    }
    return Array.isArray(v) ? "an array" : "an object";
  }

  const ESCAPES = { "\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t" };
  function quoted(s) {
    const q = s.includes("'") && !s.includes('"') ? '"' : "'";
    const escaped = s.replace(/[\\\x00-\x1f]/g,
      (c) => ESCAPES[c] || `\\x${c.charCodeAt(0).toString(16).padStart(2, "0")}`);
    return q + escaped.replaceAll(q, `\\${q}`) + q;
  }

  // The numbers of an array or a typed array (count of them where count
  // is given), copied into a new Float64Array.  An array's hole is
  // refused as undefined is, by its index: only an array's own elements
  // are its values.
  function copied(fn, name, v, count) {
    const tag = typedTag(v);
    if (tag !== undefined && (isBigInts(tag) || !inBounds(v))) {
      throw new TypeError(mustBe(fn, name, literal(v)));
    }
    const n = tag === undefined ? v.length : Reflect.apply(lengthOf, v, []);
    if (count !== undefined && n !== count) {
      throw new TypeError(mustBe(fn, name, words(WORDS.count_of_values, { count: n })));
    }
    const values = new Float64Array(n);
    if (tag !== undefined) {
      values.set(v);
      return values;
    }
    for (let i = 0; i < n; ++i) {
      const x = hasOwn(v, i) ? v[i] : undefined;
      if (typeof x !== "number") throw new TypeError(elementMustBe(fn, name, i, x));
      values[i] = x;
    }
    return values;
  }

  // A Float64Array argument whose memory the conversion reads, once none
  // of the caller's code is left to run (frozen()).
  class Deferred {
    constructor(array) {
      this.array = array;
    }
  }

  // A coordinate argument: a number, a Float64Array (deferred), or any
  // other array of numbers (copied).
  function coordinate(fn, name, v) {
    if (typeof v === "number") return v;
    const tag = typedTag(v);
    if (tag === "Float64Array") return new Deferred(v);
    if (tag !== undefined || Array.isArray(v)) return copied(fn, name, v);
    throw new TypeError(mustBe(fn, name, literal(v)));
  }

  // A single number, the zone functions' argument: the module would make a
  // number of anything (a string's, an array's first, a Date's time).
  function single(fn, name, v) {
    if (typeof v === "number") return v;
    throw new TypeError(
      words(WORDS.must_be, { function: fn, name, expected: "a real number", value: literal(v) }));
  }

  // A Float64Array as it is now: a view of the same memory that keeps its
  // present length (an array over a resizable buffer would follow the
  // buffer), or a TypeError where the buffer no longer holds it.
  function frozen(v, error) {
    if (!inBounds(v)) throw new TypeError(error(literal(v)));
    return new Float64Array(Reflect.apply(bufferOf, v, []), Reflect.apply(offsetOf, v, []),
      Reflect.apply(lengthOf, v, []));
  }

  // The coordinates as arrays of one length n (a number stands for every
  // point), and whether any was an array: the deferred Float64Arrays
  // frozen, after the last of the caller's code.
  function gathered(fn, names, args) {
    const checked = args.map((v, i) => (v instanceof Deferred
      ? frozen(v.array, (what) => mustBe(fn, names[i], what)) : v));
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

  // One zone: an integer within the table's range.
  function zoneNumber(fn, z, typeError) {
    if (typeof z !== "number" || !Number.isInteger(z)) throw new TypeError(typeError());
    if (z < ARGUMENTS.zone.low || z > ARGUMENTS.zone.high) {
      throw new RangeError(outside(fn, "zone", z));
    }
    return z;
  }

  // The zone option: null (automatic), or the zones as an Int32Array, one
  // for every point or one per point.
  function zones(fn, zone) {
    if (absent("zone", zone)) return null;
    if (typeof zone === "number") {
      const z = zoneNumber(fn, zone, () => mustBe(fn, "zone", literal(zone)));
      return { zones: Int32Array.of(z), perPoint: false };
    }
    const tag = typedTag(zone);
    if (!Array.isArray(zone) && tag === undefined) {
      throw new TypeError(mustBe(fn, "zone", literal(zone)));
    }
    // A typed array's values are numbers (its integers exact in doubles);
    // an array's are checked one by one.
    const values = tag === undefined ? zone : copied(fn, "zone", zone);
    const z = new Int32Array(values.length);
    for (let i = 0; i < z.length; ++i) {
      const v = tag !== undefined || hasOwn(values, i) ? values[i] : undefined;
      z[i] = zoneNumber(fn, v, () => elementMustBe(fn, "zone", i, v));
    }
    return { zones: z, perPoint: true };
  }

  function maxOffset(fn, m) {
    if (absent("max_offset", m)) return DEFAULT_MAX_OFFSET;
    if (typeof m !== "number") throw new TypeError(mustBe(fn, "max_offset", literal(m)));
    if (!(m >= ARGUMENTS.max_offset.low && m <= ARGUMENTS.max_offset.high)) {
      throw new RangeError(outside(fn, "max_offset", repr(m)));
    }
    return m;
  }

  function flag(fn, name, v) {
    if (absent(name, v)) return false;
    if (typeof v !== "boolean") throw new TypeError(mustBe(fn, name, literal(v)));
    return v;
  }

  function text(fn, name, v) {
    if (absent(name, v)) return null;
    if (typeof v !== "string") throw new TypeError(mustBe(fn, name, literal(v)));
    return v;
  }

  // An EPSG code, NaN where none is given.
  function code(fn, v) {
    if (absent("operation", v)) return NaN;
    if (!Number.isInteger(v)) throw new TypeError(mustBe(fn, "operation", literal(v)));
    return v;
  }

  // The Helmert parameters: an array or typed array of seven numbers.
  function sevenNumbers(fn, h) {
    if (!Array.isArray(h) && typedTag(h) === undefined) {
      throw new TypeError(mustBe(fn, "helmert", literal(h)));
    }
    return copied(fn, "helmert", h, 7);
  }

  // A string into the module's memory as its UTF-8 bytes (freed by the
  // caller; address 0 for none), NULs among them as they are.
  function utf8(s) {
    if (s === null) return { at: 0, size: 0 };
    const at = M._malloc(M.lengthBytesUTF8(s) + 1);
    return { at, size: M.stringToUTF8(s, at, M.lengthBytesUTF8(s) + 1) };
  }

  // The datum step's ten numbers for these options (null: no step), by the
  // rule every surface shares, or its error.
  function datumStep(fn, o) {
    const datumName = text(fn, "datum", o.datum);
    const conventionName = text(fn, "convention", o.convention);
    const operation = code(fn, o.operation);
    const helmert = absent("helmert", o.helmert) ? null : sevenNumbers(fn, o.helmert);
    const outsideArea = flag(fn, "outside_area", o.outside_area);
    const datum = utf8(datumName), convention = utf8(conventionName);
    const numbers = M._malloc(8 * 10 + 8 * 7 + 4);
    const helmertAt = numbers + 80, hasStep = numbers + 136;
    if (helmert) M.HEAPF64.set(helmert, helmertAt / 8);
    const error = M.UTF8ToString(M._vwChooseStep(datum.at, datum.size, operation,
      helmert ? helmertAt : 0, convention.at, convention.size, outsideArea ? 1 : 0, numbers,
      hasStep));
    const step = M.HEAP32[hasStep / 4]
      ? M.HEAPF64.slice(numbers / 8, numbers / 8 + 10) : null;
    M._free(numbers);
    M._free(datum.at);
    M._free(convention.at);
    if (error) throw new RangeError(`${fn}(): ${error}`);
    return step;
  }

  // The options argument of fn: its options, each read once, here, from
  // the object's own properties (an option inherited, from
  // Object.prototype say, is none); any other own property is an unknown
  // option.
  function optionsOf(fn, options) {
    const given = Object.create(null);
    if (options === undefined) return given;
    if (typeof options !== "object" || options === null || Array.isArray(options)) {
      throw new TypeError(`${fn}(): the options must be an object, not ${literal(options)}`);
    }
    const keys = Object.getOwnPropertyNames(options);
    for (const key of keys) {
      if (!KNOWN[fn].has(key)) {
        throw new TypeError(
          `${fn}(): unknown option ${key} (options: ${OPTIONS[fn].join(", ")})`);
      }
    }
    for (const key of keys) given[key] = options[key];
    return given;
  }

  // The call's rules from its options (read by optionsOf), or the error
  // they make, in the order Python checks them.
  function rules(fn, o) {
    const r = {
      maxOffset: maxOffset(fn, o.max_offset),
      withoutPrefix: flag(fn, "easting_without_prefix", o.easting_without_prefix),
      errcheck: flag(fn, "errcheck", o.errcheck),
    };
    if (r.withoutPrefix && absent("zone", o.zone)) {
      throw new RangeError(
        words(WORDS.needs_zone, { function: fn, name: "easting_without_prefix: true" }));
    }
    r.step = datumStep(fn, o);
    if (!absent("height", o.height) && r.step === null) {
      throw new RangeError(words(WORDS.height_needs_step, {
        function: fn, name: "height", datum: "datum", operation: "operation",
        helmert: "helmert",
      }));
    }
    return r;
  }

  // The coordinates' names and arguments, the height third where given:
  // numbers, copies, or Float64Arrays deferred to gathered().
  function coordinateInputs(fn, names, a, b, height) {
    const [all, values] = absent("height", height)
      ? [names, [a, b]] : [[...names, "height"], [a, b, height]];
    return { names: all, args: values.map((v, i) => coordinate(fn, all[i], v)) };
  }

  // The out option of the plain functions: null for new arrays, or the
  // caller's two Float64Arrays (deferred to outViews()).
  function outArrays(fn, fields, out) {
    if (out === undefined || out === null) return null;
    const expected = `${fn}(): out must be two Float64Arrays (${fields.join(", ")}), not `;
    if (!Array.isArray(out)) throw new TypeError(expected + literal(out));
    if (out.length !== 2) {
      throw new TypeError(expected + words(WORDS.count_of_values, { count: out.length }));
    }
    return [0, 1].map((i) => {
      const o = hasOwn(out, i) ? out[i] : undefined;
      if (typedTag(o) !== "Float64Array") {
        throw new TypeError(`${fn}(): out[${i}] (${fields[i]}) must be a Float64Array, ` +
          `not ${literal(o)}`);
      }
      return o;
    });
  }

  // Whether two arrays share memory, and whether they are the same
  // elements of it.
  function overlap(u, v) {
    return u.buffer === v.buffer && u.byteOffset < v.byteOffset + v.byteLength &&
      v.byteOffset < u.byteOffset + u.byteLength;
  }
  function same(u, v) {
    return u.buffer === v.buffer && u.byteOffset === v.byteOffset && u.length === v.length;
  }

  // The out arrays frozen, n values each and no memory in common, and
  // the inputs as the conversion reads them.  Each chunk reads its inputs
  // before it writes its results at the same indices, so an input that is
  // an output's very elements (a conversion in place) is read where it
  // lies; one that shares only part of an output's memory would have
  // values overwritten before they are read, and is read from a copy made
  // first, as numpy does.
  function outViews(fn, fields, outs, n, checked) {
    const views = outs.map((o, i) => {
      const view = frozen(o, (what) => `${fn}(): out[${i}] (${fields[i]}) must be a ` +
        `Float64Array, not ${what}`);
      if (view.length !== n) {
        throw new RangeError(
          `${fn}(): out's ${fields[i]} has ${view.length} values for ${n} points`);
      }
      return view;
    });
    if (overlap(views[0], views[1])) {
      throw new RangeError(`${fn}(): out's ${fields[0]} and ${fields[1]} share memory: ` +
        "each needs its own for its results");
    }
    const inputs = checked.map((v) => {
      if (typeof v === "number" || !views.some((o) => overlap(o, v) && !same(o, v))) return v;
      const copy = new Float64Array(v.length);
      copy.set(v);
      return copy;
    });
    return { views, inputs };
  }

  return {
    repr, literal, words, WORDS, optionsOf, rules, datumStep, flag, coordinateInputs, zones, gathered,
    outArrays, outViews, single, utf8,
  };
}
