/**
 * @file vorquen_datum.h
 * @brief The datum step: WGS 84 to and from Pulkovo 1942 or Beijing 1954
 * geodetic coordinates, by the Helmert transformations EPSG defines.
 *
 * Part of libVorquenBatch (the library of Vorquen's extended interface; the
 * library Vorquen keeps exactly its two exports).  GPS receivers, phones
 * and web maps give WGS 84 (EPSG:4326); the Gauss-Krueger functions of
 * vorquen.h and vorquen_batch.h take longitudes and latitudes on the
 * Krassovsky 1940 ellipsoid, of Pulkovo 1942 (EPSG:4284) or Beijing 1954
 * (EPSG:4214).  These functions move points between the two: geodetic to
 * geocentric coordinates on one ellipsoid, a Helmert transformation
 * between the datums' frames, and back to geodetic coordinates on the
 * other, all in plain IEEE arithmetic in a fixed order with the library's
 * own sine, cosine and arctangent: the same bits on every platform, and
 * within a micrometre of PROJ's pipeline for the same operation.
 *
 * Ellipsoids as EPSG defines them: Krassovsky 1940 a = 6378245 m,
 * 1/f = 298.3; WGS 84 a = 6378137 m, 1/f = 298.257223563.
 *
 * Parameters: a vDatumShift holds a transformation from the Krassovsky
 * datum to WGS 84, as EPSG publishes it.  The rotation sign convention is
 * part of the parameters and must be named: the same seven numbers in the
 * other convention put points tens of metres off (a rotation of 0.8" is 25
 * m at the earth's surface).  vDatumOperation() fills one from an EPSG
 * code.  WGS 84 to the datum is the reverse transformation, computed as
 * PROJ computes it: X = R^T (X' - T) / (1 + ds 10^-6), with R the
 * small-angle rotation matrix of the forward transformation.
 *
 * Heights: ellipsoidal heights in metres, above the ellipsoid of the
 * coordinates they go with.  Where the caller has none, pass NULL: height
 * 0 goes in and none comes out, as PROJ's two-dimensional operations do
 * (the horizontal result then is PROJ's too).
 *
 * Nothing is checked here, as in vorquen.h: a point outside the
 * operation's area of use is transformed all the same (vDatumCovers()
 * tells, and the tool and the bindings refuse such points), and so is a
 * height of any size (they refuse those beyond 100 km of the ellipsoid);
 * NaN and infinities propagate; a vDatumShift with an unknown method gives
 * NaN.  A longitude beyond +-180 degrees is first reduced by whole turns,
 * exactly (remainder(), which IEEE 754 defines exactly, the one function
 * of the platform's mathematical library used).
 * Arrays: n points; an output may be the same array as an input;
 * otherwise arrays must not overlap.  Nothing is allocated; the functions
 * are thread safe.
 *
 * Example: WGS 84 to Pulkovo 1942 by GOST R 51794-2008 (EPSG:5044), then
 * to zone 20 of Pulkovo 1942 (zone 50 in vorquen.h's count):
 * @code
 *   vDatumShift gost;
 *   vDatumOperation(5044, &gost);
 *   double lon = 118, lat = 40, x, y;
 *   vBatchFromWgs84(1, &gost, &lon, &lat, NULL, &lon, &lat, NULL);
 *   vLBToXY(50, lon, lat, &x, &y);
 * @endcode
 */
#ifndef VORQUEN_DATUM_H
#define VORQUEN_DATUM_H

#include <stddef.h>
#include <stdint.h>

#include "vorquen_batch.h"

#ifdef __cplusplus
extern "C" {
#endif

/** EPSG method codes of the Helmert transformations. */
enum {
  /** Geocentric translations only (rotations and scale zero). */
  V_DATUM_GEOCENTRIC_TRANSLATIONS = 9603,
  /** Seven parameters, position vector convention (rotates the point). */
  V_DATUM_POSITION_VECTOR = 9606,
  /** Seven parameters, coordinate frame convention (rotates the axes). */
  V_DATUM_COORDINATE_FRAME = 9607
};

/** A transformation from the Krassovsky datum to WGS 84. */
typedef struct vDatumShift {
  double tx, ty, tz; /**< translations, metres */
  double rx, ry, rz; /**< rotations, arc-seconds */
  double ds;         /**< scale difference, parts per million */
  int32_t method;    /**< V_DATUM_POSITION_VECTOR, ..._COORDINATE_FRAME or
                          ..._GEOCENTRIC_TRANSLATIONS */
} vDatumShift;

/**
 * The parameters of an EPSG transformation from Pulkovo 1942 or Beijing
 * 1954 to WGS 84: one of those the datum guide (docs/datum.md in the
 * source, "The operations") lists with their names, methods, accuracies
 * and areas of use, such as 5044 (GOST R 51794-2008), which the tool and
 * the bindings take for Pulkovo 1942 by default.
 *
 * @param epsg the EPSG code of the transformation.
 * @param[out] shift receives its parameters; untouched for a code not
 *   known here.
 * @return 1, or 0 for a code not known here.
 */
VORQUEN_BATCH_API int vDatumOperation(int32_t epsg, vDatumShift *shift);

/**
 * Whether a point lies in the area of use of an EPSG transformation (the
 * bounding box EPSG gives, in WGS 84, which may cross 180 degrees).  The
 * tool and the bindings test it on the WGS 84 side both ways: on the
 * input to the datum, on the result from it.
 *
 * @param epsg the EPSG code of the transformation.
 * @param lon WGS 84 longitude, degrees, in [-180, 180].
 * @param lat WGS 84 latitude, degrees.
 * @return 1 inside (edges included), 0 outside or for an unknown code.
 */
VORQUEN_BATCH_API int vDatumCovers(int32_t epsg, double lon, double lat);

/**
 * WGS 84 to the datum of @p shift, for n points.
 *
 * @param n number of points.
 * @param shift the transformation from the datum to WGS 84.
 * @param lon, lat WGS 84 longitudes and latitudes, degrees.
 * @param h WGS 84 ellipsoidal heights, metres, or NULL for height 0.
 * @param[out] lon_out, lat_out longitudes (in [-180, 180]) and latitudes on
 *   the datum, degrees.
 * @param[out] h_out heights above the Krassovsky ellipsoid, metres, or
 *   NULL for none.
 */
VORQUEN_BATCH_API void vBatchFromWgs84(size_t n, const vDatumShift *shift,
                                       const double *lon, const double *lat,
                                       const double *h, double *lon_out,
                                       double *lat_out, double *h_out);

/**
 * The datum of @p shift to WGS 84, for n points: the same arguments the
 * other way round.
 */
VORQUEN_BATCH_API void vBatchToWgs84(size_t n, const vDatumShift *shift,
                                     const double *lon, const double *lat,
                                     const double *h, double *lon_out,
                                     double *lat_out, double *h_out);

#ifdef __cplusplus
}
#endif

#endif /* VORQUEN_DATUM_H */
