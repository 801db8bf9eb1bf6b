#!/usr/bin/env bash
# Peak resident memory of `vorquen fwd` on a 1 GB input, on one thread and
# on all cores (GNU time's "Maximum resident set size").
#   bench/memory.sh [build-dir]       (SIZE_MB=1024; build-dir:
#                                      found as docs/benchmarks.md says)
set -euo pipefail
START=$PWD
cd "$(dirname "$0")/.."
source bench/common.sh
BUILD=$(build_dir "${1:-}")
SIZE_MB=${SIZE_MB:-1024}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
lines=$(( SIZE_MB * 1024 * 1024 / 27 ))
awk -v n="$lines" 'BEGIN { srand(1); for (i = 0; i < n; i++) printf "%.9f %.9f\n", 117 + 6 * rand() - 3, 84 * rand() }' \
  > "$WORK/big.txt"
ls -l "$WORK/big.txt" | awk '{ printf "input: %.0f MB\n", $5 / 1e6 }'
for threads in 1 "$(nproc)"; do
  /usr/bin/time -f "threads $threads: %M KB peak resident, %e s" \
    "$BUILD/bin/vorquen" fwd --threads "$threads" "$WORK/big.txt" > /dev/null
done
