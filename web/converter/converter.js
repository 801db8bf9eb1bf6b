// The converter page: reads the form into the options of the command-line
// tool's text engine, hands the file (or the pasted text) to the worker
// (made from a blob of the inlined worker source, which also works from
// file://), shows its progress, the first lines of the result with the
// refused ones marked and each refused line with its reason, decoded in
// the encoding chosen for showing, and offers the result for download.
// The page itself never reads the text: the worker's engine does, on the
// file's bytes.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const PREVIEW_LINES = 200;
  // The beginning of a chosen file shown in the text box.
  const SHOWN_BYTES = 1 << 16;
  // Tuning for the tests of the streaming: ?chunk=BYTES read and converted
  // at a time (the tool's own size otherwise), ?fold=BYTES of the result
  // gathered before they go into its Blob.
  const params = new URLSearchParams(location.search);
  const tuning = { chunkSize: Number(params.get("chunk")) || 0, foldBytes: Number(params.get("fold")) || 0 };

  let worker = null;
  // The tool's limits, from the worker's module once it has started.
  let operations = [], defaultMaxOffset = 4.5, widestMaxOffset = 9, mostDecimals = 17;
  let file = null;         // the chosen file, or null for pasted text
  let shown = null;        // the chosen file's first bytes
  let last = null;         // the last result, shown again in another encoding
  let resultUrl = null;

  const count = (n, what) => `${n} ${what}${n === 1 ? "" : "s"}`;

  function startWorker() {
    const blob = new Blob([self.VORQUEN_WORKER_SOURCE], { type: "text/javascript" });
    worker = new Worker(URL.createObjectURL(blob));
    worker.onmessage = (event) => received(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      failed(`the converter stopped: ${event.message}`, true);
    };
    worker.postMessage({ type: "operations" });
  }

  function received(m) {
    if (m.type === "operations") {
      operations = m.operations;
      defaultMaxOffset = m.defaultMaxOffset;
      widestMaxOffset = m.widestMaxOffset;
      mostDecimals = m.mostDecimals;
      $("max-offset").placeholder = String(defaultMaxOffset);
      datumChanged();
    } else if (m.type === "progress") {
      $("progress").value = m.done / m.total;
      $("status").textContent = `Converting… ${m.done} of ${m.total} bytes`;
    } else if (m.type === "error") {
      failed(m.message, m.fatal);
    } else {
      finished();
      last = m;
      show();
    }
  }

  // The end of a conversion, however it ends.
  function finished() {
    $("convert").disabled = false;
    $("stop").hidden = true;
    $("progress").hidden = true;
  }

  // An error: said, and nothing left waiting; a worker that broke is
  // replaced.
  function failed(message, fatal) {
    finished();
    $("status").textContent = "";
    $("error").textContent = message;
    if (fatal) {
      worker.terminate();
      startWorker();
    }
  }

  // The encoding chosen for showing text (pasted text is UTF-8).
  function decoder() {
    return new TextDecoder(file ? $("encoding").value : "utf-8");
  }

  function showFile() {
    $("text").value = shown ? decoder().decode(shown) : "";
  }

  function choose(chosen) {
    file = chosen;
    last = null;
    $("results").hidden = true;
    $("error").textContent = "";
    $("text").readOnly = true;
    $("clear-file").hidden = false;
    $("status").textContent = `${file.name}: ${file.size} bytes` +
      (file.size > SHOWN_BYTES ? " (its beginning shown)" : "");
    file.slice(0, SHOWN_BYTES).arrayBuffer().then((buffer) => {
      if (file !== chosen) return;
      shown = new Uint8Array(buffer);
      showFile();
    }).catch((error) => {
      $("error").textContent = `${chosen.name}: ${error.message}`;
    });
  }

  function paste() {
    file = shown = null;
    $("file").value = "";
    $("text").readOnly = false;
    $("text").value = "";
    $("clear-file").hidden = true;
    $("status").textContent = "";
  }

  $("file").addEventListener("change", (e) => { if (e.target.files[0]) choose(e.target.files[0]); });
  const drop = $("drop");
  drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("over"); });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", (e) => {
    e.preventDefault();
    drop.classList.remove("over");
    if (e.dataTransfer.files[0]) choose(e.dataTransfer.files[0]);
  });
  $("clear-file").addEventListener("click", paste);
  $("encoding").addEventListener("change", () => {
    if (file) showFile();
    if (last) show();
  });

  // The controls that apply only with others: the datum's operations, the
  // Helmert parameters, heights with a datum step, eastings without the
  // prefix inverse in a zone.
  function datumChanged() {
    const datum = $("datum").value;
    const select = $("operation");
    const chosen = select.value;
    select.replaceChildren(new Option("the datum's default", ""));
    for (const op of operations.filter((o) => o.datum === datum)) {
      select.add(new Option(`EPSG:${op.epsg} ${op.name}, ${op.area} (${op.accuracy} m)`,
        String(op.epsg)));
    }
    select.value = chosen;
    if (select.selectedIndex < 0) select.value = "";
    const named = datum === "pulkovo-1942" || datum === "beijing-1954";
    select.disabled = !named;
    $("outside").disabled = !named;
    for (const e of document.querySelectorAll(".helmert")) e.hidden = datum !== "helmert";
    $("height-column").disabled = datum === "";
  }
  function prefixChanged() {
    $("without-prefix").disabled = $("direction").value !== "inverse" || $("zone").value.trim() === "";
  }
  $("datum").addEventListener("change", datumChanged);
  $("direction").addEventListener("change", prefixChanged);
  $("zone").addEventListener("input", prefixChanged);
  datumChanged();
  prefixChanged();

  const used = (id) => !$(id).disabled && $(id).checked;

  // The request from the form, or what is wrong with it, in the words of
  // its controls.
  function request() {
    // Empty: not given (the tool without --columns).
    const columnsText = $("columns").value.trim();
    const given = columnsText.match(/^(\d+)\s*,\s*(\d+)$/);
    const columns = given ? [+given[1], +given[2]] : null;
    if (columnsText !== "" && (!columns || columns[0] < 1 || columns[1] < 1 || columns[0] === columns[1])) {
      return "Coordinate columns: two different field numbers, as 2,3, or empty";
    }
    const zoneText = $("zone").value.trim();
    const zone = zoneText === "" ? null : Number(zoneText);
    if (zone !== null && !(Number.isInteger(zone) && zone >= 1 && zone <= 60)) {
      return `Zone: ${zoneText} is not a zone from 1 to 60`;
    }
    const offsetText = $("max-offset").value.trim();
    const maxOffset = offsetText === "" ? defaultMaxOffset : Number(offsetText);
    if (!(maxOffset >= 0 && maxOffset <= widestMaxOffset)) {
      return `Max offset: ${offsetText} is not a number of degrees from 0 to ${widestMaxOffset}`;
    }
    const decimalsText = $("decimals").value.trim();
    const decimals = decimalsText === "" ? null : Number(decimalsText);
    if (decimals !== null && !(Number.isInteger(decimals) && decimals >= 0 && decimals <= mostDecimals)) {
      return `Decimals: ${decimalsText} is not a number from 0 to ${mostDecimals}`;
    }
    const datum = $("datum").value;
    let helmert = null;
    if (datum === "helmert") {
      helmert = $("helmert").value.split(",").map((t) => (t.trim() === "" ? NaN : Number(t)));
      if (helmert.length !== 7 || helmert.some((v) => !Number.isFinite(v))) {
        return "Helmert parameters: seven numbers TX, TY, TZ, RX, RY, RZ, DS " +
          "(metres, arc-seconds, parts per million), separated by commas";
      }
    }
    const heightText = $("height-column").disabled ? "" : $("height-column").value.trim();
    const heightColumn = heightText === "" ? null : Number(heightText);
    if (heightColumn !== null && !(Number.isInteger(heightColumn) && heightColumn >= 1)) {
      return `Height field: ${heightText} is not a field number, as 4`;
    }
    // As the tool checks it: against the columns given, else 1 and 2.
    if ((columns || [1, 2]).includes(heightColumn)) {
      return `Height field: field ${heightColumn} is a coordinate column`;
    }
    if ($("comma").checked && $("delimiter").value === ",") {
      return "decimal commas with the separator ',': the comma is the decimal sign; " +
        "choose ';' or tab";
    }
    let input = file;
    if (!input) {
      if ($("text").value.trim() === "") return "No points: choose a file or paste them";
      input = new File([new TextEncoder().encode($("text").value)], "the pasted text");
    }
    return {
      file: input, name: input.name,
      forward: $("direction").value === "forward",
      zone, maxOffset, withoutPrefix: used("without-prefix"),
      datum: datum === "pulkovo-1942" || datum === "beijing-1954" ? datum : null,
      operation: !$("operation").disabled && $("operation").value ? Number($("operation").value) : null,
      helmert, convention: datum === "helmert" && $("convention").value ? $("convention").value : null,
      outsideArea: used("outside"), heightColumn,
      columns,
      delimiter: $("delimiter").value || null,
      header: ["no", "yes", "force", "auto"].indexOf($("header").value),
      keepHeaderNames: $("keep-names").checked, ignoreHeaderNames: $("ignore-names").checked,
      decimalComma: $("comma").checked, comments: $("comments").checked,
      decimals, ...tuning,
    };
  }

  function cell(row, text) {
    const td = document.createElement("td");
    td.textContent = text;
    row.appendChild(td);
  }

  // The last result: its first lines, its refused lines and the download.
  function show() {
    const result = last;
    const decode = decoder();
    const bytes = result.preview;
    const lines = [];
    for (let start = 0; start < bytes.length && lines.length < PREVIEW_LINES;) {
      let end = bytes.indexOf(0x0a, start);
      // A line the preview cut short is left out.
      if (end < 0 && bytes.length < result.blob.size) break;
      if (end < 0) end = bytes.length;
      const cr = end > start && bytes[end - 1] === 0x0d ? 1 : 0;
      lines.push(decode.decode(bytes.subarray(start, end - cr)));
      start = end + 1;
    }
    const refusedLines = new Set(result.refused.map((b) => b.line));
    const preview = $("preview").tBodies[0];
    preview.replaceChildren();
    lines.forEach((line, i) => {
      const row = preview.insertRow();
      if (refusedLines.has(i + 1)) row.className = "refused";
      cell(row, String(i + 1));
      cell(row, line);
    });
    const refused = $("refused").tBodies[0];
    refused.replaceChildren();
    for (const b of result.refused) {
      const row = refused.insertRow();
      row.className = "refused";
      cell(row, String(b.line));
      cell(row, decode.decode(b.text.bytes) + (b.text.cut ? "…" : ""));
      cell(row, b.reason);
    }
    $("refused-heading").textContent = `Refused lines: ${result.refusedCount}` +
      (result.refusedCount > result.refused.length ? ` (the first ${result.refused.length} listed)` : "");
    $("header-found").textContent = [
      $("header").value !== "auto" ? ""
        : result.header ? "Header line (auto): the first line of text, whose coordinate fields are words."
          : "Header line (auto): none, the first line of text is data.",
      // Without columns given, the ones read: the header's names place
      // them, else they are 1 and 2.
      $("columns").value.trim() !== "" || result.stopped ? ""
        : `Coordinate columns: ${result.columns.join(",")}` +
          (result.columns.join() !== "1,2" ? ", by the header's names" : ""),
    ].filter(Boolean).join(" ");
    if (resultUrl) URL.revokeObjectURL(resultUrl);
    resultUrl = URL.createObjectURL(result.blob);
    $("download").href = resultUrl;
    $("download").download = (file ? file.name : "points.txt").replace(/(\.\w+)?$/, "-converted$1");
    $("results").hidden = false;
    $("status").textContent = result.stopped
      ? `Stopped at line ${result.stopped.line}: the download holds the lines before it`
      : `${count(result.points, "point")} converted, ${count(result.refusedCount, "line")} refused`;
    // The tool stops there even with --keep-going: no line after such a
    // header could be read right.
    $("error").textContent = result.stopped
      ? `Line ${result.stopped.line}, the header line: ${result.stopped.reason}; nothing after it converted`
      : "";
  }

  $("form").addEventListener("submit", (e) => {
    e.preventDefault();
    $("error").textContent = "";
    const r = request();
    if (typeof r === "string") {
      $("error").textContent = r;
      return;
    }
    last = null;
    $("results").hidden = true;
    $("convert").disabled = true;
    $("stop").hidden = false;
    $("progress").hidden = false;
    $("progress").value = 0;
    $("status").textContent = "Converting…";
    worker.postMessage(r);
  });
  $("stop").addEventListener("click", () => {
    worker.terminate();
    startWorker();
    finished();
    $("status").textContent = "Stopped";
  });
  startWorker();
})();
