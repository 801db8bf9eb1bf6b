# Whole-database checks of the extensions (sourced by run_tests.sh, on its
# cluster): a dump and restore of objects that use the geometry functions,
# ANALYZE without a search_path, the extensions in schemas of their own
# with a hostile same-named function on the path, a trusted install by a
# role that is no superuser, and the update from 1.0.  Every step stops
# the test on failure (set -e, ON_ERROR_STOP).
db_psql() {
  local db=$1
  shift
  psql -X -q -v ON_ERROR_STOP=1 -h "$PG_RUNDIR/socket" -U postgres -d "$db" "$@"
}

# A database dumped in pg_dump's custom format, and such a dump restored
# into another database, stopping at the first error.
dump() {
  "$PG_BINDIR/pg_dump" -h "$PG_RUNDIR/socket" -U postgres -Fc -f "$PG_RUNDIR/$1.dump" "$1"
}
restore() {
  "$PG_BINDIR/pg_restore" -h "$PG_RUNDIR/socket" -U postgres -d "$2" --exit-on-error \
    "$PG_RUNDIR/$1.dump"
}

# Dump and restore: a generated column, an expression index and a
# materialized view on vorquen_transform come back whole, and autovacuum's
# ANALYZE (which runs with an empty search_path) works.
pg_psql -c "CREATE DATABASE dumped" -c "CREATE DATABASE restored"
db_psql dumped <<'SQL'
CREATE EXTENSION postgis;
CREATE EXTENSION vorquen_postgis CASCADE;
CREATE TABLE survey (id int PRIMARY KEY, geom geometry(Point, 4284),
                     gk geometry GENERATED ALWAYS AS (vorquen_transform(geom)) STORED);
INSERT INTO survey (id, geom)
  SELECT i, ST_SetSRID(ST_MakePoint(115 + i * 0.05, 40), 4284) FROM generate_series(1, 100) i;
CREATE INDEX survey_gk ON survey USING gist (vorquen_forward_geometry(geom, 50));
CREATE MATERIALIZED VIEW survey_lonlat AS SELECT id, vorquen_transform(gk) AS geom FROM survey;
SET search_path = '';
ANALYZE public.survey;
SQL
dump dumped
restore dumped restored
db_psql restored <<'SQL'
DO $$ BEGIN
  ASSERT (SELECT count(*) FROM survey WHERE gk IS NOT NULL) = 100, 'rows lost';
  ASSERT (SELECT count(*) FROM survey_lonlat) = 100, 'view not populated';
  ASSERT EXISTS (SELECT FROM pg_indexes WHERE indexname = 'survey_gk'), 'index lost';
  ASSERT (SELECT bool_and(ST_AsEWKB(gk) = ST_AsEWKB(vorquen_transform(geom))) FROM survey);
END $$;
SET search_path = '';
ANALYZE public.survey;
SQL

# Schemas of their own, a search_path with neither, and a same-named
# function where a 1.0-style body would have found it.
pg_psql -c "CREATE DATABASE schemas"
db_psql schemas <<'SQL'
CREATE SCHEMA gis;
CREATE SCHEMA vq;
CREATE EXTENSION postgis SCHEMA gis;
CREATE EXTENSION vorquen SCHEMA vq;
CREATE EXTENSION vorquen_postgis SCHEMA vq;
CREATE FUNCTION public.vorquen_forward_ewkb(bytea) RETURNS bytea
  AS $$ BEGIN RAISE EXCEPTION 'hijacked'; END $$ LANGUAGE plpgsql;
CREATE FUNCTION public.st_asewkb(gis.geometry) RETURNS bytea
  AS $$ BEGIN RAISE EXCEPTION 'hijacked'; END $$ LANGUAGE plpgsql;
SET search_path = public;
DO $$ BEGIN
  ASSERT gis.ST_AsText(vq.vorquen_transform(gis.ST_GeomFromText('POINT(118 40)', 4284)))
       = 'POINT(20585396.04870761 4430086.4140495695)';
  ASSERT (SELECT zone FROM vq.vorquen_forward(118, 40)) = 50;
END $$;
SQL

# A trusted install by a role that may only create in its database.
pg_psql -c "CREATE ROLE surveyor LOGIN" -c "CREATE DATABASE trusted OWNER surveyor"
db_psql trusted -c "CREATE EXTENSION postgis"
psql -X -q -v ON_ERROR_STOP=1 -h "$PG_RUNDIR/socket" -U surveyor -d trusted <<'SQL'
CREATE EXTENSION vorquen;
CREATE EXTENSION vorquen_postgis;
DO $$ BEGIN
  ASSERT ST_SRID(vorquen_transform('SRID=4214;POINT(118 40)'::geometry)) = 21420;
END $$;
SQL

# The update from 1.0: refused while an object uses a 1.0 geometry
# function (naming it), then the same functions as a new install.
pg_psql -c "CREATE DATABASE updated"
db_psql updated <<'SQL'
CREATE EXTENSION postgis;
CREATE EXTENSION vorquen VERSION '1.0';
CREATE EXTENSION vorquen_postgis VERSION '1.0';
CREATE VIEW old_style AS SELECT vorquen_forward('SRID=4284;POINT(118 40)'::geometry) AS g;
DO $$ BEGIN
  ALTER EXTENSION vorquen_postgis UPDATE;
  RAISE EXCEPTION 'updated over a dependent view';
EXCEPTION WHEN dependent_objects_still_exist THEN NULL;
END $$;
DROP VIEW old_style;
ALTER EXTENSION vorquen UPDATE;
ALTER EXTENSION vorquen_postgis UPDATE;
SQL
members="SELECT e.extname || ' ' || e.extversion || ' ' || p.oid::regprocedure || ' '
                || p.procost || ' ' || md5(obj_description(p.oid, 'pg_proc'))
           FROM pg_depend d JOIN pg_extension e ON e.oid = d.refobjid
                JOIN pg_proc p ON p.oid = d.objid
          WHERE d.deptype = 'e' AND e.extname LIKE 'vorquen%' ORDER BY 1"
diff <(db_psql updated -At -c "$members") <(db_psql dumped -At -c "$members")
[ "$(db_psql updated -At -c "$members" | wc -l)" -eq 28 ]

# A 1.0 database dumped and restored into this version: objects on 1.0's
# one-argument geometry functions come back with every row; objects on
# its multi-argument ones, with the shims of docs/postgresql.md created
# first.
pg_psql -c "CREATE DATABASE old" -c "CREATE DATABASE renewed" \
        -c "CREATE DATABASE renewed_with_shims"
db_psql old <<'SQL'
CREATE EXTENSION postgis;
CREATE EXTENSION vorquen VERSION '1.0';
CREATE EXTENSION vorquen_postgis VERSION '1.0';
CREATE TABLE survey (id int PRIMARY KEY, geom geometry(Point, 4284),
                     gk geometry GENERATED ALWAYS AS (vorquen_forward(geom)) STORED);
INSERT INTO survey (id, geom)
  SELECT i, ST_SetSRID(ST_MakePoint(115 + i * 0.05, 40), 4284) FROM generate_series(1, 100) i;
CREATE VIEW survey_back AS SELECT id, vorquen_inverse(gk) AS geom FROM survey;
SQL
dump old
restore old renewed
db_psql renewed <<'SQL'
DO $$ BEGIN
  ASSERT (SELECT extversion FROM pg_extension WHERE extname = 'vorquen_postgis') = '1.2';
  ASSERT (SELECT count(*) FROM survey WHERE gk IS NOT NULL) = 100, 'rows lost';
  ASSERT (SELECT count(*) FROM survey_back) = 100, 'view lost';
  ASSERT (SELECT bool_and(ST_AsEWKB(gk) = ST_AsEWKB(vorquen_transform(geom))) FROM survey);
  -- Untyped calls of the point functions still resolve.
  ASSERT (SELECT zone FROM vorquen_forward('118', '40')) = 50;
END $$;
SQL
db_psql old -c "CREATE INDEX survey_zone50 ON survey USING gist (vorquen_forward(geom, 50))"
dump old
db_psql renewed_with_shims -c "CREATE EXTENSION postgis" \
  -c "CREATE EXTENSION vorquen_postgis CASCADE"
sed -n '/^```sql no-run shims/,/^```$/p' "$SRC/docs/postgresql.md" | sed '1d;$d' |
  db_psql renewed_with_shims
restore old renewed_with_shims
db_psql renewed_with_shims <<'SQL'
DO $$ BEGIN
  ASSERT (SELECT count(*) FROM survey WHERE gk IS NOT NULL) = 100, 'rows lost';
  ASSERT EXISTS (SELECT FROM pg_indexes WHERE indexname = 'survey_zone50'), 'index lost';
END $$;
SQL
