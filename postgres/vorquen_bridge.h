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

/* The zone rules' limits (see src/zone_rules.hpp): the largest distance
 * in degrees from the zone's central meridian, and, inverse with a given
 * zone, whether the eastings carry no zone prefix. */
typedef struct VorquenLimits {
  double max_offset;
  int easting_without_prefix;
} VorquenLimits;

/* The default limits. */
VorquenLimits vorquen_default_limits(void);
/* Whether max_offset is a limit the rules take, 0 to the widest. */
int vorquen_valid_max_offset(double max_offset);
double vorquen_widest_max_offset(void);

/* Forward by the zone rules: zone 0 chooses the zone from the longitude.
 * Returns 1 and stores the zone, x and y; or 0 for a refused point, with
 * its SQLSTATE (five characters and a NUL) and the reason in `error`
 * (size error_size). */
int vorquen_rules_forward(double lon, double lat, int32_t zone,
                          VorquenLimits limits, int32_t *zone_out, double *x,
                          double *y, char *sqlstate, char *error,
                          size_t error_size);
/* Inverse by the zone rules: zone 0 chooses it from the easting. */
int vorquen_rules_inverse(double x, double y, int32_t zone,
                          VorquenLimits limits, int32_t *zone_out, double *lon,
                          double *lat, char *sqlstate, char *error,
                          size_t error_size);
/* The zone of a longitude (0 for NaN or infinity) and of an easting (0
 * when outside 1..60 or not finite). */
int32_t vorquen_rules_zone_of_longitude(double lon);
int32_t vorquen_rules_zone_of_easting(double y);

/* Transforms the geometry in EWKB `in` (n bytes, any byte order; points,
 * lines, polygons, multi-geometries and collections, with Z and M) forward
 * (lon/lat to Gauss-Krueger, X = easting, Y = northing) or inverse, by the
 * zone rules, every vertex in one zone: `zone`, or 0 for the zone of the
 * first point (inverse: or the zone of the geometry's projected SRID).
 * The datum follows the SRID: forward takes 4284 (Pulkovo 1942), 4214
 * (Beijing 1954) or 0 and gives the datum's Gauss-Krueger SRID where EPSG
 * has the zone (28402..28430, 21413..21423), else 0; inverse takes those
 * (or 0) and gives 4284, 4214 (or 0).  The result, in the input's byte
 * order, is written to `out`, which must hold n + 4 bytes; *out_n
 * receives its length.  Returns 0; -1 for malformed or truncated input,
 * an unsupported type or a foreign SRID, -2 for a point the rules refuse,
 * each with its SQLSTATE (five characters and a NUL) in `sqlstate` and a
 * message in `error` (size error_size). */
int vorquen_transform_ewkb(const uint8_t *in, size_t n, int forward,
                           int32_t zone, VorquenLimits limits, uint8_t *out,
                           size_t *out_n, char *sqlstate, char *error,
                           size_t error_size);

#ifdef __cplusplus
}
#endif

#endif /* VORQUEN_POSTGRES_BRIDGE_H */
