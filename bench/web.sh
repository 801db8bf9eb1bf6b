#!/usr/bin/env bash
# The WebAssembly package under Node against proj4js, and its batch path
# against each native batch kernel this processor runs, on the same
# points (bench/web.mjs, bench/kernels.cpp).  The machine's speed drifts
# by a fifth between runs, so the two sides take turns, ROUNDS times
# (default 5), and each figure is its best round: ratios of figures from
# different moments would measure the drift.
#   bench/web.sh [build-dir]        (build-dir: found as docs/benchmarks.md
#                                    says; one with VORQUEN_BUILD_WEB)
set -euo pipefail
START=$PWD
cd "$(dirname "$0")/.."
source bench/common.sh
measured
BUILD=$(build_dir "${1:-}")
ROUNDS=${ROUNDS:-5}
require node python3 "$BUILD/bin/vorquen-kernel-bench"
test -d "$BUILD/web/harness/node_modules/proj4" ||
  npm ci --no-audit --no-fund --prefix "$BUILD/web/harness" > /dev/null
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
for round in $(seq "$ROUNDS"); do
  "$BUILD/bin/vorquen-kernel-bench" --benchmark_filter='_Forward$' \
    --benchmark_format=json > "$OUT/native$round.json"
  node bench/web.mjs "$BUILD/web/package" "$BUILD/web/harness" > "$OUT/web$round.json"
done
python3 - "$OUT" "$ROUNDS" <<'PY'
import json, sys
out, rounds = sys.argv[1], int(sys.argv[2])
web, native = {}, {}
for r in range(1, rounds + 1):
    w = json.load(open(f"{out}/web{r}.json"))
    node = w.pop("node")
    for k, v in w.items():
        web[k] = min(web.get(k, v), v)
    for b in json.load(open(f"{out}/native{r}.json"))["benchmarks"]:
        kernel = b["name"].split("_")[1]
        ns = 1e9 / b["items_per_second"]
        native[kernel] = min(native.get(kernel, ns), ns)
print(f"Node {node}, 1 000 000 points, best of {rounds} rounds")
row = lambda name, value, unit: print(f"{name:50}{value:9.1f}{unit}")
row("vorquen lbToXy(50, ...) (the batch path)", web["lbToXy"], " ns")
row("  the same into arrays that exist ({ out })", web["lbToXyOut"], " ns")
row("vorquen forward(..., { zone: 50 }) (zone rules)", web["forward"], " ns")
row("proj4js forward, point by point", web["proj4js"], " ns")
row("proj4js / lbToXy", web["proj4js"] / web["lbToXy"], "x")
row("proj4js / forward", web["proj4js"] / web["forward"], "x")
# Both sides write into arrays that exist.
for kernel, ns in native.items():
    row(f"native batch, {kernel} kernel", ns, " ns")
    row(f"WebAssembly lbToXy {{ out }} / native {kernel}", web["lbToXyOut"] / ns, "x")
PY
