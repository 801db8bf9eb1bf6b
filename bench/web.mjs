// The npm package under Node against proj4js on the same 1 000 000 random
// points of zone 50 (|L - 117| <= 3 deg, |B| <= 84 deg) over
// Float64Arrays, in one run: ns per point and ratios.  proj4js converts
// point by point (it has no array interface), with the PROJ string of
// Pulkovo 1942 zone 20 without its datum shift.
//   node bench/web.mjs PACKAGE-DIR HARNESS-DIR [NATIVE-NS]
// NATIVE-NS: the native batch library's ns per point, for the last ratio.
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, harness, native] = process.argv.slice(2);
const vq = await import(pathToFileURL(resolve(packageDir, "index.js")).href);
const proj4 = createRequire(join(resolve(harness), "node_modules", "_"))("proj4");

const N = 1_000_000;
// mulberry32: 32-bit integer steps (Math.imul), exact in JavaScript.
let seed = 20261215;
const random = () => {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
};
const lon = new Float64Array(N), lat = new Float64Array(N);
for (let i = 0; i < N; ++i) {
  lon[i] = 114 + 6 * random();
  lat[i] = -84 + 168 * random();
}

// The best of five runs, ns per point, after two untimed ones: V8 runs a
// WebAssembly function first as its baseline compiler translated it, and
// only later as its optimizing compiler did (in the background, while the
// first calls run): the first million points take about twice as long.
function time(run) {
  run();
  run();
  let best = Infinity;
  for (let k = 0; k < 5; ++k) {
    const start = process.hrtime.bigint();
    run();
    best = Math.min(best, Number(process.hrtime.bigint() - start) / N);
  }
  return best;
}

const tmerc = proj4("+proj=longlat +ellps=krass +no_defs",
  "+proj=tmerc +ellps=krass +lon_0=117 +x_0=20500000 +units=m +no_defs");
const x = new Float64Array(N), y = new Float64Array(N);
const rows = [
  ["vorquen lbToXy(50, ...) (the batch path)", time(() => vq.lbToXy(50, lon, lat))],
  ["vorquen forward(..., { zone: 50 }) (zone rules)", time(() => vq.forward(lon, lat, { zone: 50 }))],
  ["proj4js forward, point by point", time(() => {
    for (let i = 0; i < N; ++i) {
      const p = tmerc.forward([lon[i], lat[i]]);
      x[i] = p[0];
      y[i] = p[1];
    }
  })],
];
console.log(`Node ${process.version}, 1 000 000 points`);
for (const [name, ns] of rows) console.log(`${name.padEnd(50)}${ns.toFixed(1).padStart(9)} ns`);
console.log(`${"proj4js / lbToXy".padEnd(50)}${(rows[2][1] / rows[0][1]).toFixed(2).padStart(9)}x`);
console.log(`${"proj4js / forward".padEnd(50)}${(rows[2][1] / rows[1][1]).toFixed(2).padStart(9)}x`);
if (native) {
  console.log(`${"native vBatchLBToXY".padEnd(50)}${Number(native).toFixed(1).padStart(9)} ns`);
  console.log(`${"WebAssembly lbToXy / native batch".padEnd(50)}${(rows[0][1] / native).toFixed(2).padStart(9)}x`);
}
