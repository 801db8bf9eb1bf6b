// Prints the stored table of the datum step's outputs from the MPFR
// reference (datum_table.hpp says what it holds).
#include <cstdio>

#include "datum_reference.hpp"
#include "datum_table.hpp"

int main() {
  for (datum_table::Row r : datum_table::Inputs()) {
    const vorquen::datum::Helmert& t =
        vorquen::datum::FindOperation(r.epsg)->to_wgs84;
    const vorquen::datum::Geodetic in{r.in[0], r.in[1], r.in[2]};
    const bool to_datum = r.kind == 'W' || r.kind == 'w';
    const vorquen::datum::Geodetic out = to_datum
                                             ? datum_reference::FromWgs84(t, in)
                                             : datum_reference::ToWgs84(t, in);
    r.out[0] = out.lon;
    r.out[1] = out.lat;
    r.out[2] = out.h;
    std::fputs(datum_table::Format(r).c_str(), stdout);
  }
  return 0;
}
