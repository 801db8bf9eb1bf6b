// The converter page's worker: drives the command-line tool's own text
// engine in the module (web/converter_engine.cpp) over the bytes of the
// chosen file, which it reads slice by slice (File.slice and
// FileReaderSync, which a worker may use), and gathers the converted
// chunks into a Blob for the download.  Memory stays bounded whatever the
// file's size: the module holds a chunk or two, and the result's chunks
// are folded into the Blob, which the browser keeps (on its disk where it
// is large), as they come.  Nothing here reads the text: every byte of the
// result is the tool's.
//
// Runs after the module's glue (createVorquenModule), in one script (see
// web/worker_source.cmake).

const moduleReady = createVorquenModule();

// The first bytes of the result kept for the page's preview, and the
// refused lines listed with their text (each up to TEXT_BYTES bytes); all
// are counted.
const PREVIEW_BYTES = 1 << 16;
const LISTED = 1000;
const TEXT_BYTES = 300;
// Result bytes gathered before they are folded into the Blob.
const FOLD_BYTES = 1 << 25;

// The file's bytes for the engine: n bytes from offset into the module's
// memory at p, and how many there were (-1 where the browser cannot read
// the file).
function reader(M, file) {
  const sync = new FileReaderSync();
  return (offset, p, n) => {
    try {
      const bytes = new Uint8Array(sync.readAsArrayBuffer(file.slice(offset, offset + n)));
      M.HEAPU8.set(bytes, p);
      return bytes.length;
    } catch {
      return -1;
    }
  };
}

// Starts the engine with the page's controls; its error, or "".
function start(M, r) {
  // Each string in the module's memory, or 0 for none.
  const strings = [r.name, r.datum, r.convention].map((s) => (s === null ? 0 : M.allocateUTF8(s)));
  const helmert = r.helmert ? M._malloc(8 * 7) : 0;
  if (helmert) M.HEAPF64.set(r.helmert, helmert / 8);
  const error = M.UTF8ToString(M._vwTextStart(
    strings[0], r.forward ? 1 : 0, r.zone || 0, r.maxOffset, r.withoutPrefix ? 1 : 0,
    r.columns ? r.columns[0] : 0, r.columns ? r.columns[1] : 0, r.heightColumn || 0,
    r.decimals ?? -1, r.header, r.keepHeaderNames ? 1 : 0, r.ignoreHeaderNames ? 1 : 0, r.delimiter ? r.delimiter.charCodeAt(0) : 0,
    r.decimalComma ? 1 : 0, r.comments ? 1 : 0, strings[1], r.operation ?? NaN, helmert,
    strings[2], r.outsideArea ? 1 : 0, r.chunkSize || 0));
  strings.forEach((p) => M._free(p));
  M._free(helmert);
  return error;
}

// The bytes of the line starting at `offset` of a chunk (the refused line,
// unchanged), without its line end, at most TEXT_BYTES of them.
function lineAt(bytes, offset) {
  let end = bytes.indexOf(0x0a, offset);
  if (end < 0) end = bytes.length;
  if (end > offset && bytes[end - 1] === 0x0d) --end;
  const cut = Math.min(end, offset + TEXT_BYTES);
  return { bytes: bytes.slice(offset, cut), cut: cut < end };
}

function convert(M, r) {
  M.readFile = reader(M, r.file);
  const error = start(M, r);
  if (error) return { type: "error", message: error };
  const header = M._vwTextHeader() === 1;
  let blob = new Blob([]);
  let parts = [], partBytes = 0, outBytes = 0, points = 0, refusedCount = 0;
  const refused = [], preview = new Uint8Array(PREVIEW_BYTES);
  let previewBytes = 0, reported = 0;
  // The refused line the conversion stopped at, as the tool stops.
  let stopped = null;
  let columns;
  const foldBytes = r.foldBytes || FOLD_BYTES;
  try {
    while (!stopped) {
      const status = M._vwTextNext();
      if (status < 0) return { type: "error", message: M.UTF8ToString(M._vwTextError()) };
      if (status === 0) break;
      const at = M._vwTextOutput();
      let bytes = M.HEAPU8.slice(at, at + M._vwTextOutputSize());
      const n = M._vwTextRefused();
      let end = bytes.length;
      for (let i = 0; i < n && !stopped; ++i) {
        ++refusedCount;
        const stops = M._vwTextRefusedStops(i) === 1;
        if (refused.length === LISTED && !stops) continue;
        const line = {
          line: M._vwTextRefusedLine(i),
          text: lineAt(bytes, M._vwTextRefusedOffset(i)),
          reason: M.UTF8ToString(M._vwTextRefusedReason(i)),
        };
        if (refused.length < LISTED) refused.push(line);
        // Everything before the line is the result, as the tool writes it.
        if (stops) {
          stopped = line;
          end = M._vwTextRefusedOffset(i);
        }
      }
      bytes = bytes.subarray(0, end);
      // (The tool counts none of a chunk it stops in: before the header
      // there are none.)
      if (!stopped) points += M._vwTextPoints();
      const head = bytes.subarray(0, PREVIEW_BYTES - previewBytes);
      preview.set(head, previewBytes);
      previewBytes += head.length;
      parts.push(bytes);
      partBytes += bytes.length;
      outBytes += bytes.length;
      if (partBytes >= foldBytes) {
        blob = new Blob([blob, ...parts]);
        parts = [];
        partBytes = 0;
      }
      // A report for every hundredth of the file.
      const done = M._vwTextBytesRead();
      if (done - reported >= r.file.size / 100) {
        reported = done;
        postMessage({ type: "progress", done, total: r.file.size });
      }
    }
    columns = [M._vwTextColumn(0), M._vwTextColumn(1)];
  } finally {
    M._vwTextEnd();
  }
  const result = new Blob([blob, ...parts], { type: "text/plain" });
  // A browser that runs out of room for a Blob says so only when it is
  // read: its last byte, read back, tells.
  try {
    new FileReaderSync().readAsArrayBuffer(result.slice(-1));
  } catch {
    return { type: "error", message: `the result (${outBytes} bytes) is more than this ` +
      "browser can keep: convert the file with the command-line tool" };
  }
  return {
    type: "done", blob: result, preview: preview.slice(0, previewBytes), refused,
    refusedCount, points, header, columns, stopped,
  };
}

self.onmessage = async (event) => {
  const M = await moduleReady;
  if (event.data.type === "operations") {
    postMessage({
      type: "operations", operations: JSON.parse(M.UTF8ToString(M._vwOperations())),
      defaultMaxOffset: M._vwDefaultMaxOffset(), widestMaxOffset: M._vwWidestMaxOffset(),
      mostDecimals: M._vwMostDecimals(),
    });
    return;
  }
  try {
    postMessage(convert(M, event.data));
  } catch (error) {
    // Memory the module or the browser could not have, above all; the
    // module is of no more use (the page starts a new worker).
    postMessage({ type: "error", fatal: true, message: `${error.message}: the file may be ` +
      "more than this browser can convert; the command-line tool converts files of any size" });
  }
};
