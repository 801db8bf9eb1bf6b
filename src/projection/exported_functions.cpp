// The two exported functions: the zone convention around the series cores,
// and on Windows the module's load notification.
#include <limits>

#include "projection/central_meridian_series.hpp"
#include "projection/zone_convention.hpp"
#include "vorquen.h"

#ifdef _WIN32
#include <windows.h>

// Nothing to set up or tear down: the library has no state.  Report success
// for every reason (process/thread attach and detach).
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif

namespace vorquen::projection {
namespace {

// Every NaN result is the positive quiet NaN, whatever NaN came in or
// arose on the way: processors differ in the sign of the NaN their
// arithmetic makes (x86 negative, ARM positive), and a result must be the
// same bits everywhere.
void CanonicalNaN(double* v) {
  if (*v != *v) *v = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace
}  // namespace vorquen::projection

namespace projection = vorquen::projection;
using projection::CanonicalNaN;

// dL = L - L0 for the series; y from the relative easting they give.
extern "C" VORQUEN_API void VORQUEN_CALL vLBToXY(int32_t zone, double L,
                                                 double B, double* x,
                                                 double* y) {
  const double n = projection::ZoneOffset(zone);
  projection::CoreLBToXY(L - projection::CentralMeridianAtOffset(n), B, x, y);
  *y = projection::PrefixedEastingAtOffset(n, *y);
  CanonicalNaN(x);
  CanonicalNaN(y);
}

// The series from the relative easting; the core adds the central meridian
// back.
extern "C" VORQUEN_API void VORQUEN_CALL vXYToLB(int32_t zone, double x,
                                                 double y, double* L,
                                                 double* B) {
  projection::CoreXYToLB(zone, x, projection::RelativeEasting(zone, y), L, B);
  CanonicalNaN(L);
  CanonicalNaN(B);
}
