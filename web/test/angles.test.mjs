// The shared table of angles (tests/data/angle_cases.json), which the
// rules' test and Python's read too: each text read by parseAngle to the
// table's bits or refused in its words, each angle written by formatAngle
// as the table's exact rounding has it.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const vq = await import(pathToFileURL(join(process.env.VORQUEN_PACKAGE, "index.js")));
const TABLE = JSON.parse(readFileSync(join(process.env.VORQUEN_DATA, "angle_cases.json"), "utf8"));
const NAMES = { decimal_comma: "decimal_comma: true", triplets: "triplets: true" };

function optionsOf(c) {
  return {
    axis: c.axis ?? null,
    triplets: c.packed === "triplets",
    ddmmss: c.packed === "dd.mmss",
    decimal_comma: c.decimal_comma ?? false,
  };
}

// The bits of a double, to compare -0 and 0 apart.
const bits = (v) => new BigUint64Array(new Float64Array([v]).buffer)[0];

test("the angles' cases every surface runs", () => {
  for (const c of TABLE.cases) {
    const label = JSON.stringify(c.text);
    if (c.refused) {
      const words = c.refused.replace(/\{(\w+)\}/g, (_, name) => NAMES[name]);
      assert.throws(() => vq.parseAngle(c.text, optionsOf(c)), (error) => {
        assert.equal(error.name, "RangeError", label);
        assert.ok(error.message.startsWith("parseAngle(): "), `${label}: ${error.message}`);
        assert.ok(error.message.endsWith(`: ${words}`), `${label}: ${error.message}`);
        return true;
      }, label);
    } else {
      assert.equal(bits(vq.parseAngle(c.text, optionsOf(c))), bits(Number(c.value)), label);
    }
  }
  for (const c of TABLE.formats) {
    assert.equal(vq.formatAngle(Number(c.degrees), { axis: c.axis ?? null, decimals: c.decimals }),
      c.text, c.degrees);
  }
});

test("arrays in, arrays out; the element named", () => {
  const got = vq.parseAngle(["55°45′N", "37:37"], { axis: "lat" });
  assert.ok(got instanceof Float64Array);
  assert.deepEqual([...got], [vq.parseAngle("55°45′N"), vq.parseAngle("37:37")]);
  assert.throws(() => vq.parseAngle(["55°N", "37°E"], { axis: "lat" }),
    /^RangeError: parseAngle\(\): element 1 '37°E': E at character 4/);
  assert.throws(() => vq.parseAngle([55.5]), /^TypeError: parseAngle\(\): element 0 must be a string/);
  assert.deepEqual(vq.formatAngle(new Float64Array([37.5, -1.25]), { axis: "lon", decimals: 0 }),
    ["37°30′00″E", "1°15′00″W"]);
  assert.throws(() => vq.formatAngle([1, NaN]), /element 1: angle nan is not finite/);
  assert.throws(() => vq.formatAngle(1, { decimals: 10 }), /decimals must be an integer from 0 to 9/);
});
