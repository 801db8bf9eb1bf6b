#!/usr/bin/env bash
# Runs the extensions' SQL tests (vorquen_test.sql) on a throwaway cluster
# (cluster.sh), with 3000 random points whose expected values come from
# the C library itself, then the whole-database checks (databases.sh).
#   run_tests.sh BUILD_DIR SOURCE_DIR LIBVORQUEN
set -euo pipefail
BUILD=$(realpath "$1") SRC=$(realpath "$2") LIBVORQUEN=$(realpath "$3")
source "$SRC/postgres/test/cluster.sh"
start_cluster "$BUILD" "$SRC"

# The expected values as the shortest text that reads back as the same
# double (float8 input reads it exactly).
/usr/bin/python3 - "$LIBVORQUEN" > "$BUILD/points.csv" <<'PY'
import ctypes, random, sys
lib = ctypes.CDLL(sys.argv[1])
for f in (lib.vLBToXY, lib.vXYToLB):
    f.argtypes = [ctypes.c_int32, ctypes.c_double, ctypes.c_double,
                  ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double)]
rng = random.Random(20261214)
a, b = ctypes.c_double(), ctypes.c_double()
for i in range(3000):
    zone = rng.randint(1, 60)
    spread = 3.5 if i % 4 else 40
    lon = 6 * (zone - 30) - 3 + rng.uniform(-spread, spread)
    lat = rng.uniform(-89, 89)
    lib.vLBToXY(zone, lon, lat, ctypes.byref(a), ctypes.byref(b))
    x, y = a.value, b.value
    lib.vXYToLB(zone, x, y, ctypes.byref(a), ctypes.byref(b))
    print(f"{zone},{lon!r},{lat!r},{x!r},{y!r},{a.value!r},{b.value!r}")
PY

pg_psql -f "$SRC/postgres/test/vorquen_test.sql" < "$BUILD/points.csv"
source "$SRC/postgres/test/databases.sh"
echo "all SQL tests passed"
