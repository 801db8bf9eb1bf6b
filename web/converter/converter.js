// The converter page: reads the form, hands the text to the worker (made
// from a blob of the inlined worker source, which also works from
// file://), shows its progress, the first lines of the result with the
// refused ones marked, each refused line with its reason, and offers the
// result for download.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const PREVIEW_LINES = 200;
  let worker = null;
  let fileText = null, fileName = "points.txt";
  let resultUrl = null;

  // The worker, started at once: it lists the datum operations for the
  // form, from the library's own table.
  function startWorker() {
    const blob = new Blob([self.VORQUEN_WORKER_SOURCE], { type: "text/javascript" });
    worker = new Worker(URL.createObjectURL(blob));
    worker.onmessage = (event) => {
      if (event.data.type !== "operations") return;
      const select = $("operation");
      for (const op of event.data.operations) {
        const option = document.createElement("option");
        option.value = String(op.epsg);
        option.textContent = `EPSG:${op.epsg} ${op.name}, ${op.area} (${op.accuracy} m)`;
        select.appendChild(option);
      }
    };
    worker.postMessage({ type: "operations" });
  }
  startWorker();

  // A file's text (UTF-8, as the tool reads it); a file that starts with a
  // UTF-16 byte-order mark (a spreadsheet's "Unicode text") is refused for
  // what it is.
  function readFile(file) {
    fileName = file.name;
    file.arrayBuffer().then((buffer) => {
      const b = new Uint8Array(buffer, 0, Math.min(2, buffer.byteLength));
      if ((b[0] === 0xff && b[1] === 0xfe) || (b[0] === 0xfe && b[1] === 0xff)) {
        throw new Error("UTF-16 text (a spreadsheet's \"Unicode text\"): save it as UTF-8 CSV");
      }
      // A UTF-8 byte-order mark stays, to be passed through as the tool does.
      const text = new TextDecoder("utf-8", { ignoreBOM: true }).decode(buffer);
      fileText = text;
      $("error").textContent = "";
      $("text").value = text.length > 100000 ? "" : text;
      $("status").textContent = `${file.name}: ${text.length} characters read`;
    }).catch((error) => {
      fileText = null;
      $("text").value = "";
      $("status").textContent = "";
      $("error").textContent = `${file.name}: ${error.message}`;
    });
  }

  $("file").addEventListener("change", (e) => { if (e.target.files[0]) readFile(e.target.files[0]); });
  const drop = $("drop");
  drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("over"); });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", (e) => {
    e.preventDefault();
    drop.classList.remove("over");
    if (e.dataTransfer.files[0]) readFile(e.dataTransfer.files[0]);
  });
  $("text").addEventListener("input", () => { fileText = null; });
  // An operation applies only to WGS 84 points.
  const datumChanged = () => {
    $("operation").disabled = $("datum").value === "";
    $("outside").disabled = $("datum").value === "";
  };
  $("datum").addEventListener("change", datumChanged);
  datumChanged();

  // The request from the form, or an error message.
  function request() {
    const columns = $("columns").value.trim().match(/^(\d+)\s*,\s*(\d+)$/);
    if (!columns || +columns[1] < 1 || +columns[2] < 1 || columns[1] === columns[2]) {
      return "Coordinate columns: two different field numbers, as 2,3";
    }
    const zoneText = $("zone").value.trim();
    const zone = zoneText === "" ? null : Number(zoneText);
    if (zone !== null && !(Number.isInteger(zone) && zone >= 1 && zone <= 60)) {
      return `Zone: ${zoneText} is not a zone 1..60`;
    }
    const text = fileText !== null ? fileText : $("text").value;
    if (text.trim() === "") return "No points: choose a file or paste them";
    if (text.includes("\u0000")) return "This file is not text (it holds NUL bytes): choose a CSV or text file";
    return {
      text,
      direction: $("direction").value,
      zone,
      datum: $("datum").value || null,
      operation: $("datum").value && $("operation").value ? Number($("operation").value) : null,
      outside_area: $("datum").value !== "" && $("outside").checked,
      columns: [columns[1] - 1, columns[2] - 1],
      header: $("header").value,
      decimalComma: $("comma").checked,
    };
  }

  function cell(row, text) {
    const td = document.createElement("td");
    td.textContent = text;
    row.appendChild(td);
  }

  function show(result) {
    const lines = result.output.split("\n");
    if (lines.at(-1) === "") lines.pop();  // after the last line end
    const refusedLines = new Set(result.bad.map((b) => b.line));
    const preview = $("preview").tBodies[0];
    preview.replaceChildren();
    lines.slice(0, PREVIEW_LINES).forEach((line, i) => {
      const row = preview.insertRow();
      if (refusedLines.has(i + 1)) row.className = "refused";
      cell(row, String(i + 1));
      cell(row, line);
    });
    const refused = $("refused").tBodies[0];
    refused.replaceChildren();
    result.bad.slice(0, 1000).forEach((b) => {
      const row = refused.insertRow();
      row.className = "refused";
      cell(row, String(b.line));
      cell(row, b.text);
      cell(row, b.reason);
    });
    const count = (n, what) => `${n} ${what}${n === 1 ? "" : "s"}`;
    $("refused-heading").textContent = `Refused lines: ${result.bad.length}`;
    if (resultUrl) URL.revokeObjectURL(resultUrl);
    resultUrl = URL.createObjectURL(new Blob([result.output], { type: "text/plain" }));
    $("download").href = resultUrl;
    $("download").download = fileName.replace(/(\.\w+)?$/, "-converted$1");
    $("results").hidden = false;
    $("status").textContent =
      `${count(result.converted, "point")} converted, ${count(result.bad.length, "line")} refused`;
  }

  $("form").addEventListener("submit", (e) => {
    e.preventDefault();
    $("error").textContent = "";
    const r = request();
    if (typeof r === "string") {
      $("error").textContent = r;
      return;
    }
    $("convert").disabled = true;
    $("progress").hidden = false;
    $("progress").value = 0;
    $("status").textContent = "Converting…";
    worker.onmessage = (event) => {
      const m = event.data;
      if (m.type === "progress") {
        // Reading is the first half of the bar, converting the second.
        const half = m.phase === "Reading" ? 0 : 0.5;
        $("progress").value = half + 0.5 * m.done / m.total;
        $("status").textContent = `${m.phase}… ${m.done} of ${m.total} ${m.unit}`;
        return;
      }
      $("convert").disabled = false;
      $("progress").hidden = true;
      if (m.type === "error") $("error").textContent = m.message;
      else show(m);
    };
    worker.postMessage(r);
  });
})();
