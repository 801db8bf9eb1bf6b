/**
 * @file vorquen.h
 * @brief Gauss-Krueger conversion on the Krassovsky 1940 ellipsoid.
 *
 * Vorquen moves points between geodetic longitude/latitude and the plane
 * coordinates of the Gauss-Krueger (transverse Mercator) projection in 6°
 * zones whose easting carries the zone number in its millions.  It is a
 * plain C interface: two functions, no state, no allocation, no messages,
 * safe to call from any number of threads at once (as long as two calls
 * running together are not given the same output locations).
 *
 * <b>Ellipsoid.</b> Krassovsky 1940, semi-major axis a = 6378245 m.
 *
 * <b>Zone convention.</b> The @p zone argument is counted like UTM zone
 * numbers.  With the zone offset n = zone − 30:
 *   - the central meridian is L0 = 6·n − 3 degrees (zone 31: 3° E,
 *     zone 50: 117° E, zone 60: 177° E, zone 30: −3°, zone 29: −9°);
 *   - the zone-prefixed easting is y = n·1000000 + E + 500000 metres,
 *     where E is the easting relative to the central meridian (east
 *     positive) and 500000 m is the false easting;
 *   - the northing x is counted from the equator (no false northing) and is
 *     negative in the southern hemisphere.
 * For zones 31..60 the offset n = 1..30 is the number of the 6° zone counted
 * eastward from Greenwich, and it is what an easting shows in its millions
 * (zone 50: n = 20, a point on the central meridian has y = 20500000 m).
 * Any 32-bit @p zone is accepted; the zone alone decides the central
 * meridian, the longitude is never compared with it nor wrapped across
 * ±180° (L = −179 with zone 60 is a longitude difference of −356°).
 *
 * <b>Accuracy.</b> Both directions evaluate the classical Gauss-Krueger
 * power series (to l⁶/l⁵ forward, D⁶/D⁵ inverse) with the traditional
 * Krassovsky constants of this projection, including truncated values of π
 * in the degree/radian factors.  Within a 6° zone (|L − L0| ≤ 3°, |B| ≤
 * 84°) results agree with exact transverse Mercator to about a millimetre
 * (see README for measured figures); a forward conversion followed by an
 * inverse one returns the input to about 1e-7 degrees.  The series are only
 * meaningful within a few degrees of the central meridian; farther out the
 * functions still compute, but the answers degrade quickly.
 *
 * <b>Arguments not checked.</b> Nothing is validated and nothing is
 * reported.  NaN and infinite inputs propagate as NaN or infinity.  The two
 * output pointers must point to writable doubles; they are not tested for
 * NULL.
 *
 * <b>Binary interface.</b> The functions use the platform's standard C
 * calling convention (cdecl on 32-bit Windows: 28 bytes of arguments removed
 * by the caller).  The shared library is libVorquen.so on Linux and
 * Vorquen.dll on Windows, where @c vLBToXY is ordinal 1 and @c vXYToLB is
 * ordinal 2.
 *
 * Example, one point each way in zone 50 (central meridian 117° E):
 * @code
 *   #include <vorquen.h>
 *   #include <stdio.h>
 *
 *   int main(void) {
 *     double x, y, L, B;
 *     vLBToXY(50, 118.0, 40.0, &x, &y);  // x ≈ 4430086.414, y ≈ 20585396.049
 *     vXYToLB(50, x, y, &L, &B);          // L ≈ 118, B ≈ 40
 *     printf("%.4f %.4f -> %.9f %.9f\n", x, y, L, B);
 *     return 0;
 *   }
 * @endcode
 */
#ifndef VORQUEN_H
#define VORQUEN_H

/** The version of Vorquen these headers belong to (semantic versioning:
 *  within a major version the interface and every output bit stay). */
#define VORQUEN_VERSION_MAJOR 1
#define VORQUEN_VERSION_MINOR 2
#define VORQUEN_VERSION_PATCH 0

#include <stdint.h>

/* VORQUEN_API marks the two exports (dllexport while building the DLL,
 * dllimport for its users; define VORQUEN_STATIC when the library's objects
 * are linked in directly).  VORQUEN_CALL is the calling convention: cdecl
 * on Windows, the platform's default elsewhere. */
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(VORQUEN_BUILDING)
#define VORQUEN_API __declspec(dllexport)
#elif defined(VORQUEN_STATIC)
#define VORQUEN_API
#else
#define VORQUEN_API __declspec(dllimport)
#endif
#define VORQUEN_CALL __cdecl
#else
#if defined(VORQUEN_BUILDING) && defined(__GNUC__)
#define VORQUEN_API __attribute__((visibility("default")))
#else
#define VORQUEN_API
#endif
#define VORQUEN_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/**
 * Forward conversion: geodetic longitude/latitude to zone plane coordinates.
 *
 * @param[in] zone zone number, counted like UTM (31 → central meridian 3° E);
 *   any 32-bit value is accepted, see the zone convention above.
 * @param[in] L longitude in decimal degrees, east positive.  Meant to lie
 *   within about 3° of the zone's central meridian; not wrapped.
 * @param[in] B latitude in decimal degrees, north positive, in [−90°, 90°].
 * @param[out] x northing in metres, from the equator, north positive.
 * @param[out] y zone-prefixed easting in metres: n·1000000 + E + 500000.
 *
 * On the central meridian x is exactly the meridian arc and y is exactly
 * n·1000000 + 500000; on the equator x is exactly 0.  Mirror symmetry holds
 * exactly: −B gives −x; a longitude difference of −l gives the relative
 * easting −E.  At B = ±90° the answers stay finite (x is the quarter
 * meridian, the relative easting is about 0).  NaN or infinite L or B give
 * NaN or infinite results.
 */
VORQUEN_API void VORQUEN_CALL vLBToXY(int32_t zone, double L, double B,
                                      double *x, double *y);

/**
 * Inverse conversion: zone plane coordinates to geodetic longitude/latitude.
 *
 * @param[in] zone zone number, counted like UTM (31 → central meridian 3° E);
 *   any 32-bit value is accepted, see the zone convention above.
 * @param[in] x northing in metres, from the equator, north positive.
 * @param[in] y zone-prefixed easting in metres (n·1000000 + E + 500000).
 * @param[out] L longitude in decimal degrees, east positive.
 * @param[out] B latitude in decimal degrees, north positive.
 *
 * The zone origin (x = 0, y = n·1000000 + 500000) gives B = 0 and
 * L = 6·n − 3 exactly.  Negating x negates B exactly; mirroring the easting
 * about the central meridian mirrors the longitude exactly.
 *
 * Poles: when the northing's footpoint latitude is ±90° to the resolution
 * of a double, the result is B = ±90 and L = 0 (not the central meridian),
 * whatever the easting.  Very close to a pole but not on it, the series
 * runs and may give infinite or NaN results.  Northings beyond the quarter
 * meridian are computed without complaint.
 *
 * NaN or infinite x gives NaN for both L and B.  A NaN or infinite y with a
 * finite x gives NaN or infinite results (or the pole answer, if x is at a
 * pole).
 */
VORQUEN_API void VORQUEN_CALL vXYToLB(int32_t zone, double x, double y,
                                      double *L, double *B);

#ifdef __cplusplus
}
#endif

#endif /* VORQUEN_H */
