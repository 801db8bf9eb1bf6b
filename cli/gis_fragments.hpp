// Pieces of GIS formats pasted into text input: a KML coordinate list (in
// its <coordinates> element or bare, "37.6,55.7,0 37.7,55.8,0" on one
// line), a GeoJSON object or coordinate array, a WKT geometry.  Each holds
// many points, or one in a syntax that is not a field of numbers: read as
// delimited text, a KML list would give its first point and pass the rest
// through as if they were the line's other fields.  Such a line is a bad
// line that names what it is.  GisFragment runs only where a line is
// already bad; IsKmlList on every comma-delimited line that reads as a
// point, where a line without a blank costs it one memchr.
#ifndef VORQUEN_CLI_GIS_FRAGMENTS_HPP
#define VORQUEN_CLI_GIS_FRAGMENTS_HPP

#include <string>
#include <string_view>

namespace vorquen::cli {

// The refusal of `line` where it is such a piece (messages.hpp has the
// texts), else empty.
std::string GisFragment(std::string_view line);

// Whether `line` is a KML coordinate list on one line: at least two
// blank-separated tuples "lon,lat" or "lon,lat,h" of numbers, and nothing
// else.  A line of CSV numbers has no blank between them, and a
// blank-separated line of numbers with decimal commas ("37,6 55,7") no
// tuple of two numbers with a point in them: neither is one.
bool IsKmlList(std::string_view line);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_GIS_FRAGMENTS_HPP
