-- Vorquen 1.1 to 1.2: the same SQL functions; the version follows the
-- library's (the datum step is vorquen_postgis's).  The inverse functions'
-- comments give 1.2's zone rules for eastings without their zone prefix:
-- without a zone, an easting in zone 30's million is refused as one that
-- lost its prefix; read without the prefix, the eastings must be given a
-- zone that a Pulkovo 1942 or Beijing 1954 system uses (src/rules/
-- zone_rules.hpp).
\echo Use "ALTER EXTENSION vorquen UPDATE TO '1.2'" to load this file. \quit

COMMENT ON FUNCTION @extschema@.vorquen_inverse(float8, float8) IS
'Northing x and zone-prefixed easting y (metres) to zone, longitude and latitude (decimal degrees): the zone from the easting, floor(y / 1000000) + 30. Errors (22003): a zone outside 1..60; an easting below 1000000, which names zone 30 where no Pulkovo 1942 or Beijing 1954 system lies, refused as one without its prefix (give its zone with easting_without_prefix, or zone 30 itself); a northing beyond the pole, a result more than 4.5 degrees from the central meridian or that does not convert back to within 5 cm (the series diverge near the poles); NaN or infinite input (22023). Call it once per row as SELECT r.* FROM t, LATERAL vorquen_inverse(x, y) r.';
COMMENT ON FUNCTION @extschema@.vorquen_inverse(float8, float8, int4, float8, boolean) IS
'vorquen_inverse(x, y, zone) with a limit of max_offset degrees (0..9) from the central meridian instead of 4.5, and with easting_without_prefix the eastings read without the zone prefix (500000 on the central meridian). Such an easting names no zone, so the zone must be one that a Pulkovo 1942 or Beijing 1954 system uses: zones 3..31 (168 W to 6 E) are refused (22003) as numbers of their count, whose zone 7 is zone 37 here.';
COMMENT ON FUNCTION @extschema@.vorquen_inverse_ewkb(bytea) IS
'A geometry''s EWKB from Gauss-Krueger (X easting, Y northing, metres; SRID 28402..28432, 21413..21423 or 0) to longitude/latitude (SRID 4284, 4214 or 0), every vertex in the zone of the SRID or of its first point''s easting, by the zone rules of vorquen_inverse(x, y) (22003).';
COMMENT ON FUNCTION @extschema@.vorquen_inverse_ewkb(bytea, int4, float8, boolean) IS
'vorquen_inverse_ewkb(ewkb, zone) with a limit of max_offset degrees instead of 4.5, and with easting_without_prefix the eastings read without the zone prefix, in a zone that a Pulkovo 1942 or Beijing 1954 system uses (zones 3..31 refused, 22003, as in vorquen_inverse).';
