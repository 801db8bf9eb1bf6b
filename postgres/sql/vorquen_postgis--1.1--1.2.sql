-- Vorquen for PostGIS 1.1 to 1.2: vorquen_transform from WGS 84 (SRID
-- 4326) to a Gauss-Krueger zone of Pulkovo 1942 or Beijing 1954 and back,
-- through the datum step: the EPSG operation given, or the datum's default
-- (Pulkovo 1942: EPSG:5044; Beijing 1954 has none and needs one), applied
-- only inside its area of use unless outside_area.
-- vorquen_inverse_geometry's comments give 1.2's zone rules for eastings
-- without their zone prefix, as vorquen--1.1--1.2.sql does for vorquen's.
\echo Use "ALTER EXTENSION vorquen_postgis UPDATE TO '1.2'" to load this file. \quit

CREATE FUNCTION @extschema@.vorquen_transform(geom geometry, target_srid int4,
                                              operation int4)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_transform'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 200;
CREATE FUNCTION @extschema@.vorquen_transform(geom geometry, target_srid int4,
                                              operation int4,
                                              outside_area boolean)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_transform'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 200;

COMMENT ON FUNCTION @extschema@.vorquen_transform(geometry) IS
'A geometry on a Krassovsky 1940 datum between longitude/latitude and Gauss-Krueger, the direction from its SRID: 4284 (Pulkovo 1942) or 4214 (Beijing 1954) to the zone of its first vertex, SRID 28400 + zone - 30 or 21400 + zone - 30 (Pulkovo 1942 zones 1 and 2 past 180 degrees as EPSG:28431 and 28432, eastings 31 500 000 and 32 500 000 on their meridians; 0 where EPSG has no such system); 28402..28432 or 21413..21423 back to 4284 or 4214. Every vertex in that one zone by the zone rules (22003 for one more than 4.5 degrees from its central meridian); any other SRID, 0 included, is refused (22023). X = longitude or easting, Y = latitude or northing; Z and M kept.';
COMMENT ON FUNCTION @extschema@.vorquen_transform(geometry, int4) IS
'vorquen_transform(geom) to the given SRID of the same datum: longitude/latitude to a zone, a zone to longitude/latitude, or one zone to another (through longitude/latitude). From WGS 84 (SRID 4326) to a zone of Pulkovo 1942 (284xx) and back, the datum step by EPSG:5044 (GOST R 51794-2008); a vertex outside its area of use is refused (22003). Beijing 1954 needs the operation argument.';
COMMENT ON FUNCTION @extschema@.vorquen_transform(geometry, int4, int4) IS
'vorquen_transform(geom, target_srid) between WGS 84 (SRID 4326) and a Gauss-Krueger zone of Pulkovo 1942 (284xx) or Beijing 1954 (214xx), the datum step by the given EPSG operation, one of those the datum guide of Vorquen''s source (docs/datum.md) lists with their areas of use and accuracies (any other code is refused, 22023, with the list of the known ones); every vertex inside its area of use (22003 otherwise), in the zone of the target or source SRID.';
COMMENT ON FUNCTION @extschema@.vorquen_transform(geometry, int4, int4, boolean) IS
'vorquen_transform(geom, target_srid, operation), applying the operation outside its area of use too where outside_area is true.';
COMMENT ON FUNCTION @extschema@.vorquen_inverse_geometry(geometry) IS
'A Gauss-Krueger geometry (X = easting, Y = northing, metres; SRID 28402..28432, 21413..21423 or 0) to longitude/latitude degrees (SRID 4284, 4214 or 0), every vertex in the zone of the SRID or of its first vertex''s easting (one below 1000000 names zone 30, where no Pulkovo 1942 or Beijing 1954 system lies, and is refused as an easting without its prefix): a vertex whose easting names another zone, or whose result the zone rules refuse, is an error (22003); Z and M kept.';
COMMENT ON FUNCTION @extschema@.vorquen_inverse_geometry(geometry, int4, float8, boolean) IS
'vorquen_inverse_geometry(geom, zone) with a limit of max_offset degrees (0..9) instead of 4.5, and with easting_without_prefix the eastings read without the zone prefix (500000 on the central meridian), in a zone that a Pulkovo 1942 or Beijing 1954 system uses: zones 3..31 (168 W to 6 E) are refused (22003) as numbers of their count, whose zone 7 is zone 37 here.';

-- 1.0's one-argument geometry functions, back under their 1.0 names so
-- that a dump of a 1.0 database whose generated columns, views or indexes
-- use them restores with every row.  No point function takes one argument,
-- so an untyped call stays unambiguous.  (The 1.0 forms with more
-- arguments stay gone: with their names an untyped call of the point
-- functions could not be resolved; docs/postgresql.md gives the restore
-- recipe for dumps that use them.)
CREATE FUNCTION @extschema@.vorquen_forward(geom geometry) RETURNS geometry
AS 'MODULE_PATHNAME', 'vorquen_forward_geometry'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION @extschema@.vorquen_inverse(geom geometry) RETURNS geometry
AS 'MODULE_PATHNAME', 'vorquen_inverse_geometry'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
COMMENT ON FUNCTION @extschema@.vorquen_forward(geometry) IS
'Deprecated, 1.0''s name, kept so that 1.0 dumps restore: vorquen_forward_geometry(geom).';
COMMENT ON FUNCTION @extschema@.vorquen_inverse(geometry) IS
'Deprecated, 1.0''s name, kept so that 1.0 dumps restore: vorquen_inverse_geometry(geom).';
