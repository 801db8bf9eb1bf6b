// The converter page's worker: reads a text or CSV file as the command-line
// tool does (one field syntax per file, sniffed from its first data line;
// an optional header; blank lines and, in blank-separated text, '#' lines
// passed through), converts the coordinate fields with the package's
// forward() or inverse() in chunks, reporting progress, and writes each
// converted pair in place of the input pair; every other byte passes
// through.  A refused or unreadable line passes through unchanged and is
// reported with its reason, as the tool's --keep-going does.
//
// Runs after the module's glue (createVorquenModule) and the package's
// makeVorquen, in one script (see web/worker_source.cmake).

const vorquenReady = createVorquenModule().then(makeVorquen);

// Points converted between two progress reports.
const CHUNK = 65536;

// The shortest text that reads back as v, in plain decimals for 1e-5 <=
// |v| < 1e21 and in exponent form outside, as the tool writes numbers.
function numberText(v, decimalComma) {
  let text;
  const size = Math.abs(v);
  if (v === 0) {
    text = Object.is(v, -0) ? "-0" : "0";
  } else if (size >= 1e-5 && size < 1e21) {
    text = String(v);  // plain for 1e-6 <= |v| < 1e21: the same digits
  } else {
    const [mantissa, exponent] = v.toExponential().split("e");
    const sign = exponent[0] === "-" ? "-" : "+";
    text = `${mantissa}e${sign}${exponent.replace(/^[+-]/, "").padStart(2, "0")}`;
  }
  return decimalComma ? text.replace(".", ",") : text;
}

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

// A field's number, or null: plain decimals only (no hexadecimal, nan,
// inf or blanks), with a decimal comma where asked for.
function readNumber(text, decimalComma) {
  const t = decimalComma ? text.replace(",", ".") : text;
  if (decimalComma && text.includes(".")) return null;
  return DECIMAL.test(t) ? Number(t) : null;
}

// The separator of a file from its first data line: a tab, else a
// semicolon, else a comma (never with decimal commas), else blanks; text
// in double quotes does not count.
function sniff(line, decimalComma) {
  const bare = line.replace(/"[^"]*"/g, "");
  if (bare.includes("\t")) return "\t";
  if (bare.includes(";")) return ";";
  if (!decimalComma && bare.includes(",")) return ",";
  return " ";
}

// The fields of a line as [start, end) spans, and for quoted fields the
// span of their text inside the quotes; null where a quote is left open
// or text follows a closing quote.
function split(line, separator) {
  const fields = [];
  if (separator === " ") {
    const re = /[^ \t]+/g;
    let m;
    while ((m = re.exec(line)) !== null) {
      fields.push({ start: m.index, end: m.index + m[0].length });
    }
    return fields;
  }
  let i = 0;
  for (;;) {
    if (line[i] === '"') {
      let j = i + 1;
      for (;;) {
        j = line.indexOf('"', j);
        if (j < 0) return null;
        if (line[j + 1] === '"') j += 2;
        else break;
      }
      const after = j + 1;
      if (after < line.length && line[after] !== separator) return null;
      fields.push({ start: i + 1, end: j, quoted: true });
      i = after;
    } else {
      let j = line.indexOf(separator, i);
      if (j < 0) j = line.length;
      fields.push({ start: i, end: j });
      i = j;
    }
    if (i >= line.length) return fields;
    ++i;  // the separator
    if (i === line.length) {
      fields.push({ start: i, end: i });
      return fields;
    }
  }
}

function convert(vq, request) {
  const { text, direction, columns, decimalComma } = request;
  const forward = direction === "forward";
  const [ci, cj] = columns;
  const options = {};
  if (request.zone) options.zone = request.zone;
  if (request.datum) options.datum = request.datum;
  if (request.operation) options.operation = request.operation;
  if (request.outside_area) options.outside_area = true;
  const call = forward ? vq.forward : vq.inverse;
  const names = forward ? ["lon", "lat"] : ["x", "y"];
  const results = forward ? ["x", "y"] : ["lon", "lat"];

  // Lines with their ends ("\n", "\r\n" or none for the last).
  const bom = text.startsWith("\ufeff") ? "\ufeff" : "";
  const body = text.slice(bom.length);
  const lines = [];
  const re = /([^\n]*?)(\r?\n|$)/g;
  let m;
  while ((m = re.exec(body)) !== null) {
    if (m[0] === "") break;
    lines.push({ content: m[1], end: m[2] || "\n" });
  }

  // The first data line decides the syntax and, with a header, is it.
  let separator = null, fieldCount = 0, headerAt = -1;
  const bad = [];
  const a = [], b = [], at = [];
  const spans = new Array(lines.length);
  for (let n = 0; n < lines.length; ++n) {
    if (n % CHUNK === 0 && n > 0) {
      postMessage({ type: "progress", phase: "Reading", done: n, total: lines.length, unit: "lines" });
    }
    const line = lines[n].content;
    if (line.trim() === "") continue;
    if (separator === null || separator === " ") {
      if (line.trimStart().startsWith("#")) continue;  // a comment
    }
    if (separator === null) {
      separator = sniff(line, decimalComma);
      const fields = split(line, separator);
      fieldCount = fields ? fields.length : 0;
      // A header names both coordinate fields; with "auto", a line whose
      // coordinate fields are not both numbers is one.
      const present = fields !== null && Math.max(ci, cj) < fields.length;
      const number = (k) => readNumber(line.slice(fields[k].start, fields[k].end), decimalComma) !== null;
      const header = present && (request.header === "yes" ||
        (request.header === "auto" && !(number(ci) && number(cj))));
      if (header) {
        headerAt = n;
        spans[n] = fields;
        continue;
      }
    }
    const fields = split(line, separator);
    let why = null;
    if (!fields) why = "a quote is left open or text follows a closing quote";
    else if (fields.length !== fieldCount) {
      why = `${fields.length} fields where the first data line has ${fieldCount}`;
    } else if (Math.max(ci, cj) >= fields.length) {
      why = `no field ${Math.max(ci, cj) + 1}`;
    }
    let u = null, v = null;
    if (!why) {
      u = readNumber(line.slice(fields[ci].start, fields[ci].end), decimalComma);
      v = readNumber(line.slice(fields[cj].start, fields[cj].end), decimalComma);
      if (u === null || v === null) {
        const which = u === null ? ci : cj;
        why = `field ${which + 1} is not a decimal number` +
          (!decimalComma && /^[+-]?\d+,\d+$/.test(line.slice(fields[which].start, fields[which].end))
            ? " (a decimal comma: choose decimal commas)" : "");
      }
    }
    if (why) {
      bad.push({ line: n + 1, text: line, reason: why });
      continue;
    }
    spans[n] = fields;
    a.push(u);
    b.push(v);
    at.push(n);
  }

  // The conversion, chunk by chunk.
  const total = a.length;
  const A = Float64Array.from(a), B = Float64Array.from(b);
  const r1 = new Float64Array(total), r2 = new Float64Array(total);
  const zone = new Int32Array(total);
  for (let start = 0; start < total; start += CHUNK) {
    const end = Math.min(total, start + CHUNK);
    const r = call(A.subarray(start, end), B.subarray(start, end), options);
    r1.set(r[results[0]], start);
    r2.set(r[results[1]], start);
    zone.set(r.zone, start);
    postMessage({ type: "progress", phase: "Converting", done: end, total, unit: "points" });
  }

  // Output: each converted pair in place of the input pair.
  const refused = new Set();
  for (let k = 0; k < total; ++k) {
    if (zone[k] !== 0) continue;
    let reason;
    try {
      call(A[k], B[k], { ...options, errcheck: true });
      reason = "refused";
    } catch (error) {
      reason = error.message.replace(/^\w+\(\): point 0 \([^)]*\)( in zone \d+)?: /, "");
    }
    bad.push({ line: at[k] + 1, text: lines[at[k]].content, reason });
    refused.add(at[k]);
  }
  bad.sort((p, q) => p.line - q.line);
  const index = new Map(at.map((n, k) => [n, k]));
  const replace = (line, fields, first, second) => {
    const [p, q] = ci < cj ? [fields[ci], fields[cj]] : [fields[cj], fields[ci]];
    const [tp, tq] = ci < cj ? [first, second] : [second, first];
    return line.slice(0, p.start) + tp + line.slice(p.end, q.start) + tq + line.slice(q.end);
  };
  const out = [bom];
  for (let n = 0; n < lines.length; ++n) {
    const { content, end } = lines[n];
    let line = content;
    if (n === headerAt && spans[n]) {
      line = replace(content, spans[n], results[0], results[1]);
    } else if (index.has(n) && !refused.has(n)) {
      const k = index.get(n);
      line = replace(content, spans[n], numberText(r1[k], decimalComma),
        numberText(r2[k], decimalComma));
    }
    out.push(line, end);
  }
  return {
    type: "done", output: out.join(""), bad, converted: total - refused.size,
    names, results,
  };
}

self.onmessage = async (event) => {
  try {
    const vq = await vorquenReady;
    if (event.data.type === "operations") {
      postMessage({ type: "operations", operations: vq.operations() });
      return;
    }
    postMessage(convert(vq, event.data));
  } catch (error) {
    postMessage({ type: "error", message: error.message });
  }
};
