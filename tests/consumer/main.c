/* Consumer of the installed package: links against the library and
 * converts one point each way, and where the package has the batch
 * library, the same point through it (the same bits) and its version
 * against the headers'. */
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <vorquen.h>
#ifdef CONSUMER_BATCH
#include <vorquen_batch.h>
#endif

int main(void) {
  double x, y, L, B;
  vLBToXY(50, 118.0, 40.0, &x, &y);
  vXYToLB(50, x, y, &L, &B);
  printf("%.4f %.4f %.9f %.9f\n", x, y, L, B);
#ifdef CONSUMER_BATCH
  {
    const int32_t zone = 50;
    const double lon = 118.0, lat = 40.0;
    double bx, by;
    vBatchLBToXY(1, &zone, 0, &lon, &lat, &bx, &by);
    char version[32];
    printf("batch (%s): %.4f %.4f\n", vBatchKernel(), bx, by);
    if (memcmp(&bx, &x, sizeof x) != 0 || memcmp(&by, &y, sizeof y) != 0)
      return 1;
    /* The library loaded is the one the headers describe. */
    snprintf(version, sizeof version, "%d.%d.%d", VORQUEN_VERSION_MAJOR,
             VORQUEN_VERSION_MINOR, VORQUEN_VERSION_PATCH);
    printf("version %s, headers %s\n", vBatchVersion(), version);
    if (strcmp(vBatchVersion(), version) != 0) return 1;
  }
#endif
  return fabs(L - 118.0) < 1e-7 && fabs(B - 40.0) < 1e-7 &&
                 fabs(y - 20585396.0487) < 2e-3
             ? 0
             : 1;
}
