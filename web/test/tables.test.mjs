// The stored tables through the npm package under Node: 0 differing bits.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

import { checkTables } from "./tables.mjs";

const vq = await import(pathToFileURL(join(process.env.VORQUEN_PACKAGE, "index.js")));
const data = process.env.VORQUEN_DATA;

test("the stored tables give the native bits, through the SIMD kernel", () => {
  assert.equal(vq.batchKernel(), "simd128");
  const r = checkTables(vq, readFileSync(join(data, "points.txt"), "utf8"),
    readFileSync(join(data, "datum_points.txt"), "utf8"));
  assert.ok(r.checked > 9000, `only ${r.checked} outputs checked`);
  assert.equal(r.differing, 0, r.first);
});
