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
COMMENT ON FUNCTION vorquen_forward(geometry) IS
'A geometry in longitude/latitude (degrees, X = lon) to Gauss-Krueger metres (X = easting, Y = northing) in the zone of its first point; SRID 28400 + zone - 30 (Pulkovo 1942 / Gauss-Kruger zones 2..30) for zones 32..60, 0 for the others; Z and M kept.';
COMMENT ON FUNCTION vorquen_inverse(geometry) IS
'A Gauss-Krueger geometry (X = easting, Y = northing, metres) to longitude/latitude degrees, SRID 4284 (Pulkovo 1942), in the zone of its first point''s easting; Z and M kept.';
