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
  ASSERT vorquen_forward_geometry(NULL) IS NULL;
  ASSERT vorquen_transform(NULL) IS NULL;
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
-- The pole the forward conversion gives converts back, onto the pole.
DO $$ BEGIN
  ASSERT (SELECT (zone, lat) = (50, 90::float8)
            FROM vorquen_inverse((vorquen_lb_to_xy(50, 117, 90)).x, 20500000));
END $$;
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
-- Every message in the words and numbers of every surface: the shortest
-- decimal that reads back as the argument (never %.17g's or %g's digits),
-- NaN and infinities as the zone rules name them, whole.
CREATE FUNCTION expect_whole_message(statement text, state text, message text) RETURNS void AS $$
BEGIN
  EXECUTE statement;
  RAISE EXCEPTION 'no error from: %', statement;
EXCEPTION WHEN OTHERS THEN
  IF SQLSTATE <> state OR SQLERRM <> message THEN
    RAISE EXCEPTION '% gave % (%), expected % (%)', statement, SQLSTATE, SQLERRM,
      state, message;
  END IF;
END $$ LANGUAGE plpgsql;
SELECT expect_whole_message(statement, state, message) FROM (VALUES
  ('SELECT vorquen_zone_of_easting(61000000.3)', '22003',
   'easting 61000000.3 has no zone from 1 to 60 in its millions'),
  ('SELECT vorquen_inverse(1000, 61000000.3)', '22003',
   'easting 61000000.3 has no zone from 1 to 60 in its millions'),
  ('SELECT vorquen_zone_of_easting(''NaN'')', '22023', 'easting nan is not a number'),
  ('SELECT vorquen_inverse(1000, ''NaN'')', '22023', 'easting nan is not a number'),
  ('SELECT vorquen_zone_of_easting(-''NaN''::float8)', '22023', 'easting nan is not a number'),
  ('SELECT vorquen_zone_of_longitude(''-Infinity'')', '22023', 'longitude -inf is not a number'),
  ('SELECT vorquen_forward(''-Infinity'', 40)', '22023', 'longitude -inf is not a number'),
  ('SELECT vorquen_forward(118, 40, 50, 9.000000001)', '22023',
   'max_offset 9.000000001 is outside 0..9 degrees'),
  ('SELECT vorquen_forward(118, 40, 61)', '22023', 'zone 61 is outside 1..60'),
  ('SELECT vorquen_inverse(4e6, 20.5e6, -2147483648)', '22023',
   'zone -2147483648 is outside 1..60'),
  ('SELECT vorquen_forward(118, 90.0000001)', '22003', 'latitude 90.0000001 is outside -90..90'),
  ('SELECT vorquen_transform(''SRID=4326;POINT(37.6 90.0000001)''::geometry, 28407)', '22003',
   'point (37.6 90.0000001): projection: latitude 90.0000001 is outside -90..90'),
  ('SELECT vorquen_transform(''SRID=4326;POINT Z (37.6 55.7 NaN)''::geometry, 28407)', '22023',
   'point (37.6 55.7): datum step: height nan is not a finite number')
) AS whole_messages (statement, state, message);
-- The same where the message goes on with the point the conversion gives:
-- each step named first (the datum step moves Moscow's points 0.0017
-- degrees east); EPSG's zones past 180 degrees say which easting the
-- rules read.
SELECT expect_message(statement, state, words) FROM (VALUES
  ('SELECT vorquen_transform(''SRID=4326;POINT(44.1 55.7)''::geometry, 28407)', '22003',
   'point (44.1 55.7): projection: the datum step gives 44.1017'),
  ('SELECT vorquen_transform(''SRID=28431;POINT(31100000 7200000)''::geometry)', '22003',
   'point (31100000 7200000): easting 31100000 of SRID 28431 is read as easting -28900000 of zone 1: northing 7200000, easting -28900000: the point'),
  ('SELECT vorquen_transform(''SRID=28431;POINT(31100000.3 7200000)''::geometry, 4326)', '22003',
   'point (31100000.3 7200000): easting 31100000.3 of SRID 28431 is read as easting -28899999.7 of zone 1: projection: northing 7200000, easting -28899999.7: the point')
) AS step_messages (statement, state, words);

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
  ('GEOMETRYCOLLECTION ZM (POINT ZM (118 40 1 2), LINESTRING ZM (117 39 3 4, 116 38 5 6))'),
  ('MULTIPOINT(118 40)'), ('MULTILINESTRING((118 40, 119 41))'),
  ('MULTILINESTRING((118 40, 119 41, 119.5 41))'), ('LINESTRING(118 40, 119 41)'),
  ('GEOMETRYCOLLECTION(POINT EMPTY, LINESTRING(118 40, 119 41))'),
  ('TRIANGLE((118 40, 119 40, 119 41, 118 40))'),
  ('TIN Z (((118 40 1, 119 40 2, 119 41 3, 118 40 1)), ((118 40 1, 119 41 3, 118 41 4, 118 40 1)))'),
  ('POLYHEDRALSURFACE Z (((118 40 0, 119 40 0, 119 41 0, 118 40 0)), ((118 40 0, 119 41 0, 118 41 5, 118 40 0)))'),
  ('CIRCULARSTRING(118 40, 118.5 40.5, 119 40)'),
  ('COMPOUNDCURVE M (CIRCULARSTRING M (118 40 1, 118.5 40.5 2, 119 40 3), (119 40 3, 119.5 41 4))'),
  ('CURVEPOLYGON(CIRCULARSTRING(118 40, 119 41, 118 40))'),
  ('MULTICURVE((118 40, 119 41), CIRCULARSTRING(118 40, 118.5 40.5, 119 40))'),
  ('MULTISURFACE(CURVEPOLYGON(CIRCULARSTRING(118 40, 119 41, 118 40)), ((118 40, 119 40, 119 41, 118 40)))');
DO $$
DECLARE s record; p record; q record; g geometry; r geometry;
BEGIN
  FOR s IN SELECT ST_GeomFromText(wkt, 4284) AS geom, wkt FROM shapes LOOP
    g := vorquen_forward_geometry(s.geom);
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
    -- The stored box is PostGIS's own: where it stores one, the same
    -- floats; none for arcs (PostGIS computes theirs when it needs one).
    r := ST_GeomFromEWKB(ST_AsEWKB(g));
    ASSERT postgis_hasbbox(g) = (postgis_hasbbox(r) AND NOT ST_HasArc(g))
       AND postgis_getbbox(g)::text IS NOT DISTINCT FROM postgis_getbbox(r)::text
       AND pg_column_size(g) + CASE WHEN ST_HasArc(g) AND postgis_hasbbox(r)
                                    THEN 8 * ST_NDims(g) ELSE 0 END = pg_column_size(r),
      format('box of %s', s.wkt);
    -- The same bytes as the EWKB functions, where those take the type.
    IF NOT ST_HasArc(g) AND GeometryType(g) NOT IN ('TRIANGLE', 'TIN', 'POLYHEDRALSURFACE') THEN
      ASSERT ST_AsEWKB(g) = vorquen_forward_ewkb(ST_AsEWKB(s.geom)), format('EWKB of %s', s.wkt);
    END IF;
    -- And back: SRID 4284, within 1e-6 degrees.
    ASSERT ST_SRID(vorquen_inverse_geometry(g)) = 4284;
    FOR p IN SELECT a.geom AS a, b.geom AS b
               FROM ST_DumpPoints(s.geom) a JOIN ST_DumpPoints(vorquen_inverse_geometry(g)) b USING (path) LOOP
      ASSERT abs(ST_X(p.a) - ST_X(p.b)) < 1e-6 AND abs(ST_Y(p.a) - ST_Y(p.b)) < 1e-6,
        format('round trip of %s', s.wkt);
    END LOOP;
  END LOOP;
  -- The line crossing 120 E stays in zone 50, its first point's.
  ASSERT ST_X(ST_PointN(vorquen_forward_geometry('LINESTRING(118 40, 120.5 41)'::geometry), 2))
         = (vorquen_lb_to_xy(50, 120.5, 41)).y;
  -- An explicit zone, and zones without a Pulkovo 1942 SRID.
  ASSERT ST_SRID(vorquen_forward_geometry('SRID=4284;POINT(119 40)'::geometry, 51)) = 28421;
  ASSERT ST_SRID(vorquen_forward_geometry('SRID=4284;POINT(-100 40)'::geometry)) = 0;
  -- The datum follows the SRID: Beijing 1954, and 0 (taken as is) gives 0.
  ASSERT ST_SRID(vorquen_forward_geometry('SRID=4214;POINT(118 40)'::geometry)) = 21420;
  ASSERT ST_SRID(vorquen_forward_geometry('SRID=4214;POINT(70 40)'::geometry)) = 0;
  ASSERT ST_SRID(vorquen_forward_geometry('POINT(118 40)'::geometry)) = 0;
  ASSERT ST_SRID(vorquen_inverse_geometry(vorquen_forward_geometry('SRID=4214;POINT(118 40)'::geometry))) = 4214;
  ASSERT ST_SRID(vorquen_inverse_geometry('POINT(20585396 4430086)'::geometry)) = 0;
  -- Every vertex is taken near the geometry's zone: across the
  -- antimeridian in zone 60, each part of a multipolygon split at 180.
  g := vorquen_forward_geometry('SRID=4284;MULTIPOINT(181 10, -179 10)'::geometry);
  ASSERT ST_Equals(ST_GeometryN(g, 1), ST_GeometryN(g, 2));
  g := vorquen_forward_geometry('SRID=4284;MULTIPOLYGON(((178 65, 180 65, 180 66, 178 65)),
                        ((-180 65, -179 65, -179 66, -180 65)))'::geometry);
  ASSERT ST_SRID(g) = 28430;
  ASSERT ST_X(ST_PointN(ST_ExteriorRing(ST_GeometryN(g, 2)), 2))
         = (vorquen_lb_to_xy(60, 181, 65)).y;
  ASSERT ST_Touches(ST_GeometryN(g, 1), ST_GeometryN(g, 2));
  ASSERT ST_IsEmpty(vorquen_forward_geometry('LINESTRING EMPTY'::geometry));
  -- An empty geometry keeps its datum: its own SRID where no zone is
  -- decided, the target's where one is; chained transforms go on.
  ASSERT ST_SRID(vorquen_transform('SRID=4284;MULTIPOLYGON EMPTY'::geometry)) = 4284;
  ASSERT ST_SRID(vorquen_transform('SRID=4214;POINT EMPTY'::geometry, 21420)) = 21420;
  ASSERT ST_SRID(vorquen_transform('SRID=28420;LINESTRING EMPTY'::geometry)) = 4284;
  ASSERT ST_SRID(vorquen_transform(vorquen_transform('SRID=4284;POINT EMPTY'::geometry))) = 4284;
  -- POINT EMPTY is (NaN NaN) in EWKB, and stays so.
  ASSERT ST_IsEmpty(ST_GeomFromEWKB(vorquen_forward_ewkb(ST_AsEWKB('POINT EMPTY'::geometry))));
END $$;
-- EPSG's zones past 180 degrees (Chukotka): Pulkovo 1942 zones 1 and 2 as
-- EPSG:28431 and 28432, eastings 31 and 32 million on their meridians, the
-- library's zones 61 and 62 to the bit, within 5 mm of ST_Transform; back
-- to longitudes in [-180, 180).
DO $$
DECLARE r record; f geometry; first geometry;
BEGIN
  FOR r IN SELECT * FROM (VALUES ('SRID=4284;POINT(-179 65)'::geometry, 28431, 61),
                                 ('SRID=4284;LINESTRING(-170 65, -172 66)'::geometry, 28432, 62))
                         AS t(g, srid, zone) LOOP
    f := vorquen_transform(r.g);
    first := ST_GeometryN(ST_Points(r.g), 1);
    ASSERT ST_SRID(f) = r.srid;
    ASSERT ST_X(ST_GeometryN(ST_Points(f), 1))
         = (vorquen_lb_to_xy(r.zone, ST_X(first) + 360, ST_Y(first))).y;
    ASSERT ST_Distance(f, ST_Transform(r.g, r.srid)) < 0.005;
    ASSERT ST_SRID(vorquen_transform(f)) = 4284 AND ST_Distance(vorquen_transform(f), r.g) < 1e-6;
  END LOOP;
  ASSERT ST_SRID(vorquen_transform('SRID=4326;POINT(-179 65)'::geometry, 28431)) = 28431;
  -- Back to longitudes in [-180, 180), vertex by vertex, as ST_Transform
  -- gives them: a line across 180 degrees in zone 60 comes back split in
  -- sign, not at 181.
  f := vorquen_transform(vorquen_forward_geometry('SRID=4284;LINESTRING(179 65, 181 65)'::geometry, 60), 4284);
  ASSERT round(ST_X(ST_PointN(f, 1))::numeric, 6) = 179
     AND round(ST_X(ST_PointN(f, 2))::numeric, 6) = -179, ST_AsText(f);
  -- The zone functions keep the library's numbering: zone 1, -28 500 000.
  ASSERT ST_SRID(vorquen_forward_geometry('SRID=4284;POINT(-179 65)'::geometry)) = 0;
END $$;
-- A vertex of NaN is refused, in the stored form and in EWKB.
SELECT expect_message(statement, '22023', 'is not a number') FROM (VALUES
  ('SELECT vorquen_transform(''SRID=4284;LINESTRING(118 40, NaN NaN, 119 41)''::geometry)'),
  ('SELECT vorquen_transform(''SRID=4284;POINT(118 NaN)''::geometry)'),
  ('SELECT vorquen_forward_ewkb(ST_AsEWKB(''LINESTRING(118 40, NaN NaN)''::geometry))'),
  ('SELECT vorquen_inverse_geometry(''MULTIPOINT((NaN 4430086), (20585396 4430086))''::geometry)')
) AS nan_vertices (statement);

-- Malformed, truncated and refused EWKB: errors, never a geometry.
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x''::bytea)', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x0101000000''::bytea)', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x02010000000000000000'')', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x0109000000'')', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(''\x0102000000ffffff7f'')', '22023');
SELECT expect_error('SELECT vorquen_forward_ewkb(ST_AsEWKB(''POINT(118 40)''::geometry) || ''\x00''::bytea)', '22023');
SELECT expect_error('SELECT vorquen_forward_geometry(''POINT(118 95)''::geometry)', '22003');
SELECT expect_error('SELECT vorquen_inverse_geometry(''POINT(61000000 1000)''::geometry)', '22003');
SELECT expect_error('SELECT vorquen_forward_ewkb(ST_AsEWKB(''CIRCULARSTRING(118 40, 118.5 40.5, 119 40)''::geometry))', '22023');
-- Every vertex checked, not only the first; foreign datums and SRIDs that
-- contradict the zone refused.
SELECT expect_message('SELECT vorquen_inverse_geometry(''LINESTRING(20500000 4000000, 99000000 4000000)''::geometry)',
  '22003', 'point (99000000 4000000): easting 99000000 names no zone');
SELECT expect_message('SELECT vorquen_forward_geometry(''LINESTRING(118 40, 125 40)''::geometry)',
  '22003', 'point (125 40): longitude 125 lies 8° from the central meridian of zone 50');
SELECT expect_message('SELECT vorquen_forward_geometry(ST_SetSRID(ST_MakePoint(118, 40), 4326))',
  '22023', 'geometry SRID 4326 is not a Krassovsky 1940 datum: give SRID 4284 (Pulkovo 1942), 4214 (Beijing 1954) or 0; convert other data with ST_Transform(geom, 4284) first');
SELECT expect_message('SELECT vorquen_forward_geometry(''SRID=3857;POINT(118 40)''::geometry)',
  '22023', 'ST_Transform(geom, 4284)');
SELECT expect_message('SELECT vorquen_inverse_geometry(''SRID=4284;POINT(20585396 4430086)''::geometry)',
  '22023', 'geometry SRID 4284 is not a Gauss-Krueger zone');
SELECT expect_message('SELECT vorquen_inverse_geometry(''SRID=28420;POINT(20585396 4430086)''::geometry, 51)',
  '22023', 'zone 51 contradicts SRID 28420, which is zone 50');
SELECT expect_message('SELECT vorquen_inverse_geometry(''SRID=28420;POINT(21585396 4430086)''::geometry)',
  '22003', 'names zone 51 in its millions, not the given zone 50');
-- A zone of the Pulkovo 1942 and Beijing 1954 count (their zone 7 is zone
-- 37) with eastings without a prefix, which name no zone: refused in every
-- function that takes a zone, as forward with a point of their zone 7.
SELECT expect_message(statement, state, words) FROM (VALUES
  ('SELECT vorquen_inverse(6182360.56, 413220, 7, 4.5, true)', '22003',
   'easting 413220 read without a zone prefix in the given zone 7, where no Pulkovo 1942 or '
   'Beijing 1954 system lies (EPSG defines none in zones 3 to 31, 168° W to 6° E): zone 7 of '
   'Pulkovo 1942 and Beijing 1954 is zone 37 here; for a point of zone 7 itself, give the '
   'easting with the zone prefix, -22586780, without the easting_without_prefix argument'),
  ('SELECT vorquen_inverse(6182360.56, 413220, 30, 4.5, true)', '22003',
   'zone 30 of Pulkovo 1942 and Beijing 1954 is zone 60 here'),
  ('SELECT vorquen_inverse_geometry(''POINT(413220 6182360.5)''::geometry, 7, 4.5, true)', '22003',
   'point (413220 6182360.5): easting 413220 read without a zone prefix in the given zone 7'),
  ('SELECT vorquen_inverse_ewkb(ST_AsEWKB(''POINT(413220 6182360.56)''::geometry), 31, 4.5, true)',
   '22003', 'zone 31 of Pulkovo 1942 and Beijing 1954 is zone 1 here'),
  ('SELECT vorquen_forward(37.6, 55.75, 7)', '22003',
   '37.6° E is in zone 37, which Pulkovo 1942 and Beijing 1954 call zone 7'),
  ('SELECT vorquen_inverse(6182360.56, 7413220, 7)', '22003',
   'zone 7 of Pulkovo 1942 and Beijing 1954 is zone 37 here'),
  ('SELECT vorquen_inverse_geometry(''SRID=28407;POINT(7413220 6182360.56)''::geometry, 7)', '22023',
   'zone 7 contradicts SRID 28407, which is zone 37; zone 7 of Pulkovo 1942 and Beijing 1954 is zone 37 here')
) AS pulkovo_numbers (statement, state, words);
DO $$ BEGIN
  -- Their zone 7 given as zone 37, and zone 7 itself with its prefix.
  ASSERT (SELECT (i.zone, i.lon, i.lat) = (37, g.lon, g.lat)
            FROM vorquen_inverse(6182360.56, 413220, 37, 4.5, true) i,
                 vorquen_xy_to_lb(37, 6182360.56, 7413220) g);
  ASSERT (SELECT (i.zone, i.lon, i.lat) = (7, g.lon, g.lat)
            FROM vorquen_inverse(6182360.56, -22586780, 7) i,
                 vorquen_xy_to_lb(7, 6182360.56, -22586780) g);
END $$;

-- Nesting as deep as PostGIS builds it: 1000 collections around a
-- multiline, converted exactly as the multiline alone.
DO $$
DECLARE core geometry := 'SRID=4284;MULTILINESTRING((118 40, 119 41))'::geometry; g geometry;
BEGIN
  g := core;
  FOR i IN 1..999 LOOP g := ST_Collect(ARRAY[g]); END LOOP;
  ASSERT ST_AsText(vorquen_forward_geometry(g))
       = repeat('GEOMETRYCOLLECTION(', 999) || ST_AsText(vorquen_forward_geometry(core))
         || repeat(')', 999), 'deep nesting';
END $$;

-- Untyped literals and parameters reach the point functions, with the
-- geometry functions installed.
DO $$ BEGIN
  ASSERT (SELECT zone FROM vorquen_forward('118', '40')) = 50;
  ASSERT (SELECT zone FROM vorquen_inverse('4430086.414', '20585396.049', '50')) = 50;
END $$;
SELECT expect_error('SELECT vorquen_forward(''NaN'', 40)', '22023');
PREPARE untyped_forward AS SELECT zone FROM vorquen_forward($1, $2);
EXECUTE untyped_forward('118', '40');
PREPARE untyped_inverse AS SELECT zone FROM vorquen_inverse($1, $2);
EXECUTE untyped_inverse('4430086.414', '20585396.049');

-- vorquen_transform: the direction, zone and datum from the SRIDs.
DO $$
DECLARE g geometry := 'SRID=4284;LINESTRING(118 40, 119 41)'::geometry;
BEGIN
  ASSERT ST_AsEWKB(vorquen_transform(g)) = ST_AsEWKB(vorquen_forward_geometry(g));
  ASSERT ST_AsEWKB(vorquen_transform(g, 28420)) = ST_AsEWKB(vorquen_forward_geometry(g, 50));
  ASSERT ST_AsEWKB(vorquen_transform(vorquen_transform(g))) = ST_AsEWKB(vorquen_inverse_geometry(vorquen_transform(g)));
  ASSERT ST_AsEWKB(vorquen_transform(vorquen_transform(g), 4284))
       = ST_AsEWKB(vorquen_inverse_geometry(vorquen_transform(g)));
  ASSERT ST_AsEWKB(vorquen_transform(g, 4284)) = ST_AsEWKB(g);
  -- Zone to zone, through longitude and latitude.
  g := 'SRID=4284;POINT(120.2 40)'::geometry;
  ASSERT ST_AsEWKB(vorquen_transform(vorquen_transform(g, 28420), 28421))
       = ST_AsEWKB(vorquen_forward_geometry(vorquen_inverse_geometry(vorquen_transform(g, 28420)), 51));
  ASSERT ST_SRID(vorquen_transform('SRID=4214;POINT(118 40)'::geometry)) = 21420;
END $$;
SELECT expect_message('SELECT vorquen_transform(''POINT(118 40)''::geometry)', '22023',
  'geometry SRID 0 is not a Krassovsky 1940 one');
SELECT expect_message('SELECT vorquen_transform(''SRID=4284;POINT(118 40)''::geometry, 21420)', '22023',
  'SRID 21420 is not a system of the datum of the geometry''s SRID 4284');

-- WGS 84 to a zone and back through the datum step: the C library's bits
-- (EPSG:5044, 300 points of Russia's box, with and without Z), within 5 mm
-- of ST_Transform's pipeline (PROJ, which takes EPSG:5044 there too; the
-- difference is the projection's), and every refusal naming the step that
-- made it.
CREATE TABLE wgs84 (zone int4, lon float8, lat float8, x float8, y float8,
                    lon2 float8, lat2 float8, h float8, x3 float8, y3 float8,
                    h3 float8, lon3 float8, lat3 float8, h4 float8);
\copy wgs84 FROM pstdin WITH (FORMAT csv)
DO $$
DECLARE bad bigint; far float8;
BEGIN
  ASSERT (SELECT count(*) FROM wgs84) = 300, 'WGS 84 points not loaded';
  SELECT count(*) INTO bad FROM wgs84 w,
         LATERAL vorquen_transform(ST_SetSRID(ST_MakePoint(w.lon, w.lat), 4326),
                                   28400 + w.zone - 30) f,
         LATERAL vorquen_transform(ST_SetSRID(ST_MakePoint(w.y, w.x), 28400 + w.zone - 30),
                                   4326) i
   WHERE ST_X(f)::text <> w.y::text OR ST_Y(f)::text <> w.x::text
      OR ST_SRID(f) <> 28400 + w.zone - 30 OR ST_SRID(i) <> 4326
      OR ST_X(i)::text <> w.lon2::text OR ST_Y(i)::text <> w.lat2::text;
  ASSERT bad = 0, format('%s WGS 84 rows differ from the C library', bad);
  -- With Z: an ellipsoidal height, moved to the other ellipsoid and back.
  SELECT count(*) INTO bad FROM wgs84 w,
         LATERAL vorquen_transform(ST_SetSRID(ST_MakePoint(w.lon, w.lat, w.h), 4326),
                                   28400 + w.zone - 30) f,
         LATERAL vorquen_transform(ST_SetSRID(ST_MakePoint(w.y3, w.x3, w.h3),
                                              28400 + w.zone - 30), 4326) i
   WHERE ST_X(f)::text <> w.y3::text OR ST_Y(f)::text <> w.x3::text
      OR ST_Z(f)::text <> w.h3::text OR ST_X(i)::text <> w.lon3::text
      OR ST_Y(i)::text <> w.lat3::text OR ST_Z(i)::text <> w.h4::text;
  ASSERT bad = 0, format('%s WGS 84 rows with Z differ from the C library', bad);
  ASSERT ST_M(vorquen_transform('SRID=4326;POINT M (37.6 55.7 7)'::geometry, 28407)) = 7;
  -- (Except over the Caspian Sea, where PROJ takes EPSG:1303, of 2 m.)
  SELECT max(ST_Distance(vorquen_transform(g, s), ST_Transform(g, s))) INTO far
    FROM (SELECT ST_SetSRID(ST_MakePoint(lon, lat), 4326) g, 28400 + zone - 30 s
            FROM wgs84
           WHERE NOT (lon BETWEEN 46.7 AND 53.2 AND lat BETWEEN 41.1 AND 47.3)) p;
  ASSERT far < 0.005, format('%s m from ST_Transform', far);
  -- The operation named; Beijing 1954 by a regional one.
  ASSERT ST_AsEWKB(vorquen_transform('SRID=4326;POINT(37.6 55.7)'::geometry, 28407, 5044))
       = ST_AsEWKB(vorquen_transform('SRID=4326;POINT(37.6 55.7)'::geometry, 28407));
  ASSERT ST_SRID(vorquen_transform('SRID=4326;POINT(109 38)'::geometry, 21419, 15918)) = 21419;
  ASSERT ST_SRID(vorquen_transform('SRID=4326;POINT(118 40)'::geometry, 28420, 5044, true)) = 28420;
  -- The area tested on the WGS 84 side both ways: from just inside EPSG:5044's
  -- southern edge (41.19 N, south of it on Pulkovo 1942) there and back.
  ASSERT abs(ST_Y(vorquen_transform(vorquen_transform('SRID=4326;POINT(130 41.1901)'::geometry, 28422), 4326)) - 41.1901) < 1e-7;
  -- A longitude of many turns (37.625 plus 1099511627776 of them) exactly.
  ASSERT ST_AsEWKB(vorquen_transform('SRID=4326;POINT Z (395824185999397.6 55.75 150)'::geometry, 28407))
       = ST_AsEWKB(vorquen_transform('SRID=4326;POINT Z (37.625 55.75 150)'::geometry, 28407));
END $$;
SELECT expect_message(statement, state, words) FROM (VALUES
  ('SELECT vorquen_transform(''SRID=4326;POINT(118 40)''::geometry, 28420)', '22003',
   'point (118 40): datum step: 118, 40 lies outside the area of use of EPSG:5044 (Russian Federation - onshore); operations that cover it: EPSG:15865'),
  ('SELECT vorquen_transform(''SRID=4326;POINT(37.6 55.7)''::geometry, 28420)', '22003', 'point (37.6 55.7): projection: the datum step gives 37.60'),
  ('SELECT vorquen_transform(''SRID=4326;POINT Z (37.6 55.7 NaN)''::geometry, 28407)', '22023', 'datum step: height nan is not a finite number'),
  ('SELECT vorquen_transform(''SRID=28420;POINT(20585396.049 4430086.414)''::geometry, 4326)', '22003', 'datum step: the WGS 84 result 118.00067910845642, 40.00030372899526 lies outside'),
  -- Latitude first, as web maps copy a point: to be swapped, no other operation.
  ('SELECT vorquen_transform(''SRID=4326;POINT(55.755917 37.617806)''::geometry, 28407)', '22003',
   'datum step: 55.755917, 37.617806 lies outside the area of use of EPSG:5044 (Russian Federation - onshore), but 37.617806, 55.755917 lies inside it: the longitude and latitude may be swapped (latitude first, as web maps copy points); swap them first'),
  -- Heights beyond the datum step's limit, both ways, and a NaN of either sign as nan.
  ('SELECT vorquen_transform(''SRID=4326;POINT Z (37.6 55.7 1e300)''::geometry, 28407)', '22003', 'datum step: height 1e+300 is outside -100000..100000 m'),
  ('SELECT vorquen_transform(''SRID=28407;POINT Z (7410000 6190000 -2e5)''::geometry, 4326)', '22003', 'datum step: height -200000 is outside -100000..100000 m'),
  ('SELECT vorquen_transform(''0101000020e6100000000000000000f8ff9a99999999d94b40''::geometry, 28407)', '22023', 'point (nan 55.7): projection: longitude nan is not a number'),
  ('SELECT vorquen_transform(''SRID=4326;POINT(109 38)''::geometry, 21419)', '22023', 'Beijing 1954 has no default operation (EPSG defines only regional ones): name one with operation (15918'),
  ('SELECT vorquen_transform(''SRID=4326;POINT(109 38)''::geometry, 21419, 5044)', '22023', 'operation 5044 transforms Pulkovo 1942, not Beijing 1954 (the SRID''s datum beijing-1954)'),
  ('SELECT vorquen_transform(''SRID=4326;POINT(37.6 55.7)''::geometry, 28407, 4326)', '22023', 'operation takes the EPSG code of a transformation to WGS 84'),
  ('SELECT vorquen_transform(''SRID=4326;POINT(37.6 55.7)''::geometry)', '22023', 'a WGS 84 geometry (SRID 4326) needs the target SRID'),
  ('SELECT vorquen_transform(''SRID=4326;POINT(37.6 55.7)''::geometry, 4284)', '22023', 'SRID 4284 is not a Gauss-Krueger zone of Pulkovo 1942 (28402..28432) or Beijing 1954 (21413..21423)'),
  ('SELECT vorquen_transform(''SRID=4284;POINT(37.6 55.7)''::geometry, 28407, 5044)', '22023', 'an operation is for WGS 84 (SRID 4326) to or from a Gauss-Krueger zone')
) AS refusals (statement, state, words);
SELECT expect_error('SELECT vorquen_transform(''SRID=4284;POINT(130 40)''::geometry, 28420)', '22003');
-- vorquen_transform's messages name no argument it lacks.
SELECT expect_message(statement, state, words) FROM (VALUES
  ('SELECT vorquen_transform(''SRID=4284;POINT(130 40)''::geometry, 28420)', '22003',
   'beyond the limit of 4.5° (the max_offset argument of vorquen_forward_geometry)'),
  ('SELECT vorquen_transform(''SRID=28420;POINT(21585396 4430086)''::geometry)', '22003',
   'names zone 51 in its millions, not the SRID''s zone 50'),
  ('SELECT vorquen_forward_ewkb(ST_AsEWKB(''CIRCULARSTRING(118 40, 119 41, 120 40)''::geometry))',
   '22023', 'unsupported WKB geometry type 8 (CircularString)'),
  ('SELECT vorquen_forward_geometry(''POINT(121.5000001 40)''::geometry, 50)', '22003',
   'lies 4.500000099999994° from')
) AS transform_messages (statement, state, words);
-- Every function documented; the extensions stay where they were created.
DO $$
DECLARE missing text;
BEGIN
  SELECT string_agg(p.oid::regprocedure::text, ', ') INTO missing
    FROM pg_depend d JOIN pg_extension e ON e.oid = d.refobjid
         JOIN pg_proc p ON p.oid = d.objid
   WHERE d.classid = 'pg_proc'::regclass AND d.deptype = 'e'
     AND e.extname IN ('vorquen', 'vorquen_postgis')
     AND obj_description(p.oid, 'pg_proc') IS NULL;
  ASSERT missing IS NULL, 'functions without a comment: ' || missing;
END $$;
CREATE SCHEMA elsewhere;
SELECT expect_error('ALTER EXTENSION vorquen SET SCHEMA elsewhere', '0A000');
SELECT expect_error('ALTER EXTENSION vorquen_postgis SET SCHEMA elsewhere', '0A000');

-- The same bits with the JIT compiling and inlining every expression
-- (the bitcode installed with the extension).
SET jit = on;
SET jit_above_cost = 0;
SET jit_inline_above_cost = 0;
SET jit_optimize_above_cost = 0;
DO $$
DECLARE plan json; bad bigint;
BEGIN
  EXECUTE 'EXPLAIN (ANALYZE, FORMAT JSON) SELECT (vorquen_lb_to_xy(zone, lon, lat)).x FROM points'
    INTO plan;
  ASSERT plan::text LIKE '%"Inlining": true%', 'no JIT inlining: ' || plan::text;
  SELECT count(*) INTO bad FROM points p
   WHERE (vorquen_lb_to_xy(p.zone, p.lon, p.lat)).x::text <> p.x::text
      OR (vorquen_lb_to_xy(p.zone, p.lon, p.lat)).y::text <> p.y::text
      OR (vorquen_xy_to_lb(p.zone, p.x, p.y)).lon::text <> p.lon2::text
      OR (vorquen_xy_to_lb(p.zone, p.x, p.y)).lat::text <> p.lat2::text;
  ASSERT bad = 0, format('%s rows differ from the C library under the JIT', bad);
END $$;
RESET jit;
RESET jit_above_cost;
RESET jit_inline_above_cost;
RESET jit_optimize_above_cost;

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
