#!/usr/bin/env bash
# The EPSG codes the PostGIS functions stamp on their results, checked
# against PROJ's copy of the EPSG registry (projinfo): for each zone offset
# n the extension maps to SRID family + n, EPSG must define the Gauss-
# Krueger projection of the same ellipsoid with central meridian 6n - 3
# (6n - 363 for the zones past 180 degrees) and false easting
# n * 1000000 + 500000 (the zone prefix), scale 1; and the codes just
# outside each range must not be such a zone.
set -euo pipefail
fail=0
check_family() {
  local family=$1 first=$2 last=$3 past_180=$4 n def lon_0
  for n in $(seq "$first" "$((last + past_180))"); do
    def=$(projinfo -o PROJ -q "EPSG:$((family + n))")
    lon_0=$((6 * n - 3))
    if [ "$n" -gt "$last" ]; then lon_0=$((lon_0 - 360)); fi
    for want in "+proj=tmerc" "+lon_0=$lon_0 " "+k=1 " \
                "+x_0=$((n * 1000000 + 500000)) " "+y_0=0 " "+ellps=krass"; do
      if [[ "$def " != *"$want"* ]]; then
        echo "EPSG:$((family + n)) lacks '$want': $def"; fail=1
      fi
    done
  done
  for n in $((first - 1)) $((last + past_180 + 1)); do
    def=$(projinfo -o PROJ -q "EPSG:$((family + n))" 2>/dev/null || true)
    if [[ "$def " == *"+x_0=$((n * 1000000 + 500000)) "* ]]; then
      echo "EPSG:$((family + n)) is zone offset $n too: $def"; fail=1
    fi
  done
}
check_family 28400 2 30 2   # Pulkovo 1942 / Gauss-Kruger zone 2..30, 31..32
check_family 21400 13 23 0  # Beijing 1954 / Gauss-Kruger zone 13..23
exit $fail
