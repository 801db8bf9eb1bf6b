#!/usr/bin/env bash
# Vorquen inside PostgreSQL against PostGIS ST_Transform, on one throwaway
# cluster (postgres/test/cluster.sh) and the same 1 000 000-row table of
# zone 50 points, jit off, serial and with two parallel workers; prints ns
# per row and ratios.  The floors are trivial C functions: float8pl(lon,
# lat) (the + of two float8) for the point functions, ST_SetSRID (a copy
# of the geometry with another SRID) for the geometry functions.  Then a
# line of 10 000 000 vertices: the backend's peak memory converting it
# with each, and how soon a statement_timeout of 100 ms stops it.
#   bench/postgres.sh [build-dir]      (build-dir: found as docs/benchmarks.md
#                                       says; one with VORQUEN_BUILD_POSTGRES)
set -euo pipefail
START=$PWD
cd "$(dirname "$0")/.."
source bench/common.sh
measured
SRC=$PWD BUILD=$(build_dir "${1:-}")/postgres
source postgres/test/cluster.sh
start_cluster "$BUILD" "$SRC"

pg_psql <<'SQL' > /dev/null
CREATE EXTENSION vorquen;
CREATE EXTENSION postgis;
CREATE EXTENSION vorquen_postgis;
INSERT INTO spatial_ref_sys (srid, auth_name, auth_srid, proj4text)
VALUES (990001, 'bench', 990001, '+proj=longlat +ellps=krass +no_defs'),
       (990002, 'bench', 990002, '+proj=tmerc +ellps=krass +lon_0=117 +x_0=20500000 +no_defs');
CREATE TABLE points AS
  SELECT 117 + 6 * random() - 3 AS lon, 168 * random() - 84 AS lat
    FROM generate_series(1, 1000000);
-- The same points for both: SRID 4284 (Pulkovo 1942) for vorquen, which
-- takes only Krassovsky datums, and the bare ellipsoid for ST_Transform, so
-- that PROJ projects without a datum shift.
ALTER TABLE points ADD COLUMN geom geometry, ADD COLUMN geom_krass geometry;
UPDATE points SET geom = ST_SetSRID(ST_MakePoint(lon, lat), 4284),
                  geom_krass = ST_SetSRID(ST_MakePoint(lon, lat), 990001);
VACUUM ANALYZE points;
-- WGS 84 points of zone 20 (114..120 E, 42..62 N), inside EPSG:5044's
-- area, for the datum step: vorquen_transform and ST_Transform both to
-- EPSG:28420 (PROJ takes EPSG:5044 there too).
CREATE TABLE wgs84_points AS
  SELECT ST_SetSRID(ST_MakePoint(114 + 6 * random(), 42 + 20 * random()), 4326) AS geom
    FROM generate_series(1, 1000000);
VACUUM ANALYZE wgs84_points;
SQL

QUERIES=(
  "floor: float8pl(lon, lat)|SELECT sum(float8pl(lon, lat)) FROM points"
  "vorquen_lb_to_xy|SELECT sum((vorquen_lb_to_xy(50, lon, lat)).x) FROM points"
  "vorquen_forward|SELECT sum((vorquen_forward(lon, lat)).x) FROM points"
  "floor: ST_SetSRID(geometry)|SELECT sum(ST_X(ST_SetSRID(geom, 28420))) FROM points"
  "vorquen_transform(geometry)|SELECT sum(ST_X(vorquen_transform(geom))) FROM points"
  "ST_Transform(geometry)|SELECT sum(ST_X(ST_Transform(geom_krass, 990002))) FROM points"
  "vorquen_transform(4326, 28420)|SELECT sum(ST_X(vorquen_transform(geom, 28420))) FROM wgs84_points"
  "ST_Transform(4326, 28420)|SELECT sum(ST_X(ST_Transform(geom, 28420))) FROM wgs84_points"
)
declare -A NS
for workers in 0 2; do
  for entry in "${QUERIES[@]}"; do
    name=${entry%%|*} query=${entry#*|}
    # The fastest of three runs: this machine's neighbours come and go.
    ms=$(pg_psql -At <<SQL | grep -E '^Time:' | awk '{print $2}' | sort -g | head -1
SET jit = off;
SET max_parallel_workers_per_gather = $workers;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
\timing on
$query;
$query;
$query;
SQL
)
    NS["$name/$workers"]=$(awk -v ms="$ms" 'BEGIN { printf "%.1f", ms * 1e6 / 1e6 }')
  done
done

printf '%-28s %12s %12s %10s\n' "per row (1 000 000 rows)" "serial ns" "2 workers" "speed-up"
for entry in "${QUERIES[@]}"; do
  name=${entry%%|*}
  s=${NS["$name/0"]} p=${NS["$name/2"]}
  printf '%-28s %12s %12s %9.2fx\n' "$name" "$s" "$p" "$(awk -v s="$s" -v p="$p" 'BEGIN{print s/p}')"
done
f=${NS["floor: float8pl(lon, lat)/0"]} v=${NS["vorquen_lb_to_xy/0"]}
fg=${NS["floor: ST_SetSRID(geometry)/0"]}
g=${NS["vorquen_transform(geometry)/0"]} t=${NS["ST_Transform(geometry)/0"]}
w=${NS["vorquen_transform(4326, 28420)/0"]} tw=${NS["ST_Transform(4326, 28420)/0"]}
awk -v f="$f" -v v="$v" -v fg="$fg" -v g="$g" -v t="$t" -v w="$w" -v tw="$tw" 'BEGIN {
  printf "\nvorquen_lb_to_xy / its floor                %6.2fx\n", v / f
  printf "vorquen_transform(geometry) / its floor     %6.2fx\n", g / fg
  printf "ST_Transform / vorquen_lb_to_xy             %6.2fx\n", t / v
  printf "ST_Transform / vorquen_transform(geometry)  %6.2fx\n", t / g
  printf "ST_Transform / vorquen_transform, WGS 84    %6.2fx\n", tw / w }'

# The long line: peak memory of the backend (VmHWM growth over the query),
# the time of the whole conversion, and when a statement_timeout of 60 % of
# that time stops it (as late as the whole time: it waited for the end).
# Stored uncompressed: reading it back is a copy, not a decompression that
# no timeout interrupts.
pg_psql <<'SQL' > /dev/null
CREATE TABLE long_line (geom geometry);
ALTER TABLE long_line ALTER geom SET STORAGE EXTERNAL;
INSERT INTO long_line
  SELECT ST_SetSRID(ST_MakeLine(array_agg(ST_MakePoint(117 + (i % 1000) * 0.002, 40 + i * 1e-6)
                                          ORDER BY i)), 4284)
    FROM generate_series(1, 10000000) i;
SQL
printf '\n%-26s %14s %10s %20s\n' "line of 10 000 000 vertices" "peak memory MB" "whole ms" "stopped by timeout"
for entry in "vorquen_transform|vorquen_transform(geom)" \
             "ST_Transform|ST_Transform(ST_SetSRID(geom, 990001), 990002)"; do
  name=${entry%%|*} call=${entry#*|}
  run=$(pg_psql -At <<SQL
SET jit = off;
SELECT pg_backend_pid() AS pid \gset
\setenv BACKEND :pid
\! grep VmHWM /proc/\$BACKEND/status | awk '{print \$2}'
\timing on
SELECT ST_NPoints($call) FROM long_line \g /dev/null
\timing off
\! grep VmHWM /proc/\$BACKEND/status | awk '{print \$2}'
SQL
)
  whole=$(echo "$run" | awk '/^Time:/ { print $2 }')
  limit=$(awk -v t="$whole" 'BEGIN { printf "%d", 0.6 * t }')
  stopped=$(pg_psql -At 2>/dev/null <<SQL | awk '/^Time:/ { print $2 }' || true
SET jit = off;
SET statement_timeout = $limit;
\timing on
SELECT ST_NPoints($call) FROM long_line;
SQL
)
  printf '%-26s %14s %10s %20s\n' "$name" \
    "$(echo "$run" | grep -v Time | awk 'NR == 1 { a = $1 } NR == 2 { printf "%.0f", ($1 - a) / 1024 }')" \
    "$whole" "${stopped:-?} ms of $limit"
done
