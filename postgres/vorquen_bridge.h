/* The C interface between the PostgreSQL glue (C) and Vorquen's C++
 * parts: the zone rules shared with the command-line tool, the datums
 * that SRIDs name, and the transformation of geometries, in the form
 * PostGIS stores them and in extended well-known binary (EWKB). */
#ifndef VORQUEN_POSTGRES_BRIDGE_H
#define VORQUEN_POSTGRES_BRIDGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How the rules convert (see src/rules/zone_rules.hpp): the largest distance
 * in degrees from the zone's central meridian; inverse with a given zone,
 * whether the eastings carry no zone prefix; and for geometries, a datum
 * step from or to WGS 84 (SRID 4326) by the EPSG operation
 * datum_operation (0: none), applied outside its area of use too where
 * outside_area is set (see src/rules/datum_rules.hpp).  by_srids is set for
 * vorquen_transform, where the SRIDs decide: the zones 1 and 2 of Pulkovo
 * 1942 are EPSG's zones 31 and 32 past 180 degrees (SRIDs 28431, 28432;
 * eastings 60 000 000 m more), and the messages name the functions that
 * take the options it lacks. */
typedef struct VorquenLimits {
  double max_offset;
  int easting_without_prefix;
  int32_t datum_operation;
  int outside_area;
  int by_srids;
} VorquenLimits;

/* The default limits. */
VorquenLimits vorquen_default_limits(void);
/* Whether the zone rules take max_offset (0 to the widest) and a given
 * zone (1..60): 1, or 0 with the reason in `error` (size error_size). */
int vorquen_valid_max_offset(double max_offset, char *error, size_t error_size);
int vorquen_valid_zone(int32_t zone, char *error, size_t error_size);

/* The SRIDs vorquen_transform does not take: WGS 84 without a target, a
 * WGS 84 target or source whose other SRID (a) is no Gauss-Krueger zone,
 * an operation from SRID a to b without WGS 84, a geometry of SRID a of
 * another datum, a target SRID a of another datum than the geometry's b.
 * Their message in `error` and the hint that goes with it (empty for
 * none) in `hint`, in src/rules/srid_messages.hpp's words. */
typedef enum VorquenSridError {
  VORQUEN_SRID_NEEDS_TARGET,
  VORQUEN_SRID_NOT_A_ZONE,
  VORQUEN_SRID_OPERATION_NEEDS_WGS84,
  VORQUEN_SRID_NOT_KRASSOVSKY,
  VORQUEN_SRID_OTHER_DATUM
} VorquenSridError;
void vorquen_srid_error(VorquenSridError kind, int32_t a, int32_t b,
                        char *error, size_t error_size, char *hint,
                        size_t hint_size);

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
 * when outside 1..60 or not finite); for 0, the reason in `error` (size
 * error_size) in the words every surface uses. */
int32_t vorquen_rules_zone_of_longitude(double lon, char *error,
                                        size_t error_size);
int32_t vorquen_rules_zone_of_easting(double y, char *error, size_t error_size);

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

/* The datum step between WGS 84 and `datum` (as vorquen_srid_datum
 * numbers them), by the rules every surface shares: the EPSG operation
 * *operation, or for NULL the datum's default (Pulkovo 1942: EPSG:5044;
 * Beijing 1954 has none).  Returns 1 and stores the operation's code in
 * *epsg, or 0 with the reason in `error` (size error_size). */
int vorquen_datum_operation(int datum, const int32_t *operation,
                            int outside_area, int32_t *epsg, char *error,
                            size_t error_size);

/* The datum an SRID names: 1 Pulkovo 1942 (4284; Gauss-Krueger
 * 28402..28430), 2 Beijing 1954 (4214; 21413..21423), 0 for any other
 * SRID; *zone receives the zone of a projected SRID, 0 for a geographic
 * one. */
int vorquen_srid_datum(int32_t srid, int32_t *zone);

/* A geometry in the form PostGIS stores it (stored_geometry.cpp), after
 * PostgreSQL's length word, transformed a number of vertices at a time:
 *
 *   job = vorquen_geometry_begin(memory, in, n, forward, zone, limits, out,
 *                                allocate, arg);
 *   while ((state = vorquen_geometry_step(job, 8192)) == 1)
 *     (let a cancel through);
 *   state 0: the result is vorquen_geometry_size(job) bytes at out;
 *   else vorquen_geometry_error(job, &sqlstate) says why (-1 malformed
 *   input or a foreign SRID, -2 a vertex the rules refuse).
 *
 * `memory` holds vorquen_geometry_job_size() bytes, aligned for any type;
 * `out` holds vorquen_geometry_capacity(n) bytes.  The job needs no
 * destruction: abandoning it between steps is safe.  It asks `allocate`
 * (NULL when out of memory) for the nesting of deep collections, and never
 * frees what it got.  Forward, inverse, zone, limits and SRIDs as
 * vorquen_transform_ewkb. */
typedef void *(*VorquenAllocate)(void *arg, size_t bytes);
typedef struct VorquenGeometryJob VorquenGeometryJob;
size_t vorquen_geometry_job_size(void);
size_t vorquen_geometry_capacity(size_t n);
VorquenGeometryJob *vorquen_geometry_begin(void *memory, const uint8_t *in,
                                           size_t n, int forward, int32_t zone,
                                           VorquenLimits limits, uint8_t *out,
                                           VorquenAllocate allocate,
                                           void *allocate_arg);
int vorquen_geometry_step(VorquenGeometryJob *job, size_t vertices);
size_t vorquen_geometry_size(const VorquenGeometryJob *job);
const char *vorquen_geometry_error(const VorquenGeometryJob *job,
                                   const char **sqlstate);
/* The SRID of a stored geometry (n bytes at in, as above). */
int32_t vorquen_geometry_srid(const uint8_t *in, size_t n);

#ifdef __cplusplus
}
#endif

#endif /* VORQUEN_POSTGRES_BRIDGE_H */
