// The npm package under Node against proj4js on the same 1 000 000 random
// points of zone 50 (|L - 117| <= 3 deg, |B| <= 84 deg) over
// Float64Arrays, in one run: ns per point as JSON (bench/web.sh runs it
// beside the native kernels and prints the ratios).  proj4js converts
// point by point (it has no array interface), with the PROJ string of
// Pulkovo 1942 zone 20 without its datum shift.
//   node bench/web.mjs PACKAGE-DIR HARNESS-DIR
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, harness] = process.argv.slice(2);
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
console.log(JSON.stringify({
  node: process.version,
  lbToXy: time(() => vq.lbToXy(50, lon, lat)),
  // Into arrays that exist, as the native batch benchmark writes.
  lbToXyOut: time(() => vq.lbToXy(50, lon, lat, { out: [x, y] })),
  forward: time(() => vq.forward(lon, lat, { zone: 50 })),
  proj4js: time(() => {
    for (let i = 0; i < N; ++i) {
      const p = tmerc.forward([lon[i], lat[i]]);
      x[i] = p[0];
      y[i] = p[1];
    }
  }),
}));
