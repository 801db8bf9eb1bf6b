// In the system's Chromium (headless, driven by puppeteer-core):
//   1. the stored tables through the npm package inside the browser's
//      WebAssembly engine: 0 differing bits; and the package bundled into
//      an application by esbuild, as a web application's build bundles it;
//   2. the converter page opened from file://, used as a new user would:
//      a sample file chosen through the file input and converted, its
//      output byte for byte the native tool's, a refused line shown with
//      its reason; a pasted text with decimal commas; a file that is not
//      text; a file of a million lines, converted in the worker with the
//      progress bar moving.
// VORQUEN_SCREENSHOT=FILE saves a picture of the page after the sample.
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

// The native tool's output; exit status 1 (bad lines reported and passed
// through) included.
function tool(args, input) {
  try {
    return execFileSync(process.env.VORQUEN_TOOL, args,
      { input, stdio: [input === undefined ? "ignore" : "pipe", "pipe", "ignore"] }).toString();
  } catch (error) {
    if (error.status !== 1) throw error;
    return error.stdout.toString();
  }
}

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

  // 2. The converter page from file://.
  const converter = await browser.newPage();
  converter.on("pageerror", (error) => { throw error; });
  await converter.setViewport({ width: 1000, height: 900 });
  await converter.goto(pathToFileURL(join(process.env.VORQUEN_CONVERTER, "index.html")).href);
  await converter.waitForFunction(() => document.querySelector("#operation").options.length > 10);

  const convert = async () => {
    await converter.click("#convert");
    await converter.waitForFunction(() =>
      !document.querySelector("#convert").disabled &&
      (document.querySelector("#error").textContent !== "" ||
       !document.querySelector("#results").hidden));
  };
  const output = () => converter.evaluate(async () => {
    const a = document.querySelector("#download");
    // Decoded keeping a byte-order mark, which Response.text() drops.
    const bytes = await (await fetch(a.href)).arrayBuffer();
    return new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes);
  });
  const choose = async (path) => {
    const input = await converter.$("#file");
    await input.uploadFile(path);
    await converter.waitForFunction((name) =>
      document.querySelector("#status").textContent.startsWith(`${name}: `), {}, basename(path));
  };

  // A survey file as a spreadsheet saves it (a UTF-8 byte-order mark,
  // CRLF line ends, a quoted name) with a comment, a header and a point far
  // outside its zone, converted as the tool converts it.
  const sample = join(work, "survey.csv");
  writeFileSync(sample, "\ufeff" + [
    "# control points, Krassovsky 1940",
    "name,lon,lat,height",
    "P1,118.0,40.0,52.31",
    "P2,117.25,39.875,48.02",
    "\"Far, east\",125.0,41.0,10.0",
    "P4,116.5,40.125,61.77",
    "",
  ].join("\r\n"));
  await choose(sample);
  await converter.select("#header", "yes");
  await converter.$eval("#columns", (e) => { e.value = ""; });
  await converter.type("#columns", "2,3");
  await converter.$eval("#zone", (e) => { e.value = ""; });
  await converter.type("#zone", "50");
  await convert();
  assert.equal(await output(),
    tool(["fwd", "--keep-going", "--header", "--columns", "2,3", "--zone", "50", sample]));
  const refused = await converter.$$eval("#refused tbody tr", (rows) =>
    rows.map((r) => Array.from(r.cells, (c) => c.textContent)));
  assert.equal(refused.length, 1);
  assert.equal(refused[0][0], "5");
  assert.match(refused[0][2], /^longitude 125 lies 8° from the central meridian of zone 50/);
  step("sample file through the page: the native tool's bytes, the refused line with its reason");

  // On a phone's width the page needs no sideways scrolling.
  await converter.setViewport({ width: 360, height: 740 });
  assert.ok(await converter.evaluate(() =>
    document.documentElement.scrollWidth <= window.innerWidth), "wider than a phone");
  await converter.setViewport({ width: 1000, height: 900 });
  step("readable on a phone's width");
  if (process.env.VORQUEN_SCREENSHOT) {
    await converter.screenshot({ path: process.env.VORQUEN_SCREENSHOT, fullPage: true });
  }

  // Pasted text with decimal commas, semicolon-separated, WGS 84 in.
  await converter.evaluate(() => { document.querySelector("#file").value = ""; });
  await converter.$eval("#text", (e) => { e.value = ""; });
  await converter.type("#text", "Moscow;37,617635;55,755814\nBeijing;116,4;39,9\n");
  await converter.select("#header", "auto");
  await converter.$eval("#zone", (e) => { e.value = ""; });
  await converter.click("#comma");
  await converter.select("#datum", "pulkovo-1942");
  await convert();
  const pasted = await output();
  assert.equal(pasted, tool(["fwd", "--keep-going", "--decimal-comma", "--columns", "2,3",
    "--datum", "pulkovo-1942"], "Moscow;37,617635;55,755814\nBeijing;116,4;39,9\n"));
  const reasons = await converter.$$eval("#refused tbody tr td:last-child", (c) => c.map((x) => x.textContent));
  assert.match(reasons[0], /^datum step: 116\.4, 39\.9 lies outside the area of use of EPSG:5044/);
  step("pasted text with decimal commas and the datum step, Beijing refused by the step");

  // A file that is not text.
  const binary = join(work, "photo.jpg");
  writeFileSync(binary, Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 0x4a, 0x46]));
  await choose(binary);
  await convert();
  assert.match(await converter.$eval("#error", (e) => e.textContent), /not text/);
  const utf16 = join(work, "unicode.txt");
  writeFileSync(utf16, Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from("118 40\n", "utf16le")]));
  await (await converter.$("#file")).uploadFile(utf16);
  await converter.waitForFunction(() => /UTF-16 text/.test(document.querySelector("#error").textContent));
  step("files that are not UTF-8 text are refused with a message that says what they are");

  // A million lines in the worker, the progress bar moving.
  const big = join(work, "million.txt");
  const lines = [];
  for (let i = 0; i < 1000000; ++i) {
    lines.push(`${(114 + (i % 6000) / 1000).toFixed(3)} ${(40 + (i % 1000) / 100).toFixed(2)}`);
  }
  writeFileSync(big, lines.join("\n") + "\n");
  await converter.click("#comma");
  await converter.select("#datum", "");
  await converter.$eval("#columns", (e) => { e.value = "1,2"; });
  await choose(big);
  // Every status the page shows on the way, recorded as it changes.
  await converter.evaluate(() => {
    window.statuses = [];
    new MutationObserver(() => window.statuses.push(document.querySelector("#status").textContent))
      .observe(document.querySelector("#status"), { childList: true, characterData: true, subtree: true });
  });
  await converter.click("#convert");
  await converter.waitForFunction(() => !document.querySelector("#convert").disabled,
    { timeout: 120000 });
  assert.equal(await converter.$eval("#error", (e) => e.textContent), "");
  const statuses = await converter.evaluate(() => window.statuses);
  assert.ok(statuses.some((t) => /^Reading… \d+ of 1000000 lines$/.test(t)), statuses.join("\n"));
  assert.ok(statuses.some((t) => /^Converting… \d+ of 1000000 points$/.test(t)), statuses.join("\n"));
  assert.equal(statuses.at(-1), "1000000 points converted, 0 lines refused");
  step("a million lines in the worker, the progress bar moving on the way");
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
