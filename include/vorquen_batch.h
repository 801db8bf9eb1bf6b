/**
 * @file vorquen_batch.h
 * @brief Vorquen's conversions over arrays, vectorized, with the bits of
 * the per-point functions.
 *
 * libVorquenBatch (libVorquenBatch.so on Linux, VorquenBatch.dll on
 * Windows, exporting its functions by name only) converts many points per
 * call with the processor's vector instructions (on x86-64 Linux, AVX-512
 * or AVX2 where the processor has them, chosen once when first called; the
 * target's baseline elsewhere, Windows included).  Every result is
 * exactly, bit for bit, what vLBToXY or vXYToLB of vorquen.h gives for the
 * same point and zone, on every processor and every path: the kernel
 * evaluates the same series in the same order, and hands each point whose
 * answer it cannot decide (about one in thirty) to the per-point code.
 *
 * The units, the zone convention, the accuracy and the absence of checks
 * are those of vorquen.h: longitude L and latitude B in decimal degrees,
 * northing x and zone-prefixed easting y in metres, zone counted like UTM
 * (zone 50: central meridian 117° E, y = 20 500 000 m on it).
 *
 * Arrays: @p n points; every input array holds n doubles; the outputs
 * receive n doubles each.  An output may be the same array as an input
 * (conversion in place); otherwise arrays must not overlap.  @p zone points
 * to the zone of the first point and @p zone_stride is the distance in
 * elements to the next one: 0 for one zone for every point, 1 for a zone
 * per point.  Nothing is allocated; the functions are thread safe.
 *
 * Example:
 * @code
 *   double L[3] = {117.5, 118, 116}, B[3] = {39, 40, 41}, x[3], y[3];
 *   const int32_t zone = 50;
 *   vBatchLBToXY(3, &zone, 0, L, B, x, y);
 *   // x[1] = 4430086.414..., y[1] = 20585396.048...
 * @endcode
 */
#ifndef VORQUEN_BATCH_H
#define VORQUEN_BATCH_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VORQUEN_BATCH_BUILDING)
#define VORQUEN_BATCH_API __declspec(dllexport)
#else
#define VORQUEN_BATCH_API __declspec(dllimport)
#endif
#else
#define VORQUEN_BATCH_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/**
 * Geodetic to plane for n points: for each i, exactly
 * vLBToXY(zone[i * zone_stride], L[i], B[i], &x[i], &y[i]).
 *
 * @param n number of points (0 does nothing).
 * @param zone zones, as in vorquen.h; read at zone[i * zone_stride].
 * @param zone_stride 0 (one zone for all) or 1 (one zone per point).
 * @param L longitudes, decimal degrees, east positive.
 * @param B latitudes, decimal degrees, north positive.
 * @param[out] x northings, metres from the equator.
 * @param[out] y zone-prefixed eastings, metres.
 */
VORQUEN_BATCH_API void vBatchLBToXY(size_t n, const int32_t *zone,
                                    ptrdiff_t zone_stride, const double *L,
                                    const double *B, double *x, double *y);

/**
 * Plane to geodetic for n points: for each i, exactly
 * vXYToLB(zone[i * zone_stride], x[i], y[i], &L[i], &B[i]).
 *
 * @param n number of points (0 does nothing).
 * @param zone zones, as in vorquen.h; read at zone[i * zone_stride].
 * @param zone_stride 0 (one zone for all) or 1 (one zone per point).
 * @param x northings, metres from the equator.
 * @param y zone-prefixed eastings, metres.
 * @param[out] L longitudes, decimal degrees.
 * @param[out] B latitudes, decimal degrees.
 */
VORQUEN_BATCH_API void vBatchXYToLB(size_t n, const int32_t *zone,
                                    ptrdiff_t zone_stride, const double *x,
                                    const double *y, double *L, double *B);

/**
 * The name of the kernel these functions use on this processor: "avx512",
 * "avx2" or "baseline".  For benchmarks and bug reports; the results are
 * the same bits whatever it says.  The environment variable
 * VORQUEN_FORCE_KERNEL, read at the first call, forces a kernel by that
 * name where the processor runs it; any other value leaves the choice to
 * the processor, and this function says what was chosen.
 */
VORQUEN_BATCH_API const char *vBatchKernel(void);

/**
 * The version of the library loaded, as "1.2.0": compare it with the
 * VORQUEN_VERSION_* macros of the headers a program was built with (the
 * library Vorquen itself keeps its two exports and no version function).
 */
VORQUEN_BATCH_API const char *vBatchVersion(void);

#ifdef __cplusplus
}
#endif

#endif /* VORQUEN_BATCH_H */
