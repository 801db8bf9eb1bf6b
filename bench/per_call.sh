#!/usr/bin/env bash
# Runs the per-call benchmark (Vorquen, PROJ tmerc and +approx, GeographicLib
# TransverseMercator and TransverseMercatorExact, the sincos+sqrt floor, all
# on the same million points in one run) and prints each peer's time per
# point as a ratio to Vorquen's, and Vorquen's as a multiple of the floor.
#   bench/per_call.sh [build-dir]     (build-dir: found as docs/benchmarks.md says)
set -euo pipefail
START=$PWD
cd "$(dirname "$0")/.."
source bench/common.sh
measured
BUILD=$(build_dir "${1:-}")
cmake --build "$BUILD" --target vorquen-bench > /dev/null
JSON=$(mktemp)
trap 'rm -f "$JSON"' EXIT
"$BUILD/bin/vorquen-bench" --benchmark_min_time=1 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json > "$JSON"
python3 - "$JSON" <<'PY'
import json, sys
ns = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ns[b["run_name"]] = 1e9 / b["items_per_second"]
floor = ns["Floor_SincosSqrt"]
vector_floor = ns.get("Floor_Vector")
for direction in ("Forward", "Inverse"):
    ours = ns[f"Vorquen_{direction}"]
    print(f"\n{direction}: Vorquen {ours:.1f} ns per point, "
          f"{ours / floor:.2f}x the floor ({floor:.1f} ns: one sincos, one sqrt)")
    batch = ns[f"VorquenBatch_{direction}"]
    if vector_floor:
        print(f"  batch {batch:.1f} ns per point, {batch / vector_floor:.2f}x the "
              f"vector floor ({vector_floor:.2f} ns: libmvec sin, cos, sqrt, div)")
    for name, t in sorted(ns.items(), key=lambda kv: kv[1]):
        if name.endswith(direction) and not name.startswith("Vorquen"):
            print(f"  {name:48} {t:8.1f} ns   {t / ours:5.1f}x Vorquen's time, "
                  f"{t / batch:5.1f}x the batch's")
PY
