// Converting a GIS file: every layer of the input data set read through
// GDAL, its features' vertices converted by the zone rules and the datum
// step as the text kind's points are (line_converter.hpp), and the layers
// written, complete, to the output data set.  Defined by
// gdal_conversion.cpp where the tool is built with GDAL, otherwise by
// gdal_absent.cpp, which says so.
#ifndef VORQUEN_CLI_GIS_CONVERSION_HPP
#define VORQUEN_CLI_GIS_CONVERSION_HPP

#include <cstdio>

#include "options.hpp"

namespace vorquen::cli {

// Converts options.inputs[0] into options.output; messages to `messages`.
// The exit status as Run gives it (pipeline.hpp).
int ConvertGisFile(const Options& options, std::FILE* messages);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_GIS_CONVERSION_HPP
