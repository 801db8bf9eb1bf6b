// In the system's Chromium (headless, driven by puppeteer-core):
//   1. the stored tables through the npm package inside the browser's
//      WebAssembly engine: 0 differing bits; and the package bundled into
//      an application by esbuild, as a web application's build bundles it;
//   2. the converter page opened from file://, used through its form as a
//      new user would, on a table of files and pasted texts (UTF-8 with a
//      byte-order mark and CRLF, windows-1251, GBK, headers found and not,
//      decimal commas, blanks after the commas, a single pasted point, a
//      DMS line, the datum step with heights, eastings without the zone
//      prefix, numbers at the edges of reading and writing): each download
//      byte for byte the native tool's output for the same options, each
//      refused line the tool's with its reason (in the words of the page's
//      controls); the same through chunks of 97 bytes; errors that name
//      the page's controls and leave nothing waiting; a file of a million
//      lines, converted in the worker with the progress bar moving.
// VORQUEN_SCREENSHOT=FILE saves a picture of the page after the windows-1251
// file.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, dirname, extname, join, normalize } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const require = createRequire(join(process.env.NODE_PATH, "_"));
const puppeteer = require("puppeteer-core");
const esbuild = require("esbuild");

const here = dirname(fileURLToPath(import.meta.url));
const work = mkdtempSync(join(tmpdir(), "vorquen-browser-"));
const roots = {
  "/package/": process.env.VORQUEN_PACKAGE,
  "/data/": process.env.VORQUEN_DATA,
  "/test/": here,
  "/work/": work,
};
const types = { ".js": "text/javascript", ".mjs": "text/javascript", ".txt": "text/plain",
  ".html": "text/html" };

// A static server for the package, the tables and this directory.
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
  const prefix = Object.keys(roots).find((p) => path.startsWith(p));
  if (path === "/") {
    response.writeHead(200, { "content-type": "text/html" });
    response.end("<!doctype html><title>tables</title>");
    return;
  }
  const file = prefix && normalize(join(roots[prefix], path.slice(prefix.length)));
  if (!file || !file.startsWith(roots[prefix])) {
    response.writeHead(404).end();
    return;
  }
  try {
    const body = readFileSync(file);
    response.writeHead(200, { "content-type": types[extname(file)] || "application/octet-stream" });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
});

// The native tool's output (bytes), messages and exit status.
function tool(args, input) {
  try {
    const stdout = execFileSync(process.env.VORQUEN_TOOL, args,
      { input, maxBuffer: 1 << 30, stdio: [input === undefined ? "ignore" : "pipe", "pipe", "pipe"] });
    return { stdout, stderr: "", status: 0 };
  } catch (error) {
    if (error.status === null) throw error;
    return { stdout: error.stdout, stderr: error.stderr.toString(), status: error.status };
  }
}

// Text in another encoding, by iconv.
function encoded(text, encoding) {
  return execFileSync("iconv", ["-f", "UTF-8", "-t", encoding], { input: text });
}

// The tool's option for each of the page's controls that its messages
// name.
const TOOL_SPELLING = [
  ["\u201cMax offset\u201d", "--max-offset"],
  ["\u201ceastings without the zone prefix\u201d", "--easting-without-prefix"],
  ["\u201cZone\u201d", "--zone"],
  ["\u201coutside its area of use\u201d", "--outside-area"],
  ["\u201cdecimal commas\u201d", "--decimal-comma"],
  ["\u201c'#' lines are comments\u201d", "--comments"],
  ["\u201cHeader line: yes, even of numbers\u201d", "--force-header"],
  ["\u201cDatum operation\u201d", "--operation"],
  ["\u201cDatum\u201d", "--datum"],
  ["\u201cHelmert parameters\u201d", "--helmert"],
  ["\u201cRotation convention\u201d", "--convention"],
  ["\u201cCoordinate columns\u201d", "--columns"],
  ["\u201cHeight field\u201d", "--height-column"],
  ["\u201cignore the header's names\u201d", "--ignore-header-names"],
  ["\u201cDirection: longitude, latitude \u2192 x (northing), y (easting)\u201d", "fwd"],
  ["\u201cDirection: x (northing), y (easting) \u2192 longitude, latitude\u201d", "inv"],
];
const inToolWords = (text) =>
  TOOL_SPELLING.reduce((t, [page, option]) => t.split(page).join(option), text);

function step(name) {
  console.log(`ok - ${name}`);
}

try {
  // 1. The stored tables inside the browser.
  const page = await browser.newPage();
  await page.goto(`${origin}/`);
  const tables = await page.evaluate(async () => {
    const vq = await import("/package/index.js");
    const { checkTables } = await import("/test/tables.mjs");
    const text = (url) => fetch(url).then((r) => r.text());
    return { kernel: vq.batchKernel(),
      ...checkTables(vq, await text("/data/points.txt"), await text("/data/datum_points.txt")) };
  });
  assert.equal(tables.kernel, "simd128");
  assert.ok(tables.checked > 9000, JSON.stringify(tables));
  assert.equal(tables.differing, 0, tables.first);
  step(`stored tables in Chromium's WebAssembly (${tables.kernel} kernel): ` +
    `${tables.checked} outputs, 0 differing`);

  // An application that imports the package, bundled by esbuild.
  writeFileSync(join(work, "app.mjs"),
    'import { forward } from "vorquen";\nwindow.bundled = forward(118, 40);\n');
  await esbuild.build({
    entryPoints: [join(work, "app.mjs")], bundle: true, format: "esm",
    platform: "browser", outfile: join(work, "app.js"), logLevel: "error",
    alias: { vorquen: process.env.VORQUEN_PACKAGE },
  });
  await page.addScriptTag({ url: "/work/app.js", type: "module" });
  await page.waitForFunction(() => window.bundled);
  assert.deepEqual(await page.evaluate(() => window.bundled),
    { x: 4430086.4140495695, y: 20585396.04870761, zone: 50 });
  step("the package bundled by esbuild into an application runs in Chromium");

  // 2. The converter page from file://, through its form.
  const converter = await browser.newPage();
  converter.on("pageerror", (error) => { throw error; });
  const pageUrl = pathToFileURL(join(process.env.VORQUEN_CONVERTER, "index.html")).href;
  const open = async (query = "") => {
    await converter.goto(pageUrl + query);
    await converter.waitForFunction(() => document.querySelector("#max-offset").placeholder === "4.5");
  };
  await converter.setViewport({ width: 1000, height: 900 });
  await open();

  // Every control as a new page has it, and a case's own settings over it
  // (in this order: a control's choices may follow an earlier one's).
  const DEFAULT_FORM = {
    direction: "forward", zone: "", "without-prefix": false, "max-offset": "", datum: "",
    operation: "", helmert: "", convention: "", outside: false, "height-column": "",
    columns: "", delimiter: "", header: "auto", "keep-names": false, "ignore-names": false, comma: false,
    comments: false, decimals: "", encoding: "utf-8",
  };
  const setForm = (values) => converter.evaluate((v) => {
    for (const [id, value] of Object.entries(v)) {
      const e = document.getElementById(id);
      if (e.type === "checkbox") e.checked = value;
      else e.value = value;
      const select = e.tagName === "SELECT" || e.type === "checkbox";
      e.dispatchEvent(new Event(select ? "change" : "input", { bubbles: true }));
    }
  }, { ...DEFAULT_FORM, ...values });
  const useFile = async (path) => {
    await (await converter.$("#file")).uploadFile(path);
    await converter.waitForFunction((name) =>
      document.querySelector("#status").textContent.startsWith(`${name}: `), {}, basename(path));
  };
  const usePaste = (text) => converter.evaluate((t) => {
    const clear = document.querySelector("#clear-file");
    if (!clear.hidden) clear.click();
    document.querySelector("#text").value = t;
  }, text);
  const convert = async () => {
    await converter.click("#convert");
    await converter.waitForFunction(() =>
      !document.querySelector("#convert").disabled &&
      (document.querySelector("#error").textContent !== "" ||
       !document.querySelector("#results").hidden), { timeout: 120000 });
  };
  const text = (selector) => converter.$eval(selector, (e) => e.textContent);
  const download = async () => Buffer.from(await converter.evaluate(async () => {
    const a = document.querySelector("#download");
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    let s = "";
    for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode(...bytes.subarray(i, i + 32768));
    return btoa(s);
  }), "base64");
  const rows = (table) => converter.$$eval(`#${table} tbody tr`, (r) =>
    r.map((row) => Array.from(row.cells, (c) => c.textContent)));

  // A case: a file (bytes) or a pasted text, the form's settings and the
  // tool's options for the same.  The download must be the tool's output,
  // and the refused lines the lines the tool reports, with its reasons.
  // With `error` (a header whose names refuse the columns) the page says
  // so, as the tool stops there (status 1), and the download is what the
  // tool wrote before it.
  async function check(c) {
    let path = null;
    if (c.file !== undefined) {
      path = join(work, c.name);
      writeFileSync(path, c.file);
    }
    await setForm(c.form || {});
    if (path) await useFile(path);
    else await usePaste(c.paste);
    await convert();
    const expected = path ? tool([...c.args, "--keep-going", path])
      : tool([...c.args, "--keep-going"], Buffer.from(c.paste));
    const error = await text("#error");
    if (c.error) {
      assert.match(error, c.error, c.name);
      assert.equal(expected.status, 1, c.name);
    } else {
      assert.equal(error, "", c.name);
    }
    const got = await download();
    assert.ok(got.equals(expected.stdout),
      `${c.name}: the download differs from the tool's output:\n${got}\n--- the tool's:\n${expected.stdout}`);
    const refused = await rows("refused");
    const messages = expected.stderr.split("\n").filter(Boolean);
    assert.equal(refused.length, messages.length, `${c.name}: ${messages.join("\n")}`);
    const display = path || "<stdin>";
    refused.forEach(([line, , reason], i) => {
      assert.ok(messages[i].startsWith(`vorquen: ${display}:${line}: ${inToolWords(reason)}: `),
        `${c.name}: the tool's\n${messages[i]}\nthe page's\nline ${line}: ${reason}`);
    });
    // The result's lines and the refused lines as the page shows them: the
    // tool's bytes decoded in the encoding chosen for showing.
    const lines = (bytes) => new TextDecoder((c.form || {}).encoding || "utf-8").decode(bytes)
      .split("\n").map((line) => line.replace(/\r$/, ""));
    const shown = lines(expected.stdout);
    const preview = (await rows("preview")).map((row) => row[1]);
    assert.deepEqual(preview, shown.slice(0, preview.length), c.name);
    assert.ok(preview.length === Math.min(200, shown.length - 1) || expected.stdout.length > 65536,
      `${c.name}: ${preview.length} lines shown`);
    // The line the conversion stopped at is not in the result: the input
    // has it.
    const source = c.error ? lines(path ? readFileSync(path) : Buffer.from(c.paste)) : shown;
    for (const [line, lineText] of refused) {
      const cut = lineText.endsWith("…") && !source[line - 1].endsWith("…");
      assert.ok(cut ? source[line - 1].startsWith(lineText.slice(0, -2)) : source[line - 1] === lineText,
        `${c.name}: line ${line} shown as ${lineText}`);
    }
    if (c.error) assert.ok(error.includes(refused.at(-1)[2]), `${c.name}: ${error}`);
    if (c.status) assert.equal(await text("#status"), c.status, c.name);
    if (c.then) await c.then(refused);
    step(`${c.name}: the tool's bytes` + (refused.length ? `, ${refused.length} refused as the tool refuses them` : ""));
  }

  // A survey file as a spreadsheet saves it (a UTF-8 byte-order mark, CRLF
  // line ends, a quoted name) with a comment, a header and a point far
  // outside its zone.
  await check({
    name: "survey.csv",
    file: "\ufeff" + [
      "# control points, Krassovsky 1940",
      "name,lon,lat,height",
      "P1,118.0,40.0,52.31",
      "P2,117.25,39.875,48.02",
      "\"Far, east\",125.0,41.0,10.0",
      "P4,116.5,40.125,61.77",
      "",
    ].join("\r\n"),
    form: { header: "yes", columns: "2,3", zone: "50" },
    args: ["fwd", "--header", "--columns", "2,3", "--zone", "50"],
    status: "3 points converted, 1 line refused",
    then: (refused) => {
      assert.equal(refused[0][0], "5");
      assert.equal(refused[0][2], "longitude 125 lies 8° from the central meridian of zone 50 " +
        "(117° E), beyond the limit of 4.5° (\u201cMax offset\u201d); 125° E is in zone 51");
    },
  });

  const cyrillic = encoded([
    "# Пункты съёмки, Красовский 1940",
    "Пункт;Долгота;Широта;Высота",
    "Точка 1;118,0;40,0;52,3",
    "Точка 2;117,25;39,875;48",
    "Дальняя;125,0;41,0;10",
    "",
  ].join("\r\n"), "CP1251");
  const moscow = "# Пункты\r\nНазвание;Широта;Долгота\r\nМосква;55,755814;37,617635\r\n" +
    "Санкт-Петербург;59,9386;30,3141\r\n";
  const chinese = encoded("名称,经度,纬度\n北京,116.4,39.9\n丂点,117.0,40.0\n", "GBK");
  // 丂 is 0x81 0x40 in GBK: its second byte is '@', as many are ASCII.
  assert.ok(chinese.includes(Buffer.from([0x81, 0x40])));
  await check({
    name: "cp1251.csv", file: cyrillic,
    form: { columns: "2,3", comma: true, zone: "50", encoding: "windows-1251" },
    args: ["fwd", "--header", "--columns", "2,3", "--decimal-comma", "--zone", "50"],
    status: "2 points converted, 1 line refused",
    then: async (refused) => {
      assert.equal((await rows("preview"))[1][1], "Пункт;x;y;Высота");
      assert.equal(refused[0][1], "Дальняя;125,0;41,0;10");
      assert.match(await text("#header-found"), /^Header line \(auto\): the first line/);
    },
  });

  // On a phone's width the page needs no sideways scrolling.
  await converter.setViewport({ width: 360, height: 740 });
  assert.ok(await converter.evaluate(() =>
    document.documentElement.scrollWidth <= window.innerWidth), "wider than a phone");
  await converter.setViewport({ width: 1000, height: 900 });
  step("readable on a phone's width");
  if (process.env.VORQUEN_SCREENSHOT) {
    await converter.screenshot({ path: process.env.VORQUEN_SCREENSHOT, fullPage: true });
  }

  const cases = [
    {
      name: "gbk.csv", file: chinese,
      form: { columns: "2,3", encoding: "gbk" },
      args: ["fwd", "--header", "--columns", "2,3"],
      then: async () => assert.equal((await rows("preview"))[0][1], "名称,x,y"),
    },
    {
      name: "decimal-commas-unchosen.txt", file: "118,5;40,25\n117,5;39,75\n",
      args: ["fwd"], status: "0 points converted, 2 lines refused",
      then: (refused) => assert.match(refused[0][2], /\u201cdecimal commas\u201d reads it/),
    },
    {
      name: "decimal-commas.txt", file: "118,5;40,25\n117,5;39,75\n",
      form: { comma: true }, args: ["fwd", "--decimal-comma"],
      status: "2 points converted, 0 lines refused",
    },
    {
      name: "blanks after the commas", paste: "P1, 118.0, 40.0\nP2, 117.5, 39.5\n",
      form: { columns: "2,3" }, args: ["fwd", "--columns", "2,3"],
      status: "2 points converted, 0 lines refused",
    },
    {
      name: "a single pasted point", paste: "118 40", args: ["fwd"],
      status: "1 point converted, 0 lines refused",
    },
    {
      // Degrees, minutes and seconds read as the tool reads them; the
      // decimal line after them mixes notations in its columns.
      name: "dms.txt", file: "118°30'00\" 40°15'00\"\n118.5 40.25\n", args: ["fwd"],
      status: "1 point converted, 1 line refused",
      then: (refused) => assert.equal(refused[0][1], "118.5 40.25"),
    },
    {
      name: "without-prefix.txt", file: "4430086.4140495695 585396.04870761\n4430086.41 20585396.05\n",
      form: { direction: "inverse", zone: "50", "without-prefix": true },
      args: ["inv", "--zone", "50", "--easting-without-prefix"],
    },
    {
      name: "prefix-missing.txt", file: "4430086.4140495695 585396.04870761\n",
      form: { direction: "inverse", zone: "50" }, args: ["inv", "--zone", "50"],
      then: (refused) => assert.match(refused[0][2], /\u201ceastings without the zone prefix\u201d/),
    },
    {
      name: "wgs84-heights.csv", file: "Moscow;37,617635;55,755814;150\nBeijing;116,4;39,9;50\n",
      form: { datum: "pulkovo-1942", columns: "2,3", "height-column": "4", comma: true },
      args: ["fwd", "--datum", "pulkovo-1942", "--columns", "2,3", "--height-column", "4",
        "--decimal-comma"],
      then: (refused) => assert.match(refused[0][2], /\u201coutside its area of use\u201d applies/),
    },
    {
      name: "helmert.txt", file: "37.617635 55.755814\n",
      form: { datum: "helmert", helmert: "23.57,-140.95,-79.8,0,0.35,0.79,-0.22",
        convention: "coordinate-frame" },
      args: ["fwd", "--helmert", "23.57,-140.95,-79.8,0,0.35,0.79,-0.22", "--convention",
        "coordinate-frame"],
    },
    // Numbers the fast reading does not take, results in exponent form and
    // in plain decimals of every length, numbers that are none.
    ...[[], ["--decimals", "3"]].map((decimals) => ({
      name: `numbers${decimals.length ? "-decimals" : ""}.txt`,
      file: [
        "118.000000000000000000000001 40.0000000000000000000000001",
        "1.18e2 4e1", "+118 +40", "118. .4e2", "118 1e-12", "118 1e-8", "118 -1e-9", "117 0",
        "118 40.000000000000000000000000000000000000000000000000000000000000001e0",
        "1e400 40", "118 1e-400", "118 nan", "118 inf", "118 0x28", "118 4e", "",
      ].join("\n"),
      form: decimals.length ? { decimals: "3" } : {}, args: ["fwd", ...decimals],
    })),
    {
      name: "inverse-numbers.txt",
      file: "0.000001 20500000.0000001\n1e-9 20500000\n4430086.4140495695 20585396.04870761\n",
      form: { direction: "inverse" }, args: ["inv"],
    },
    {
      name: "header-of-numbers.txt", file: "1,2\n118,40\n",
      form: { header: "yes" }, args: ["fwd", "--header"],
      then: (refused) => assert.match(refused[0][2], /\u201cHeader line: yes, even of numbers\u201d/),
    },
    {
      name: "header-of-numbers-forced.txt", file: "1,2\n118,40\n",
      form: { header: "force", "keep-names": true },
      args: ["fwd", "--force-header", "--keep-header-names"],
    },
    {
      name: "hash-lines.csv", file: "#12,118,40\n118,40\n", args: ["fwd"],
      then: (refused) => assert.match(refused[0][2], /\u201c'#' lines are comments\u201d passes/),
    },
    {
      name: "hash-lines-comments.csv", file: "#12,118,40\n118,40\n",
      form: { comments: true }, args: ["fwd", "--comments"],
    },
    {
      name: "bars.txt", file: "a|118|40\nb|122|40\n", form: { delimiter: "|", columns: "2,3" },
      args: ["fwd", "--delimiter", "|", "--columns", "2,3"],
    },
    {
      name: "max-offset.txt", file: "122 40\n", form: { zone: "50", "max-offset": "6" },
      args: ["fwd", "--zone", "50", "--max-offset", "6"],
    },
    // The header's names place the coordinates where no columns are
    // given, as the tool's --header does without --columns.
    ...[["utf-8", moscow], ["windows-1251", encoded(moscow, "CP1251")]].flatMap(([encoding, file]) => [
      {
        name: `moscow-${encoding}.csv`, file, form: { comma: true, encoding },
        args: ["fwd", "--header", "--decimal-comma"],
        status: "2 points converted, 0 lines refused",
        then: async () => {
          assert.equal((await rows("preview"))[1][1], "Название;y;x");
          assert.match(await text("#header-found"), /Coordinate columns: 3,2, by the header's names$/);
        },
      },
      {
        name: `moscow-${encoding}-columns.csv`, file, form: { comma: true, columns: "2,3", encoding },
        args: ["fwd", "--header", "--decimal-comma", "--columns", "2,3"],
        status: "Stopped at line 2: the download holds the lines before it",
        error: new RegExp("^Line 2, the header line: \u201cCoordinate columns\u201d 2,3 reads the " +
          "longitude from field 2 and the latitude from field 3, but the header names field 2 " +
          "\"Широта\" \\(" + (encoding === "utf-8" ? "" : "cp1251 bytes D8 E8 F0 EE F2 E0, ") +
          "a latitude\\) and field 3 \"Долгота\" .*\u201cignore the header's names\u201d reads " +
          "\u201cCoordinate columns\u201d 2,3 all the same\\); nothing after it converted$"),
      },
      {
        name: `moscow-${encoding}-ignored.csv`, file,
        form: { comma: true, columns: "2,3", "ignore-names": true, encoding },
        args: ["fwd", "--header", "--decimal-comma", "--columns", "2,3", "--ignore-header-names"],
      },
    ]),
    {
      name: "gps-export.csv",
      file: "lat,lon,ele,time,name\n55.755814,37.617635,156.2,2024-05-01T09:00:00Z,Moscow\n" +
        "39.9,116.4,44.5,2024-05-02T09:00:00Z,Beijing\n",
      form: { datum: "pulkovo-1942", "height-column": "3" },
      args: ["fwd", "--header", "--datum", "pulkovo-1942", "--height-column", "3"],
      status: "1 point converted, 1 line refused",
      then: async () => assert.equal((await rows("preview"))[0][1], "y,x,ele,time,name"),
    },
    {
      name: "name-lat-lon", paste: "name,lat,lon\nP1,40.0,118.0\n", args: ["fwd", "--header"],
      status: "1 point converted, 0 lines refused",
    },
    // Auto reads the fields the names place: here field 1 has a digit.
    {
      name: "gps-log.csv", file: "time (UTC+3),lat,lon\n09:00:00,55.755814,37.617635\n",
      args: ["fwd", "--header"], status: "1 point converted, 0 lines refused",
    },
    {
      name: "inverse-y-x.csv", file: "Y;X\n20585396.04870761;4430086.4140495695\n",
      form: { direction: "inverse" }, args: ["inv", "--header"],
      status: "1 point converted, 0 lines refused",
    },
    {
      name: "inverse of longitudes", paste: "lon;lat\n118;40\n", form: { direction: "inverse" },
      args: ["inv", "--header"],
      error: /which \u201cDirection: longitude, latitude \u2192 x \(northing\), y \(easting\)\u201d reads; \u201cDirection: x \(northing\), y \(easting\) \u2192 longitude, latitude\u201d reads the northing x/,
    },
    {
      name: "names-nothing.csv", file: "code,px,py\nP1,118,40\n", form: { columns: "2,3" },
      args: ["fwd", "--header", "--columns", "2,3"], status: "1 point converted, 0 lines refused",
    },
    {
      name: "a point alone", paste: "55.75,37.61\n", args: ["fwd"],
      status: "1 point converted, 0 lines refused",
      then: async () => assert.match(await text("#header-found"), /none, the first line of text is data/),
    },
  ];
  for (const c of cases) await check(c);

  // Errors: said in the words of the page's controls, with nothing left
  // waiting on "Converting…".
  const stopped = async () => {
    assert.equal(await text("#status"), "");
    assert.ok(await converter.$eval("#results", (e) => e.hidden));
    assert.ok(await converter.$eval("#progress", (e) => e.hidden));
  };
  await setForm({ datum: "beijing-1954" });
  await usePaste("116.4 39.9\n");
  await convert();
  const beijing = tool(["fwd", "--datum", "beijing-1954"], "116.4 39.9\n");
  assert.equal(beijing.status, 2);
  const beijingError = await text("#error");
  assert.match(beijingError, /^Beijing 1954 has no default operation .* name one with \u201cDatum operation\u201d/);
  assert.equal(`vorquen: ${inToolWords(beijingError)} (try 'vorquen --help')\n`, beijing.stderr);
  await stopped();
  step("Beijing 1954 without an operation: the tool's error, naming the page's controls");

  const utf16 = join(work, "unicode.txt");
  writeFileSync(utf16, Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from("118 40\n", "utf16le")]));
  await setForm({});
  await useFile(utf16);
  await convert();
  assert.equal(`vorquen: ${utf16}${(await text("#error")).slice("unicode.txt".length)}\n`,
    tool(["fwd", utf16]).stderr);
  await stopped();
  await setForm({ columns: "2,2" });
  await convert();
  assert.match(await text("#error"), /^Coordinate columns: /);
  step("a UTF-16 file and a wrong form refused with a message that says why");

  // The streaming: chunks of 97 bytes and the result folded into its Blob
  // every thousand bytes, over files whose lines, comments, header and
  // long lines fall across every boundary.
  await open("?chunk=97&fold=1000");
  const long = (c) => c.repeat(70000);
  const blanks = ["\ufeff"];
  for (let i = 0; i < 40; ++i) blanks.push(`# comment ${i}\n`);
  blanks.push("\n  \t \r\n", "lon lat\r\n");
  for (let i = 0; i < 3000; ++i) {
    blanks.push(`${(114 + (i % 600) / 100).toFixed(2)} ${(40 + (i % 100) / 10).toFixed(1)}` +
      (i % 3 ? "\n" : "\r\n"));
    if (i === 1000) blanks.push(long("x") + "\n", "#" + long("c") + "\n", long(" ") + "\n");
  }
  blanks.push("116 40");  // no line end
  const preamble = [];
  for (let i = 0; i < 20; ++i) preamble.push(`# строка ${i}`);
  preamble.push("Пункт;Долгота;Широта");
  for (let i = 0; i < 2000; ++i) preamble.push(`Точка ${i};${114 + i % 6},5;${40 + i % 9},25`);
  for (const c of [
    { name: "chunked-blanks.txt", file: blanks.join(""), args: ["fwd", "--header"],
      status: "3001 points converted, 1 line refused", watch: true },
    { name: "chunked-cp1251.csv", file: encoded(preamble.join("\r\n") + "\r\n", "CP1251"),
      form: { header: "yes", columns: "2,3", comma: true, encoding: "windows-1251" },
      args: ["fwd", "--header", "--columns", "2,3", "--decimal-comma"] },
    // A header whose names refuse the columns after a preamble of 20
    // chunks: the download is the preamble.
    { name: "chunked-refused.csv",
      file: encoded(preamble.join("\r\n").replace("Долгота;Широта", "Широта;Долгота") + "\r\n", "CP1251"),
      form: { columns: "2,3", comma: true, encoding: "windows-1251" },
      args: ["fwd", "--header", "--columns", "2,3", "--decimal-comma"],
      status: "Stopped at line 21: the download holds the lines before it",
      error: /^Line 21, the header line: \u201cCoordinate columns\u201d 2,3 reads/ },
    { name: "chunked-nothing.txt", file: "\n\n# a\n\n   \n", args: ["fwd"],
      status: "0 points converted, 0 lines refused" },
  ]) {
    // A report for each hundredth of the file converted: chunks of 97
    // bytes give one for each hundredth outside the long lines, where the
    // tool's own chunks (half a megabyte) would give none.
    await converter.evaluate(() => {
      window.reports = new Set();
      new MutationObserver(() => window.reports.add(document.querySelector("#status").textContent))
        .observe(document.querySelector("#status"), { childList: true, characterData: true, subtree: true });
    });
    await check(c);
    const reports = await converter.evaluate(() => [...window.reports].filter((t) => t.startsWith("Converting… ")));
    if (c.watch) assert.ok(reports.length >= 10, reports.join("\n"));
  }

  // A million lines.  Stopped on the way (in chunks of 97 bytes it takes
  // long enough), nothing is left waiting and the next conversion runs.
  const big = join(work, "million.txt");
  const lines = [];
  for (let i = 0; i < 1000000; ++i) {
    lines.push(`${(114 + (i % 6000) / 1000).toFixed(3)} ${(40 + (i % 1000) / 100).toFixed(2)}`);
  }
  writeFileSync(big, lines.join("\n") + "\n");
  await setForm({});
  await useFile(big);
  await converter.click("#convert");
  await converter.waitForFunction(() => /^Converting… \d+/.test(document.querySelector("#status").textContent));
  await converter.click("#stop");
  assert.equal(await text("#status"), "Stopped");
  assert.ok(await converter.$eval("#convert", (e) => !e.disabled));
  assert.ok(await converter.$eval("#results", (e) => e.hidden));
  await check({ name: "after stopping", paste: "118 40\n", args: ["fwd"] });

  // The million lines in the worker, the progress bar moving.
  await open();
  await setForm({});
  await useFile(big);
  // Every status the page shows on the way, recorded as it changes.
  await converter.evaluate(() => {
    window.statuses = [];
    new MutationObserver(() => window.statuses.push(document.querySelector("#status").textContent))
      .observe(document.querySelector("#status"), { childList: true, characterData: true, subtree: true });
  });
  await convert();
  assert.equal(await text("#error"), "");
  const statuses = await converter.evaluate(() => window.statuses);
  const size = readFileSync(big).length;
  assert.ok(statuses.some((t) => t.match(/^Converting… (\d+) of (\d+) bytes$/)?.[2] === String(size) &&
    t !== `Converting… ${size} of ${size} bytes`), statuses.join("\n"));
  assert.equal(statuses.at(-1), "1000000 points converted, 0 lines refused");
  assert.ok((await download()).equals(tool(["fwd", big]).stdout));
  step("a million lines in the worker, the progress bar moving on the way, the tool's bytes");
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
