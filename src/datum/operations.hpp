// The datum transformations from Pulkovo 1942 (EPSG:4284) and Beijing 1954
// (EPSG:4214) to WGS 84 (EPSG:4326) that EPSG defines, with their
// parameters, accuracies and areas of use as the EPSG dataset gives them
// (PROJ's `projinfo -k operation EPSG:N` prints them; the tests compare
// every entry with PROJ's copy of the dataset).  Each transforms from the
// Krassovsky datum to WGS 84; WGS 84 to the datum is its reverse.
#ifndef VORQUEN_DATUM_OPERATIONS_HPP
#define VORQUEN_DATUM_OPERATIONS_HPP

#include <cstddef>

#include "datum/datum_step.hpp"

namespace vorquen::datum {

enum class SourceDatum { kPulkovo1942, kBeijing1954 };

// EPSG's bounding box of an area of use, degrees; west > east for a box
// that crosses 180 degrees (Russia's).
struct AreaOfUse {
  const char* name;
  double south, west, north, east;
};
bool Contains(const AreaOfUse& area, double lon, double lat);

struct Operation {
  int epsg;
  const char* name;  // EPSG's, as "Pulkovo 1942 to WGS 84 (20)"
  SourceDatum datum;
  Helmert to_wgs84;  // from the datum to WGS 84
  double accuracy;   // metres
  AreaOfUse area;
};

// Every operation known here, the default ones first: the one table of
// their EPSG facts.  The datum guide (docs/datum.md) shows it, and the
// test docs.operations holds the guide to it.
extern const Operation kOperations[];
extern const std::size_t kOperationCount;

// The operation with that EPSG code, or null.
const Operation* FindOperation(int epsg);

// The default operation of a datum: EPSG:5044 (GOST R 51794-2008) for
// Pulkovo 1942; null for Beijing 1954, which EPSG gives only regional
// operations (the caller names one, or gives parameters).
const Operation* DefaultOperation(SourceDatum datum);

}  // namespace vorquen::datum

#endif  // VORQUEN_DATUM_OPERATIONS_HPP
