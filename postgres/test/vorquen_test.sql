-- The vorquen extensions on a throwaway cluster: bit-identity with the C
-- library, NULLs, the zone rules at their edges, every error with its
-- SQLSTATE, geometries of every type with Z and M, malformed EWKB and a
-- parallel plan.  Every check raises on failure (ON_ERROR_STOP).
SET extra_float_digits = 3;
\o /dev/null
CREATE EXTENSION vorquen;
CREATE EXTENSION postgis;
CREATE EXTENSION vorquen_postgis;

-- An error with the expected SQLSTATE, or a failure.
CREATE FUNCTION expect_error(statement text, state text) RETURNS void AS $$
BEGIN
  EXECUTE statement;
  RAISE EXCEPTION 'no error from: %', statement;
EXCEPTION WHEN OTHERS THEN
  IF SQLSTATE <> state THEN
    RAISE EXCEPTION '% gave % (%), expected %', statement, SQLSTATE, SQLERRM, state;
  END IF;
END $$ LANGUAGE plpgsql;

-- Bit-identity: 3000 random points inside and far outside their zones,
-- expected values from the C library (float8 reads them exactly).
CREATE TABLE points (zone int4, lon float8, lat float8, x float8, y float8,
                     lon2 float8, lat2 float8);
\copy points FROM pstdin WITH (FORMAT csv)
DO $$
DECLARE bad bigint;
BEGIN
  SELECT count(*) INTO bad FROM points p,
         LATERAL vorquen_lb_to_xy(p.zone, p.lon, p.lat) f,
         LATERAL vorquen_xy_to_lb(p.zone, p.x, p.y) i
   WHERE f.x::text <> p.x::text OR f.y::text <> p.y::text
      OR i.lon::text <> p.lon2::text OR i.lat::text <> p.lat2::text;
  ASSERT (SELECT count(*) FROM points) = 3000, 'points not loaded';
  ASSERT bad = 0, format('%s rows differ from the C library', bad);
END $$;

-- NULL in, NULL out.
DO $$ BEGIN
  ASSERT (vorquen_lb_to_xy(NULL, 1, 2)).x IS NULL;
  ASSERT (vorquen_forward(NULL::float8, 40)).zone IS NULL;
  ASSERT vorquen_zone_of_easting(NULL) IS NULL;
  ASSERT vorquen_forward(NULL::geometry) IS NULL;
END $$;

-- The zone rules at their edges.
DO $$
DECLARE r record;
BEGIN
  FOR r IN SELECT * FROM (VALUES (-180.0, 1), (180.0, 1), (179.999, 60), (-0.5, 30),
                                 (0.0, 31), (114.0, 50), (120.0, 51), (539.5, 60))
                         AS t(lon, zone) LOOP
    ASSERT vorquen_zone_of_longitude(r.lon) = r.zone, format('zone of %s', r.lon);
  END LOOP;
  FOR r IN SELECT * FROM (VALUES (20585396.0, 50), (500000.0, 30), (-1.0, 29),
                                 (-28999999.0, 1), (30999999.5, 60)) AS t(y, zone) LOOP
    ASSERT vorquen_zone_of_easting(r.y) = r.zone, format('zone of %s', r.y);
  END LOOP;
  -- Automatic zones equal the explicit ones, wrapped longitudes included.
  ASSERT (SELECT (f.zone, f.x, f.y) = (50, g.x, g.y)
            FROM vorquen_forward(118.0, 40.0) f, vorquen_lb_to_xy(50, 118.0, 40.0) g);
  ASSERT (SELECT (f.zone, f.x, f.y) = (2, g.x, g.y)
            FROM vorquen_forward(190.0, 10.0) f, vorquen_lb_to_xy(2, -170.0, 10.0) g);
  -- A given zone takes the longitude within 180 degrees of its meridian.
  ASSERT (SELECT (f.x, f.y) = (g.x, g.y)
            FROM vorquen_forward(-179.0, 10.0, 60) f, vorquen_lb_to_xy(60, 181.0, 10.0) g);
  ASSERT (SELECT (i.zone, i.lon, i.lat) = (50, g.lon, g.lat)
            FROM vorquen_inverse(4430086.414, 20585396.049) i,
                 vorquen_xy_to_lb(50, 4430086.414, 20585396.049) g);
  -- Options: a wider limit, eastings without their prefix.
  ASSERT (SELECT (f.x, f.y) = (g.x, g.y)
            FROM vorquen_forward(121.4, 40.0, 50, 4.75) f, vorquen_lb_to_xy(50, 121.4, 40.0) g);
  ASSERT (SELECT (i.zone, i.lon, i.lat) = (50, g.lon, g.lat)
            FROM vorquen_inverse(4430086.414, 585396.049, 50, 4.5, true) i,
                 vorquen_xy_to_lb(50, 4430086.414, 20585396.049) g);
END $$;

-- An error with the expected SQLSTATE whose message says what it must.
CREATE FUNCTION expect_message(statement text, state text, words text) RETURNS void AS $$
BEGIN
  EXECUTE statement;
  RAISE EXCEPTION 'no error from: %', statement;
EXCEPTION WHEN OTHERS THEN
  IF SQLSTATE <> state OR position(words IN SQLERRM) = 0 THEN
    RAISE EXCEPTION '% gave % (%), expected % with "%"', statement, SQLSTATE, SQLERRM,
      state, words;
  END IF;
END $$ LANGUAGE plpgsql;

-- The zone rules' refusals, with the reasons every surface gives.
SELECT expect_message('SELECT vorquen_forward(118, 40, 20)', '22003',
  '118° E is in zone 50, which Pulkovo 1942 and Beijing 1954 call zone 20');
SELECT expect_message('SELECT vorquen_forward(121.6, 0, 50)', '22003',
  'beyond the limit of 4.5° (the max_offset argument)');
SELECT expect_message('SELECT vorquen_forward(121.6, 0, 50, 6)', '22003',
  'more than 500000 m from the central meridian');
SELECT expect_message('SELECT vorquen_inverse(4430086.414, 585396.049, 50)', '22003',
  'needs the easting_without_prefix argument');
SELECT expect_message('SELECT vorquen_inverse(4e6, 99e6, 50)', '22003',
  'names no zone from 1 to 60 in its millions, not the given zone 50');
SELECT expect_message('SELECT vorquen_inverse(10002137.4, 20500100)', '22003',
  'the inverse series diverge here');
SELECT expect_message(format('SELECT vorquen_inverse(%s, 20500000)',
                             (vorquen_lb_to_xy(50, 117, 90)).x), '22003',
  'the result has latitude 90.0000001');
SELECT expect_message('SELECT vorquen_forward(118, 40, 50, -1)', '22023', 'max_offset');

-- Every error path, with its SQLSTATE and never a valid-looking point.
SELECT expect_error('SELECT vorquen_forward(118, 90.5)', '22003');
SELECT expect_error('SELECT vorquen_forward(''NaN''::float8, 40)', '22023');
SELECT expect_error('SELECT vorquen_forward(118, ''-Infinity''::float8)', '22023');
SELECT expect_error('SELECT vorquen_forward(118, 40, 61)', '22023');
SELECT expect_error('SELECT vorquen_forward(118, 40, 0)', '22023');
SELECT expect_error('SELECT vorquen_inverse(1000, 61000000)', '22003');
SELECT expect_error('SELECT vorquen_inverse(1000, -29000001)', '22003');
SELECT expect_error('SELECT vorquen_inverse(20004275, 20500000)', '22003');
SELECT expect_error('SELECT vorquen_inverse(''NaN''::float8, 20500000)', '22023');
SELECT expect_error('SELECT vorquen_zone_of_longitude(''Infinity'')', '22023');
SELECT expect_error('SELECT vorquen_zone_of_easting(31000000)', '22003');
SELECT expect_error('SELECT vorquen_zone_of_easting(''NaN'')', '22023');

-- Geometries of every type, with Z and M: each vertex as the point
-- functions give it (X easting, Y northing), Z and M unchanged, one zone
-- for the whole geometry (the first point's), the zone's SRID.
CREATE TABLE shapes (wkt text);
INSERT INTO shapes VALUES
  ('POINT(118 40)'), ('POINT Z (118 40 52.31)'), ('POINT M (118 40 7)'),
  ('POINT ZM (118 40 52.31 7)'),
  ('LINESTRING(118 40, 119.9 40.5, 120.5 41)'),
  ('POLYGON((118 40, 119 40, 119 41, 118 41, 118 40), (118.2 40.2, 118.4 40.2, 118.4 40.4, 118.2 40.2))'),
  ('MULTIPOINT Z ((118 40 1), (117 39 2))'),
  ('MULTILINESTRING M ((118 40 1, 117 39 2), (116 38 3, 115 37 4))'),
  ('MULTIPOLYGON(((118 40, 119 40, 119 41, 118 40)), ((116 38, 117 38, 117 39, 116 38)))'),
  ('GEOMETRYCOLLECTION ZM (POINT ZM (118 40 1 2), LINESTRING ZM (117 39 3 4, 116 38 5 6))');
DO $$
DECLARE s record; p record; q record; g geometry;
BEGIN
  FOR s IN SELECT ST_GeomFromText(wkt, 4284) AS geom, wkt FROM shapes LOOP
    g := vorquen_forward(s.geom);
    ASSERT ST_SRID(g) = 28400 + 50 - 30, format('SRID of %s: %s', s.wkt, ST_SRID(g));
    ASSERT ST_NPoints(g) = ST_NPoints(s.geom) AND GeometryType(g) = GeometryType(s.geom)
       AND ST_CoordDim(g) = ST_CoordDim(s.geom), format('shape of %s', s.wkt);
    FOR p IN SELECT a.geom AS a, b.geom AS b
               FROM ST_DumpPoints(s.geom) a JOIN ST_DumpPoints(g) b USING (path) LOOP
      SELECT * INTO q FROM vorquen_lb_to_xy(50, ST_X(p.a), ST_Y(p.a));
      ASSERT ST_X(p.b) = q.y AND ST_Y(p.b) = q.x, format('vertex of %s', s.wkt);
      ASSERT ST_Z(p.b) IS NOT DISTINCT FROM ST_Z(p.a) AND ST_M(p.b) IS NOT DISTINCT FROM ST_M(p.a),
        format('Z/M of %s', s.wkt);
    END LOOP;
    -- And back: SRID 4284, within 1e-6 degrees.
    ASSERT ST_SRID(vorquen_inverse(g)) = 4284;
    ASSERT ST_OrderingEquals(ST_SnapToGrid(vorquen_inverse(g), 1e-6),
                             ST_SnapToGrid(s.geom, 1e-6)), format('round trip of %s', s.wkt);
  END LOOP;
  -- The line crossing 120 E stays in zone 50, its first point's.
  ASSERT ST_X(ST_PointN(vorquen_forward('LINESTRING(118 40, 120.5 41)'::geometry), 2))
         = (vorquen_lb_to_xy(50, 120.5, 41)).y;
  -- An explicit zone, and zones without a Pulkovo 1942 SRID.
  ASSERT ST_SRID(vorquen_forward('SRID=4284;POINT(119 40)'::geometry, 51)) = 28421;
  ASSERT ST_SRID(vorquen_forward('SRID=4284;POINT(-100 40)'::geometry)) = 0;
  -- The datum follows the SRID: Beijing 1954, and 0 (taken as is) gives 0.
  ASSERT ST_SRID(vorquen_forward('SRID=4214;POINT(118 40)'::geometry)) = 21420;
  ASSERT ST_SRID(vorquen_forward('SRID=4214;POINT(70 40)'::geometry)) = 0;
  ASSERT ST_SRID(vorquen_forward('POINT(118 40)'::geometry)) = 0;
  ASSERT ST_SRID(vorquen_inverse(vorquen_forward('SRID=4214;POINT(118 40)'::geometry))) = 4214;
  ASSERT ST_SRID(vorquen_inverse('POINT(20585396 4430086)'::geometry)) = 0;
  -- Every vertex is taken near the geometry's zone: across the
  -- antimeridian in zone 60, each part of a multipolygon split at 180.
  g := vorquen_forward('SRID=4284;MULTIPOINT(181 10, -179 10)'::geometry);
  ASSERT ST_Equals(ST_GeometryN(g, 1), ST_GeometryN(g, 2));
  g := vorquen_forward('SRID=4284;MULTIPOLYGON(((178 65, 180 65, 180 66, 178 65)),
                        ((-180 65, -179 65, -179 66, -180 65)))'::geometry);
  ASSERT ST_SRID(g) = 28430;
  ASSERT ST_X(ST_PointN(ST_ExteriorRing(ST_GeometryN(g, 2)), 2))
         = (vorquen_lb_to_xy(60, 181, 65)).y;
  ASSERT ST_Touches(ST_GeometryN(g, 1), ST_GeometryN(g, 2));
  ASSERT ST_IsEmpty(vorquen_forward('LINESTRING EMPTY'::geometry));
END $$;

-- Malformed, truncated and refused EWKB: errors, never a geometry.
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x''::bytea)', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x0101000000''::bytea)', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x02010000000000000000'')', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x0109000000'')', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x0102000000ffffff7f'')', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(ST_AsEWKB(''POINT(118 40)''::geometry) || ''\x00''::bytea)', '22023');
SELECT expect_error('SELECT vorquen_forward(''POINT(118 95)''::geometry)', '22003');
SELECT expect_error('SELECT vorquen_inverse(''POINT(61000000 1000)''::geometry)', '22003');
SELECT expect_error('SELECT vorquen_forward(''CIRCULARSTRING(118 40, 118.5 40.5, 119 40)''::geometry)', '22023');
-- Every vertex checked, not only the first; foreign datums and SRIDs that
-- contradict the zone refused.
SELECT expect_message('SELECT vorquen_inverse(''LINESTRING(20500000 4000000, 99000000 4000000)''::geometry)',
  '22003', 'point (99000000 4000000): easting 99000000 names no zone');
SELECT expect_message('SELECT vorquen_forward(''LINESTRING(118 40, 125 40)''::geometry)',
  '22003', 'point (125 40): longitude 125 lies 8° from the central meridian of zone 50');
SELECT expect_message('SELECT vorquen_forward(ST_SetSRID(ST_MakePoint(118, 40), 4326))',
  '22023', 'geometry SRID 4326 is not a Krassovsky 1940 datum');
SELECT expect_message('SELECT vorquen_forward(''SRID=3857;POINT(118 40)''::geometry)',
  '22023', 'ST_Transform(geom, 4284)');
SELECT expect_message('SELECT vorquen_inverse(''SRID=4284;POINT(20585396 4430086)''::geometry)',
  '22023', 'geometry SRID 4284 is not a Gauss-Krueger zone');
SELECT expect_message('SELECT vorquen_inverse(''SRID=28420;POINT(20585396 4430086)''::geometry, 51)',
  '22023', 'zone 51 contradicts SRID 28420, which is zone 50');
SELECT expect_message('SELECT vorquen_inverse(''SRID=28420;POINT(21585396 4430086)''::geometry)',
  '22003', 'names zone 51 in its millions, not the given zone 50');

-- Parallel plans: workers launched on a large table.
CREATE TABLE big AS
  SELECT 117 + (i % 6000) * 0.001 AS lon, -80 + (i % 1600) * 0.1 AS lat
    FROM generate_series(1, 200000) i;
ANALYZE big;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 2;
DO $$
DECLARE plan json;
BEGIN
  EXECUTE 'EXPLAIN (ANALYZE, FORMAT JSON) SELECT sum((vorquen_lb_to_xy(50, lon, lat)).x) FROM big'
    INTO plan;
  ASSERT plan::text LIKE '%"Workers Launched": 2%', 'no parallel workers: ' || plan::text;
END $$;
