#!/usr/bin/env bash
# Times `vorquen fwd` and `vorquen inv` against PROJ's cct and cs2cs and
# GeographicLib's TransverseMercatorProj on the same 1 000 000 points of
# zone 50 (|L - 117| <= 3 deg, |B| <= 84 deg), in one hyperfine run per
# direction, and prints each tool's time as a ratio to vorquen's and to
# the text floor's: a program that only reads each line's two numbers and
# writes them back (bench/text_floor.cpp), the part of any tool's time
# that is text.  The ratios are this machine's: PROJ's share varies more
# between machines than the text's.
#
#   bench/cli.sh [build-dir]        (N=points RUNS=runs; build-dir:
#                                    found as docs/benchmarks.md says)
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
require "$VQ" "$FLOOR" cct cs2cs TransverseMercatorProj hyperfine python3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Longitude latitude with 10 decimals, then the same points in each tool's
# plane-coordinate layout with 10 decimals too (17 and 18 significant
# digits), as survey files carry them.
awk -v n="$N" 'BEGIN { srand(20261214);
  for (i = 0; i < n; i++) printf "%.10f %.10f\n", 117 + 6 * rand() - 3, 168 * rand() - 84 }' \
  > "$WORK/lonlat.txt"
"$VQ" fwd --zone 50 --decimals 10 "$WORK/lonlat.txt" > "$WORK/xy.txt"     # x (north) y (east)
awk '{ print $2, $1 }' "$WORK/xy.txt" > "$WORK/en.txt"                     # cct, cs2cs: E N
awk '{ printf "%.10f %.10f\n", $2 - 20500000, $1 }' "$WORK/xy.txt" > "$WORK/en_rel.txt"

TM="+proj=tmerc +ellps=krass +lon_0=117 +x_0=20500000"
GEO="+proj=longlat +ellps=krass"
TMP_ARGS="-t -e 6378245 1/298.3 -k 1 -l 117 -w"

run() {  # direction json commands...
  local json=$1; shift
  hyperfine -N --warmup 1 --runs "$RUNS" --output null --export-json "$json" "$@"
}
run "$WORK/fwd.json" \
  -n "vorquen fwd, 1 thread" "$VQ fwd --threads 1 $WORK/lonlat.txt" \
  -n "vorquen fwd, all cores" "$VQ fwd $WORK/lonlat.txt" \
  -n "vorquen fwd -o, 1 thread" "$VQ fwd --threads 1 -o $WORK/out.txt $WORK/lonlat.txt" \
  -n "text floor" "$FLOOR $WORK/lonlat.txt" \
  -n "cct" "cct -z 0 -t 0 $TM $WORK/lonlat.txt" \
  -n "cs2cs" "cs2cs $GEO +to $TM $WORK/lonlat.txt" \
  -n "TransverseMercatorProj" "bash -c 'TransverseMercatorProj $TMP_ARGS < $WORK/lonlat.txt'"
run "$WORK/inv.json" \
  -n "vorquen inv, 1 thread" "$VQ inv --threads 1 $WORK/xy.txt" \
  -n "vorquen inv, all cores" "$VQ inv $WORK/xy.txt" \
  -n "text floor" "$FLOOR $WORK/xy.txt" \
  -n "cct" "cct -z 0 -t 0 -I $TM $WORK/en.txt" \
  -n "cs2cs" "cs2cs $TM +to $GEO $WORK/en.txt" \
  -n "TransverseMercatorProj" "bash -c 'TransverseMercatorProj $TMP_ARGS -r < $WORK/en_rel.txt'"

python3 - "$WORK/fwd.json" "$WORK/inv.json" "$N" <<'PY'
import json, sys
n = int(sys.argv[3])
for path in sys.argv[1:3]:
    results = json.load(open(path))["results"]
    one, every = results[0]["mean"], results[1]["mean"]
    floor = next(r["mean"] for r in results if r["command"] == "text floor")
    print()
    print(f"{'command':32} {'seconds':>8} {'Mpoints/s':>10} {'vs 1 thread':>12} "
          f"{'vs all cores':>13} {'vs text floor':>14}")
    for r in results:
        t = r["mean"]
        print(f"{r['command']:32} {t:8.3f} {n / t / 1e6:10.2f} {t / one:11.1f}x "
              f"{t / every:12.1f}x {t / floor:13.1f}x")
PY
