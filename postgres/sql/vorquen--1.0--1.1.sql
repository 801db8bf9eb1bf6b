-- Vorquen 1.0 to 1.1: costs the planner can weigh (in units of
-- cpu_operator_cost: a conversion takes some ten times a float8 addition,
-- one by the zone rules up to twice that), the extension no longer
-- relocatable (its objects belong to the bootstrap superuser when a
-- trusted user installs it), and the record functions' comments naming the
-- form that calls them once per row.
\echo Use "ALTER EXTENSION vorquen UPDATE TO '1.1'" to load this file. \quit

ALTER FUNCTION @extschema@.vorquen_lb_to_xy(int4, float8, float8) COST 10;
ALTER FUNCTION @extschema@.vorquen_xy_to_lb(int4, float8, float8) COST 10;
ALTER FUNCTION @extschema@.vorquen_forward(float8, float8) COST 20;
ALTER FUNCTION @extschema@.vorquen_forward(float8, float8, int4) COST 20;
ALTER FUNCTION @extschema@.vorquen_forward(float8, float8, int4, float8) COST 20;
ALTER FUNCTION @extschema@.vorquen_inverse(float8, float8) COST 20;
ALTER FUNCTION @extschema@.vorquen_inverse(float8, float8, int4) COST 20;
ALTER FUNCTION @extschema@.vorquen_inverse(float8, float8, int4, float8, boolean) COST 20;
ALTER FUNCTION @extschema@.vorquen_forward_ewkb(bytea) COST 100;
ALTER FUNCTION @extschema@.vorquen_forward_ewkb(bytea, int4) COST 100;
ALTER FUNCTION @extschema@.vorquen_forward_ewkb(bytea, int4, float8) COST 100;
ALTER FUNCTION @extschema@.vorquen_inverse_ewkb(bytea) COST 100;
ALTER FUNCTION @extschema@.vorquen_inverse_ewkb(bytea, int4) COST 100;
ALTER FUNCTION @extschema@.vorquen_inverse_ewkb(bytea, int4, float8, boolean) COST 100;

COMMENT ON FUNCTION @extschema@.vorquen_lb_to_xy(int4, float8, float8) IS
'Longitude and latitude (decimal degrees) to northing x and zone-prefixed easting y (metres) in the given zone, exactly as the C function vLBToXY; nothing is checked. Call it once per row as SELECT r.x, r.y FROM t, LATERAL vorquen_lb_to_xy(zone, lon, lat) r (the form (f(...)).* calls it once per column).';
COMMENT ON FUNCTION @extschema@.vorquen_xy_to_lb(int4, float8, float8) IS
'Northing x and zone-prefixed easting y (metres) to longitude and latitude (decimal degrees) in the given zone, exactly as the C function vXYToLB; nothing is checked. Call it once per row as SELECT r.lon, r.lat FROM t, LATERAL vorquen_xy_to_lb(zone, x, y) r.';
COMMENT ON FUNCTION @extschema@.vorquen_forward(float8, float8) IS
'Longitude and latitude (decimal degrees, Krassovsky 1940 datum: Pulkovo 1942, Beijing 1954; nothing shifts datums) to zone, northing x and easting y (metres): the zone of the longitude brought into [-180, 180), floor((lon + 180) / 6) + 1. Errors: latitude beyond +-90 (22003), NaN or infinite input (22023). Call it once per row as SELECT r.* FROM t, LATERAL vorquen_forward(lon, lat) r.';
COMMENT ON FUNCTION @extschema@.vorquen_inverse(float8, float8) IS
'Northing x and zone-prefixed easting y (metres) to zone, longitude and latitude (decimal degrees): the zone from the easting, floor(y / 1000000) + 30. Errors (22003): a zone outside 1..60, a northing beyond the pole, a result more than 4.5 degrees from the central meridian or that does not convert back to within 5 cm (the series diverge near the poles); NaN or infinite input (22023). Call it once per row as SELECT r.* FROM t, LATERAL vorquen_inverse(x, y) r.';
