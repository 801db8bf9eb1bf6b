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
# double (float8 input reads it exactly): the zone rules' points, then
# (after a line "\.") WGS 84 points of Russia through the datum step by
# EPSG:5044 (libVorquenBatch beside the library).
/usr/bin/python3 - "$LIBVORQUEN" > "$BUILD/points.csv" <<'PY'
import ctypes, math, os, random, sys
lib = ctypes.CDLL(sys.argv[1])
batch = ctypes.CDLL(os.path.join(os.path.dirname(sys.argv[1]), "libVorquenBatch.so"))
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
print("\\.")

class Shift(ctypes.Structure):
    _fields_ = [(n, ctypes.c_double) for n in ("tx", "ty", "tz", "rx", "ry", "rz", "ds")]
    _fields_ += [("method", ctypes.c_int32)]
gost = Shift()
assert batch.vDatumOperation(5044, ctypes.byref(gost)) == 1
def step(fn, lon, lat, h=None):
    """The datum step of one point: (lon, lat, h out); no height in: h None."""
    i = [ctypes.c_double(v) for v in (lon, lat, h or 0)]
    o = [ctypes.c_double() for _ in range(3)]
    fn(ctypes.c_size_t(1), ctypes.byref(gost), ctypes.byref(i[0]), ctypes.byref(i[1]),
       None if h is None else ctypes.byref(i[2]), ctypes.byref(o[0]), ctypes.byref(o[1]),
       ctypes.byref(o[2]))
    return o[0].value, o[1].value, o[2].value
def there_and_back(lon, lat, h=None):
    """x, y (and h) in the zone of the Pulkovo longitude, and back."""
    L, B, H = step(batch.vBatchFromWgs84, lon, lat, h)
    zone = math.floor((L + 180) / 6) + 1
    lib.vLBToXY(zone, L, B, ctypes.byref(a), ctypes.byref(b))
    x, y = a.value, b.value
    lib.vXYToLB(zone, x, y, ctypes.byref(a), ctypes.byref(b))
    lon2, lat2, h2 = step(batch.vBatchToWgs84, a.value, b.value, None if h is None else H)
    return zone, x, y, H, lon2, lat2, h2
# Each row: zone, lon, lat, x, y, lon2, lat2 without heights; then h and the
# same with it (h in, H out, h2 back).
for i in range(300):
    lon, lat, h = rng.uniform(20, 179.9), rng.uniform(42, 75), rng.uniform(-100, 3000)
    zone, x, y, _, lon2, lat2, _ = there_and_back(lon, lat)
    zone3, x3, y3, H, lon3, lat3, h3 = there_and_back(lon, lat, h)
    assert zone3 == zone
    print(",".join(repr(v) for v in (zone, lon, lat, x, y, lon2, lat2,
                                      h, x3, y3, H, lon3, lat3, h3)))
PY

pg_psql -f "$SRC/postgres/test/vorquen_test.sql" < "$BUILD/points.csv"
pg_psql -v cases="$(cat "$SRC/tests/data/refusal_cases.json")" \
  -f "$SRC/postgres/test/refusal_cases.sql"
source "$SRC/postgres/test/databases.sh"
echo "all SQL tests passed"
