// The shared table of refusals (tests/data/refusal_cases.json), which the
// rules' and the tool's tests, Python's and SQL's read too: each case's
// point refused by forward() or inverse() with errcheck, the RangeError
// ending in the table's words with the options as the package spells them.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const vq = await import(pathToFileURL(join(process.env.VORQUEN_PACKAGE, "index.js")));
const TABLE = JSON.parse(readFileSync(join(process.env.VORQUEN_DATA, "refusal_cases.json"), "utf8"));

// The options' names in the package's messages.
const NAMES = {
  max_offset: "max_offset", easting_without_prefix: "easting_without_prefix: true", zone: "zone",
  outside_area: "outside_area: true", datum: "datum", operation: "operation", helmert: "helmert",
  height: "height",
};
const OPTIONS = ["zone", "max_offset", "easting_without_prefix", "datum", "operation", "height"];

test("the refusals' cases every surface runs", () => {
  for (const c of TABLE.cases) {
    const fn = c.direction === "fwd" ? "forward" : "inverse";
    const options = { errcheck: true };
    for (const k of OPTIONS.filter((k) => k in c)) options[k] = c[k];
    const words = c.message.replace(/\{(\w+)\}/g, (_, name) => NAMES[name]);
    const label = `${fn}(${c.point.join(", ")}, ${JSON.stringify(options)})`;
    // "forward(): point 0 (lon=118, lat=40) in zone 20: <words>", or for
    // the options "forward(): <words>".
    assert.throws(() => vq[fn](c.point[0], c.point[1], options), (error) => {
      assert.equal(error.name, "RangeError", label);
      assert.ok(error.message.startsWith(`${fn}(): `), `${label}: ${error.message}`);
      assert.ok(error.message.endsWith(`: ${words}`), `${label}: ${error.message}`);
      return true;
    }, label);
  }
  assert.ok(TABLE.cases.length >= 15);
});
