#!/usr/bin/env bash
# Times `vorquen fwd --datum pulkovo-1942` (WGS 84 to Pulkovo 1942 zone 20
# by EPSG:5044) against PROJ's cs2cs from EPSG:4326 to EPSG:28420 on the
# same 1 000 000 points of zone 20 (114..120 E, 42..62 N), in one hyperfine
# run, and prints each as a ratio to vorquen on one thread and to the text
# floor (bench/text_floor.cpp: the two numbers of each line read and
# written back, no conversion; the ratios are this machine's); then the datum
# step over arrays (vBatchFromWgs84) against PROJ's pipeline through
# proj_trans_generic (bench/datum_batch.cpp).
#
#   bench/datum.sh [build-dir]        (N=points RUNS=runs; build-dir:
#                                      found as docs/benchmarks.md says)
set -euo pipefail
START=$PWD
cd "$(dirname "$0")/.."
source bench/common.sh
measured
BUILD=$(build_dir "${1:-}")
VQ=$BUILD/bin/vorquen
FLOOR=$BUILD/bin/vorquen-text-floor
N=${N:-1000000}
RUNS=${RUNS:-5}
cmake --build "$BUILD" --target vorquen-text-floor > /dev/null
require "$VQ" "$FLOOR" cs2cs hyperfine python3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Longitude latitude for vorquen; latitude longitude, EPSG:4326's axis
# order, for cs2cs.
awk -v n="$N" 'BEGIN { srand(20261215);
  for (i = 0; i < n; i++) printf "%.10f %.10f\n", 114 + 6 * rand(), 42 + 20 * rand() }' \
  > "$WORK/lonlat.txt"
awk '{ print $2, $1 }' "$WORK/lonlat.txt" > "$WORK/latlon.txt"
hyperfine -N --warmup 1 --runs "$RUNS" --output null --export-json "$WORK/datum.json" \
  -n "vorquen fwd --datum, 1 thread" "$VQ fwd --threads 1 --datum pulkovo-1942 --zone 50 $WORK/lonlat.txt" \
  -n "vorquen fwd --datum, all cores" "$VQ fwd --datum pulkovo-1942 --zone 50 $WORK/lonlat.txt" \
  -n "text floor" "$FLOOR $WORK/lonlat.txt" \
  -n "cs2cs EPSG:4326 EPSG:28420" "cs2cs EPSG:4326 EPSG:28420 $WORK/latlon.txt"
python3 - "$WORK/datum.json" "$N" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
n = int(sys.argv[2])
one = results[0]["mean"]
floor = next(r["mean"] for r in results if r["command"] == "text floor")
print(f"\n{'command':34}{'seconds':>9}{'ns/point':>10}{'vs 1 thread':>13}{'vs text floor':>15}")
for r in results:
    t = r["mean"]
    print(f"{r['command']:34}{t:9.3f}{t / n * 1e9:10.0f}{t / one:12.1f}x{t / floor:14.1f}x")
PY

cmake --build "$BUILD" --target vorquen-datum-bench > /dev/null
"$BUILD/bin/vorquen-datum-bench" --benchmark_min_time=1 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json > "$WORK/batch.json"
python3 - "$WORK/batch.json" <<'PY'
import json, sys
ns = {b["run_name"]: 1e9 / b["items_per_second"]
      for b in json.load(open(sys.argv[1]))["benchmarks"]
      if b.get("aggregate_name") == "median"}
ours, proj = ns["VorquenDatum_FromWgs84"], ns["ProjPipeline_FromWgs84"]
print(f"\narrays: vBatchFromWgs84 {ours:.0f} ns per point, PROJ's pipeline "
      f"(proj_trans_generic) {proj:.0f} ns: {proj / ours:.1f}x")
PY
