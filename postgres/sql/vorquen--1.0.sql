-- Vorquen: Gauss-Krueger conversion on the Krassovsky 1940 ellipsoid.
\echo Use "CREATE EXTENSION vorquen" to load this file. \quit

CREATE FUNCTION vorquen_lb_to_xy(zone int4, lon float8, lat float8,
                                 OUT x float8, OUT y float8)
RETURNS record AS 'MODULE_PATHNAME', 'vorquen_lb_to_xy'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION vorquen_lb_to_xy(int4, float8, float8) IS
'Longitude and latitude (decimal degrees) to northing x and zone-prefixed easting y (metres) in the given zone, exactly as the C function vLBToXY; nothing is checked.';

CREATE FUNCTION vorquen_xy_to_lb(zone int4, x float8, y float8,
                                 OUT lon float8, OUT lat float8)
RETURNS record AS 'MODULE_PATHNAME', 'vorquen_xy_to_lb'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION vorquen_xy_to_lb(int4, float8, float8) IS
'Northing x and zone-prefixed easting y (metres) to longitude and latitude (decimal degrees) in the given zone, exactly as the C function vXYToLB; nothing is checked.';

CREATE FUNCTION vorquen_forward(lon float8, lat float8,
                                OUT zone int4, OUT x float8, OUT y float8)
RETURNS record AS 'MODULE_PATHNAME', 'vorquen_forward'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_forward(lon float8, lat float8, zone int4,
                                OUT zone int4, OUT x float8, OUT y float8)
RETURNS record AS 'MODULE_PATHNAME', 'vorquen_forward'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_forward(lon float8, lat float8, zone int4,
                                max_offset float8,
                                OUT zone int4, OUT x float8, OUT y float8)
RETURNS record AS 'MODULE_PATHNAME', 'vorquen_forward'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION vorquen_forward(float8, float8) IS
'Longitude and latitude (decimal degrees, Krassovsky 1940 datum: Pulkovo 1942, Beijing 1954; nothing shifts datums) to zone, northing x and easting y (metres): the zone of the longitude brought into [-180, 180), floor((lon + 180) / 6) + 1. Errors: latitude beyond +-90 (22003), NaN or infinite input (22023).';
COMMENT ON FUNCTION vorquen_forward(float8, float8, int4) IS
'Longitude and latitude (decimal degrees, Krassovsky 1940 datum) to northing x and easting y (metres) in the given zone 1..60 (50: 117 E, which Pulkovo 1942 and Beijing 1954 call zone 20), the longitude taken within 180 degrees of the zone''s central meridian. A point more than 4.5 degrees from it, or whose easting would leave the zone''s million, is refused (22003).';
COMMENT ON FUNCTION vorquen_forward(float8, float8, int4, float8) IS
'vorquen_forward(lon, lat, zone) with a limit of max_offset degrees (0..9) from the central meridian instead of 4.5.';

CREATE FUNCTION vorquen_inverse(x float8, y float8,
                                OUT zone int4, OUT lon float8, OUT lat float8)
RETURNS record AS 'MODULE_PATHNAME', 'vorquen_inverse'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_inverse(x float8, y float8, zone int4,
                                OUT zone int4, OUT lon float8, OUT lat float8)
RETURNS record AS 'MODULE_PATHNAME', 'vorquen_inverse'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_inverse(x float8, y float8, zone int4,
                                max_offset float8,
                                easting_without_prefix boolean,
                                OUT zone int4, OUT lon float8, OUT lat float8)
RETURNS record AS 'MODULE_PATHNAME', 'vorquen_inverse'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION vorquen_inverse(float8, float8) IS
'Northing x and zone-prefixed easting y (metres) to zone, longitude and latitude (decimal degrees): the zone from the easting, floor(y / 1000000) + 30. Errors (22003): a zone outside 1..60, a northing beyond the pole, a result more than 4.5 degrees from the central meridian or that does not convert back to within 5 cm (the series diverge near the poles); NaN or infinite input (22023).';
COMMENT ON FUNCTION vorquen_inverse(float8, float8, int4) IS
'Northing x and zone-prefixed easting y (metres) to longitude and latitude (decimal degrees) in the given zone 1..60; an easting whose millions name another zone is refused (22003), as are the results vorquen_inverse(x, y) refuses.';
COMMENT ON FUNCTION vorquen_inverse(float8, float8, int4, float8, boolean) IS
'vorquen_inverse(x, y, zone) with a limit of max_offset degrees (0..9) from the central meridian instead of 4.5, and with easting_without_prefix the eastings read without the zone prefix (500000 on the central meridian).';

CREATE FUNCTION vorquen_zone_of_longitude(lon float8) RETURNS int4
AS 'MODULE_PATHNAME', 'vorquen_zone_of_longitude'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION vorquen_zone_of_longitude(float8) IS
'The zone of a longitude (decimal degrees): floor((lon + 180) / 6) + 1 after bringing it into [-180, 180), so 114 <= lon < 120 is zone 50.';

CREATE FUNCTION vorquen_zone_of_easting(y float8) RETURNS int4
AS 'MODULE_PATHNAME', 'vorquen_zone_of_easting'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION vorquen_zone_of_easting(float8) IS
'The zone in the millions of a zone-prefixed easting (metres): floor(y / 1000000) + 30, so 20585396 is zone 50; an error outside 1..60.';

-- EWKB in, EWKB out, for the vorquen_postgis extension (PostGIS itself is
-- not needed here).
CREATE FUNCTION vorquen_forward_ewkb(ewkb bytea) RETURNS bytea
AS 'MODULE_PATHNAME', 'vorquen_forward_ewkb' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_forward_ewkb(ewkb bytea, zone int4) RETURNS bytea
AS 'MODULE_PATHNAME', 'vorquen_forward_ewkb' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_forward_ewkb(ewkb bytea, zone int4, max_offset float8) RETURNS bytea
AS 'MODULE_PATHNAME', 'vorquen_forward_ewkb' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_inverse_ewkb(ewkb bytea) RETURNS bytea
AS 'MODULE_PATHNAME', 'vorquen_inverse_ewkb' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_inverse_ewkb(ewkb bytea, zone int4) RETURNS bytea
AS 'MODULE_PATHNAME', 'vorquen_inverse_ewkb' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorquen_inverse_ewkb(ewkb bytea, zone int4, max_offset float8,
                                     easting_without_prefix boolean) RETURNS bytea
AS 'MODULE_PATHNAME', 'vorquen_inverse_ewkb' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION vorquen_forward_ewkb(bytea) IS
'A geometry''s EWKB from longitude/latitude (SRID 4284 Pulkovo 1942, 4214 Beijing 1954, or 0) to Gauss-Krueger (X easting, Y northing, metres), every vertex in the zone of its first point by the zone rules; SRID 284xx or 214xx where EPSG has the zone, else 0.';
COMMENT ON FUNCTION vorquen_forward_ewkb(bytea, int4) IS
'vorquen_forward_ewkb(ewkb) in the given zone 1..60.';
COMMENT ON FUNCTION vorquen_forward_ewkb(bytea, int4, float8) IS
'vorquen_forward_ewkb(ewkb, zone) with a limit of max_offset degrees from the central meridian instead of 4.5.';
COMMENT ON FUNCTION vorquen_inverse_ewkb(bytea) IS
'A geometry''s EWKB from Gauss-Krueger (X easting, Y northing, metres; SRID 28402..28430, 21413..21423 or 0) to longitude/latitude (SRID 4284, 4214 or 0), every vertex in the zone of the SRID or of its first point''s easting.';
COMMENT ON FUNCTION vorquen_inverse_ewkb(bytea, int4) IS
'vorquen_inverse_ewkb(ewkb) in the given zone 1..60.';
COMMENT ON FUNCTION vorquen_inverse_ewkb(bytea, int4, float8, boolean) IS
'vorquen_inverse_ewkb(ewkb, zone) with a limit of max_offset degrees instead of 4.5, and with easting_without_prefix the eastings read without the zone prefix.';
