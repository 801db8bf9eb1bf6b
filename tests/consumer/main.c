/* Consumer of the installed package: links against the library and
 * converts one point each way. */
#include <math.h>
#include <stdio.h>
#include <vorquen.h>

int main(void) {
  double x, y, L, B;
  vLBToXY(50, 118.0, 40.0, &x, &y);
  vXYToLB(50, x, y, &L, &B);
  printf("%.4f %.4f %.9f %.9f\n", x, y, L, B);
  return fabs(L - 118.0) < 1e-7 && fabs(B - 40.0) < 1e-7 &&
                 fabs(y - 20585396.0487) < 2e-3
             ? 0
             : 1;
}
