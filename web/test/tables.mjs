// The stored tables of expected outputs (tests/data/points.txt and
// tests/data/datum_points.txt, every number as the hexadecimal bits of its
// double) through the package, under Node and inside a browser: the count
// of outputs checked and of those that differ by any bit, with the first.

function bitsOf(v) {
  return new BigUint64Array(Float64Array.of(v).buffer)[0];
}

function fromBits(hex) {
  return new Float64Array(BigUint64Array.of(BigInt(`0x${hex}`)).buffer)[0];
}

export function checkTables(vq, pointsText, datumText) {
  let checked = 0, differing = 0, first = null;
  const compare = (row, got, want) => {
    ++checked;
    if (bitsOf(got) === BigInt(`0x${want}`)) return;
    ++differing;
    first = first || `${row}: ${got} instead of ${fromBits(want)}`;
  };
  // F/f: vLBToXY, I/i: vXYToLB, in the row's zone.
  for (const row of pointsText.split("\n")) {
    const f = row.trim().split(/\s+/);
    if (f.length !== 6) continue;
    const forward = f[0] === "F" || f[0] === "f";
    const r = forward
      ? vq.lbToXy(Number(f[1]), fromBits(f[2]), fromBits(f[3]))
      : vq.xyToLb(Number(f[1]), fromBits(f[2]), fromBits(f[3]));
    const [a, b] = forward ? [r.x, r.y] : [r.lon, r.lat];
    compare(row, a, f[4]);
    compare(row, b, f[5]);
  }
  // W/w: from WGS 84 with heights / without (height 0 in), D/d: to WGS 84.
  for (const row of datumText.split("\n")) {
    const f = row.trim().split(/\s+/);
    if (f.length !== 8) continue;
    const withHeight = f[0] === "W" || f[0] === "D";
    const toWgs84 = f[0] === "D" || f[0] === "d";
    const options = { operation: Number(f[1]), outside_area: true };
    if (withHeight) options.height = fromBits(f[4]);
    const r = (toWgs84 ? vq.toWgs84 : vq.fromWgs84)(fromBits(f[2]), fromBits(f[3]), options);
    compare(row, r.lon, f[5]);
    compare(row, r.lat, f[6]);
    if (withHeight) compare(row, r.height, f[7]);
  }
  return { checked, differing, first };
}
