/* The C interface between the PostgreSQL glue (C) and Vorquen's C++
 * parts: the zone rules shared with the command-line tool, and the
 * transformation of a geometry's extended well-known binary (EWKB). */
#ifndef VORQUEN_POSTGRES_BRIDGE_H
#define VORQUEN_POSTGRES_BRIDGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Why a point is refused (as the tool's rules say). */
enum VorquenRefusal {
  kVorquenAccepted = 0,
  kVorquenNotFinite = 1,     /* an input is NaN or infinite */
  kVorquenLatitude = 2,      /* |lat| > 90 */
  kVorquenNoEastingZone = 3, /* floor(y / 1e6) + 30 outside 1..60 */
  kVorquenBeyondPole = 4     /* |x| > the pole's northing */
};

/* Forward by the tool's rules: zone 0 chooses the zone from the longitude.
 * Returns a VorquenRefusal; on acceptance stores the zone, x and y. */
int vorquen_rules_forward(double lon, double lat, int32_t zone,
                          int32_t *zone_out, double *x, double *y);
/* Inverse by the tool's rules: zone 0 chooses it from the easting. */
int vorquen_rules_inverse(double x, double y, int32_t zone, int32_t *zone_out,
                          double *lon, double *lat);
/* The zone of a longitude (0 for NaN or infinity) and of an easting (0
 * when outside 1..60 or not finite). */
int32_t vorquen_rules_zone_of_longitude(double lon);
int32_t vorquen_rules_zone_of_easting(double y);

/* Transforms the geometry in EWKB `in` (n bytes, any byte order; points,
 * lines, polygons, multi-geometries and collections, with Z and M) forward
 * (lon/lat to Gauss-Krueger, X = easting, Y = northing) or inverse, in
 * one zone for the whole geometry: `zone`, or 0 for the zone of its first
 * point.  The result, in the input's byte order with the SRID of the
 * result (EPSG 28400 + zone - 30 for zones 32..60, the Pulkovo 1942
 * Gauss-Krueger zones 2..30; 0 for other zones; 4284 inverse), is written
 * to `out`, which must hold n + 4 bytes; *out_n receives its length.
 * Returns 0; -1 for malformed or truncated input or an unsupported type,
 * -2 for a point the rules refuse, each with a message in `error` (size
 * error_size);
 * *sqlstate_class receives 1 for "invalid parameter value" (22023) and 2
 * for "numeric value out of range" (22003). */
int vorquen_transform_ewkb(const uint8_t *in, size_t n, int forward,
                           int32_t zone, uint8_t *out, size_t *out_n,
                           int *sqlstate_class, char *error, size_t error_size);

#ifdef __cplusplus
}
#endif

#endif /* VORQUEN_POSTGRES_BRIDGE_H */
