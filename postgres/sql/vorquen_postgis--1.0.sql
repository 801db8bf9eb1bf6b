-- Vorquen for PostGIS geometries: whole geometries in one zone, through
-- their EWKB (vorquen's own reader: every type, Z and M kept).
\echo Use "CREATE EXTENSION vorquen_postgis" to load this file. \quit

CREATE FUNCTION vorquen_forward(geom geometry) RETURNS geometry
AS $$ SELECT ST_GeomFromEWKB(vorquen_forward_ewkb(ST_AsEWKB($1))) $$
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_forward(geom geometry, zone int4) RETURNS geometry
AS $$ SELECT ST_GeomFromEWKB(vorquen_forward_ewkb(ST_AsEWKB($1), $2)) $$
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_inverse(geom geometry) RETURNS geometry
AS $$ SELECT ST_GeomFromEWKB(vorquen_inverse_ewkb(ST_AsEWKB($1))) $$
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_inverse(geom geometry, zone int4) RETURNS geometry
AS $$ SELECT ST_GeomFromEWKB(vorquen_inverse_ewkb(ST_AsEWKB($1), $2)) $$
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_forward(geom geometry, zone int4, max_offset float8) RETURNS geometry
AS $$ SELECT ST_GeomFromEWKB(vorquen_forward_ewkb(ST_AsEWKB($1), $2, $3)) $$
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_inverse(geom geometry, zone int4, max_offset float8,
                                easting_without_prefix boolean) RETURNS geometry
AS $$ SELECT ST_GeomFromEWKB(vorquen_inverse_ewkb(ST_AsEWKB($1), $2, $3, $4)) $$
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION vorquen_forward(geometry) IS
'A geometry in longitude/latitude (degrees, X = lon) on a Krassovsky 1940 datum, SRID 4284 (Pulkovo 1942), 4214 (Beijing 1954) or 0, to Gauss-Krueger metres (X = easting, Y = northing), every vertex in the zone of its first point, its longitude taken within 180 degrees of the zone''s central meridian; a vertex more than 4.5 degrees from it is refused (22003); any other SRID is refused (22023: ST_Transform(geom, 4284) first). SRID 28400 + zone - 30 (Pulkovo 1942 / Gauss-Kruger) or 21400 + zone - 30 (Beijing 1954) where EPSG has the zone, else 0; Z and M kept.';
COMMENT ON FUNCTION vorquen_forward(geometry, int4) IS
'vorquen_forward(geom) in the given zone 1..60.';
COMMENT ON FUNCTION vorquen_forward(geometry, int4, float8) IS
'vorquen_forward(geom, zone) with a limit of max_offset degrees from the central meridian instead of 4.5.';
COMMENT ON FUNCTION vorquen_inverse(geometry) IS
'A Gauss-Krueger geometry (X = easting, Y = northing, metres; SRID 28402..28430, 21413..21423 or 0) to longitude/latitude degrees (SRID 4284, 4214 or 0), every vertex in the zone of the SRID or of its first point''s easting: a vertex whose easting names another zone, or whose result is refused by the zone rules, is an error (22003); Z and M kept.';
COMMENT ON FUNCTION vorquen_inverse(geometry, int4) IS
'vorquen_inverse(geom) in the given zone 1..60 (which must agree with a projected SRID).';
COMMENT ON FUNCTION vorquen_inverse(geometry, int4, float8, boolean) IS
'vorquen_inverse(geom, zone) with a limit of max_offset degrees instead of 4.5, and with easting_without_prefix the eastings read without the zone prefix.';
