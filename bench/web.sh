#!/usr/bin/env bash
# The WebAssembly package under Node against proj4js, and its batch path
# against the native batch library, side by side in one run
# (bench/web.mjs; the native figure from bench/per_call.cpp's
# VorquenBatch_Forward on points of the same zone).
#   bench/web.sh [build-dir]        (default: build, with VORQUEN_BUILD_WEB)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
measured
BUILD=${1:-build}
require node python3 "$BUILD/bin/vorquen-bench"
test -d "$BUILD/web/harness/node_modules/proj4" ||
  npm ci --no-audit --no-fund --prefix "$BUILD/web/harness" > /dev/null
native=$("$BUILD/bin/vorquen-bench" --benchmark_filter='^VorquenBatch_Forward$' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json | python3 -c '
import json, sys
b = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"][0]
print(b["real_time"] * {"ms": 1e6, "us": 1e3, "ns": 1}[b["time_unit"]] / 1e6)')
node bench/web.mjs "$BUILD/web/package" "$BUILD/web/harness" "$native"
