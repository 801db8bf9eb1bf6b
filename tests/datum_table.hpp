// The stored table of the datum step's outputs (tests/data/datum_points.txt):
// for every named operation a grid of points over its area of use, each
// moved from WGS 84 to the operation's datum and the other way, with
// heights and without (height 0 in), every number as the hexadecimal bits
// of its double.  Made from the MPFR reference (vorquen-regenerate-datum-
// points); every build of the library must reproduce it to the bit.
//
// A row: kind, EPSG code, three inputs, three outputs:
//   W  WGS 84 lon, lat, h  ->  datum lon, lat, h
//   w  the same with height 0 in (two-dimensional)
//   D  datum lon, lat, h   ->  WGS 84 lon, lat, h
//   d  the same with height 0 in
#ifndef VORQUEN_TESTS_DATUM_TABLE_HPP
#define VORQUEN_TESTS_DATUM_TABLE_HPP

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datum/operations.hpp"
#include "ulp.hpp"

namespace datum_table {

struct Row {
  char kind;
  int epsg;
  double in[3], out[3];
};

// The rows' inputs, outputs unset: a 6 x 4 grid over each operation's
// area, heights -1234.5, 0 and 1234.5 in turn.
inline std::vector<Row> Inputs() {
  std::vector<Row> rows;
  for (std::size_t k = 0; k < vorquen::datum::kOperationCount; ++k) {
    const vorquen::datum::Operation& op = vorquen::datum::kOperations[k];
    const double east =
        op.area.east < op.area.west ? op.area.east + 360 : op.area.east;
    for (int i = 0; i < 24; ++i) {
      double lon = op.area.west + (east - op.area.west) * ((i % 6 + 0.5) / 6);
      if (lon > 180) lon -= 360;
      const double lat =
          op.area.south + (op.area.north - op.area.south) * ((i / 6 + 0.5) / 4);
      const double h = (i % 3 - 1) * 1234.5;
      for (const char kind : {'W', 'w', 'D', 'd'}) {
        const bool flat = kind == 'w' || kind == 'd';
        rows.push_back({kind, op.epsg, {lon, lat, flat ? 0 : h}, {0, 0, 0}});
      }
    }
  }
  return rows;
}

inline std::string Format(const Row& r) {
  char line[256];
  std::snprintf(line, sizeof line,
                "%c %d %016llx %016llx %016llx %016llx %016llx %016llx\n",
                r.kind, r.epsg, static_cast<unsigned long long>(Bits(r.in[0])),
                static_cast<unsigned long long>(Bits(r.in[1])),
                static_cast<unsigned long long>(Bits(r.in[2])),
                static_cast<unsigned long long>(Bits(r.out[0])),
                static_cast<unsigned long long>(Bits(r.out[1])),
                static_cast<unsigned long long>(Bits(r.out[2])));
  return line;
}

inline std::vector<Row> Read(const std::string& path) {
  std::vector<Row> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Row r;
    std::string bits[6];
    fields >> r.kind >> r.epsg;
    for (std::string& b : bits) fields >> b;
    for (int i = 0; i < 3; ++i) {
      r.in[i] = FromBits(std::stoull(bits[i], nullptr, 16));
      r.out[i] = FromBits(std::stoull(bits[3 + i], nullptr, 16));
    }
    rows.push_back(r);
  }
  return rows;
}

}  // namespace datum_table

#endif  // VORQUEN_TESTS_DATUM_TABLE_HPP
