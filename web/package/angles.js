// parseAngle and formatAngle: the rules' reader and writer of degrees,
// minutes and seconds (src/rules/angles.hpp) in the WebAssembly module, so
// that a text reads as the same double here as in the tool and in Python.
// A string gives a number, an array of strings a Float64Array; a number
// gives a string, an array or typed array of numbers an array of strings.
// A text that is no angle throws a RangeError naming the element and what
// is wrong at which character.
const AXES = new Map([[undefined, 0], [null, 0], ["lon", 1], ["lat", 2]]);

export function makeAngles(M, { utf8, literal }) {
  const MOST_DECIMALS = M._vwMostSecondsDecimals();

  function axisOf(fn, axis) {
    if (!AXES.has(axis)) {
      throw new TypeError(`${fn}(): axis must be "lon", "lat" or null, not ${literal(axis)}`);
    }
    return AXES.get(axis);
  }

  function flagOf(fn, name, value) {
    if (value === undefined) return false;
    if (typeof value !== "boolean") {
      throw new TypeError(`${fn}(): ${name} must be true or false, not ${literal(value)}`);
    }
    return value;
  }

  function each(fn, input, one, make) {
    if (!Array.isArray(input) && !ArrayBuffer.isView(input)) return one(input, "");
    const out = make(input.length);
    for (let i = 0; i < input.length; ++i) out[i] = one(input[i], `element ${i} `);
    return out;
  }

  function parseAngle(text, options = {}) {
    const fn = "parseAngle";
    const axis = axisOf(fn, options.axis);
    const triplets = flagOf(fn, "triplets", options.triplets);
    const ddmmss = flagOf(fn, "ddmmss", options.ddmmss);
    const decimalComma = flagOf(fn, "decimal_comma", options.decimal_comma);
    if (triplets && ddmmss) {
      throw new TypeError(`${fn}(): triplets and ddmmss read two different notations; give one`);
    }
    const packed = triplets ? 1 : ddmmss ? 2 : 0;
    const out = M._malloc(8);
    try {
      return each(fn, text, (t, where) => {
        if (typeof t !== "string") {
          throw new TypeError(`${fn}(): ${where}must be a string, not ${literal(t)}`);
        }
        const bytes = utf8(t);
        const error = M.UTF8ToString(
          M._vwParseAngle(bytes.at, bytes.size, axis, packed, decimalComma ? 1 : 0, out));
        M._free(bytes.at);
        if (error) throw new RangeError(`${fn}(): ${where}${literal(t)}: ${error}`);
        return M.HEAPF64[out / 8];
      }, (n) => new Float64Array(n));
    } finally {
      M._free(out);
    }
  }

  function formatAngle(degrees, options = {}) {
    const fn = "formatAngle";
    const axis = axisOf(fn, options.axis);
    const decimals = options.decimals ?? 2;
    if (!Number.isInteger(decimals) || decimals < 0 || decimals > MOST_DECIMALS) {
      throw new TypeError(
        `${fn}(): decimals must be an integer from 0 to ${MOST_DECIMALS}, not ${literal(decimals)}`);
    }
    const refused = M._malloc(4);
    try {
      return each(fn, degrees, (v, where) => {
        if (typeof v !== "number") {
          throw new TypeError(`${fn}(): ${where}must be a number, not ${literal(v)}`);
        }
        const text = M.UTF8ToString(M._vwFormatAngle(v, axis, decimals, refused));
        if (M.HEAP32[refused / 4]) throw new RangeError(`${fn}(): ${where ? `${where.trimEnd()}: ` : ""}${text}`);
        return text;
      }, (n) => new Array(n));
    } finally {
      M._free(refused);
    }
  }

  return { parseAngle, formatAngle };
}
