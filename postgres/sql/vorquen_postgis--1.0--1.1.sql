-- Vorquen for PostGIS 1.0 to 1.1.  The geometry functions are C functions
-- on PostGIS's stored geometries: no SQL body that looks up other
-- functions through the caller's search_path (which broke restores,
-- autovacuum's ANALYZE and let a same-named function in another schema
-- run in their place).  They get names of their own: the 1.0 functions
-- shared the point functions' names, so that an untyped literal or
-- parameter could resolve to a geometry.  A view, index or generated
-- column that uses a 1.0 function stops this update, naming it: redefine
-- it with vorquen_transform, vorquen_forward_geometry or
-- vorquen_inverse_geometry, then update.
\echo Use "ALTER EXTENSION vorquen_postgis UPDATE TO '1.1'" to load this file. \quit

DROP FUNCTION @extschema@.vorquen_forward(geometry);
DROP FUNCTION @extschema@.vorquen_forward(geometry, int4);
DROP FUNCTION @extschema@.vorquen_forward(geometry, int4, float8);
DROP FUNCTION @extschema@.vorquen_inverse(geometry);
DROP FUNCTION @extschema@.vorquen_inverse(geometry, int4);
DROP FUNCTION @extschema@.vorquen_inverse(geometry, int4, float8, boolean);

CREATE FUNCTION @extschema@.vorquen_transform(geom geometry) RETURNS geometry
AS 'MODULE_PATHNAME', 'vorquen_transform'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION @extschema@.vorquen_transform(geom geometry, target_srid int4)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_transform'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION @extschema@.vorquen_forward_geometry(geom geometry)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_forward_geometry'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION @extschema@.vorquen_forward_geometry(geom geometry, zone int4)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_forward_geometry'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION @extschema@.vorquen_forward_geometry(geom geometry, zone int4,
                                                     max_offset float8)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_forward_geometry'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION @extschema@.vorquen_inverse_geometry(geom geometry)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_inverse_geometry'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION @extschema@.vorquen_inverse_geometry(geom geometry, zone int4)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_inverse_geometry'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION @extschema@.vorquen_inverse_geometry(
    geom geometry, zone int4, max_offset float8, easting_without_prefix boolean)
RETURNS geometry AS 'MODULE_PATHNAME', 'vorquen_inverse_geometry'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;

COMMENT ON FUNCTION @extschema@.vorquen_transform(geometry) IS
'A geometry on a Krassovsky 1940 datum between longitude/latitude and Gauss-Krueger, the direction from its SRID: 4284 (Pulkovo 1942) or 4214 (Beijing 1954) to the zone of its first vertex, SRID 28400 + zone - 30 or 21400 + zone - 30 (0 where EPSG has no such system); 28402..28430 or 21413..21423 back to 4284 or 4214. Every vertex in that one zone by the zone rules (22003 for one more than 4.5 degrees from its central meridian); any other SRID, 0 included, is refused (22023). X = longitude or easting, Y = latitude or northing; Z and M kept.';
COMMENT ON FUNCTION @extschema@.vorquen_transform(geometry, int4) IS
'vorquen_transform(geom) to the given SRID of the same datum: longitude/latitude to a zone, a zone to longitude/latitude, or one zone to another (through longitude/latitude). Another datum is refused (22023): nothing here shifts datums.';
COMMENT ON FUNCTION @extschema@.vorquen_forward_geometry(geometry) IS
'A geometry in longitude/latitude (degrees, X = lon) on a Krassovsky 1940 datum, SRID 4284 (Pulkovo 1942), 4214 (Beijing 1954) or 0, to Gauss-Krueger metres (X = easting, Y = northing), every vertex in the zone of its first vertex, its longitude taken within 180 degrees of the zone''s central meridian; a vertex more than 4.5 degrees from it is refused (22003); any other SRID is refused (22023: ST_Transform(geom, 4284) first). SRID 28400 + zone - 30 (Pulkovo 1942 / Gauss-Kruger) or 21400 + zone - 30 (Beijing 1954) where EPSG has the zone, else 0; Z and M kept.';
COMMENT ON FUNCTION @extschema@.vorquen_forward_geometry(geometry, int4) IS
'vorquen_forward_geometry(geom) in the given zone 1..60.';
COMMENT ON FUNCTION @extschema@.vorquen_forward_geometry(geometry, int4, float8) IS
'vorquen_forward_geometry(geom, zone) with a limit of max_offset degrees (0..9) from the central meridian instead of 4.5.';
COMMENT ON FUNCTION @extschema@.vorquen_inverse_geometry(geometry) IS
'A Gauss-Krueger geometry (X = easting, Y = northing, metres; SRID 28402..28430, 21413..21423 or 0) to longitude/latitude degrees (SRID 4284, 4214 or 0), every vertex in the zone of the SRID or of its first vertex''s easting: a vertex whose easting names another zone, or whose result the zone rules refuse, is an error (22003); Z and M kept.';
COMMENT ON FUNCTION @extschema@.vorquen_inverse_geometry(geometry, int4) IS
'vorquen_inverse_geometry(geom) in the given zone 1..60 (which must agree with a projected SRID).';
COMMENT ON FUNCTION @extschema@.vorquen_inverse_geometry(geometry, int4, float8, boolean) IS
'vorquen_inverse_geometry(geom, zone) with a limit of max_offset degrees (0..9) instead of 4.5, and with easting_without_prefix the eastings read without the zone prefix (500000 on the central meridian).';
