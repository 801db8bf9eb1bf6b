// A tool built without GDAL (CMake found none): GIS files are known by
// their names (gis_kinds.cpp), and refused.
#include <cstdio>

#include "gis_conversion.hpp"
#include "messages.hpp"

namespace vorquen::cli {

int ConvertGisFile(const Options& options, std::FILE* messages) {
  std::fprintf(messages,
               "vorquen: %s: this vorquen was built without GDAL, which reads "
               "and writes GIS files; convert text, or build it with GDAL "
               "(libgdal-dev)\n",
               Printable(options.inputs.front()).c_str());
  return 2;
}

}  // namespace vorquen::cli
