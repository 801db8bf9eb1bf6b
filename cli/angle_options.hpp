// --angles: the notation of the angles the tool writes.  inv writes its
// longitudes and latitudes in decimal degrees, or with --angles dms in
// degrees, minutes and seconds (rules/angles.hpp), --decimals giving the
// seconds' decimals.  (fwd reads either notation by what its fields hold,
// text_reader.hpp.)
#ifndef VORQUEN_CLI_ANGLE_OPTIONS_HPP
#define VORQUEN_CLI_ANGLE_OPTIONS_HPP

#include <string>
#include <string_view>

namespace vorquen::cli {

struct Options;
struct OptionsBeingRead;

// The seconds' decimals inv writes with --angles dms and no --decimals:
// 0.01″ is 0.3 m along a meridian, the least step of most surveys' DMS
// tables; --decimals 5 gives the millimetres.
inline constexpr int kDefaultSecondsDecimals = 2;

struct AngleOutputOptions {
  bool angles_dms = false;
};

// The `set` and the check of --angles (text_output.cpp's table holds it).
std::string SetAngles(OptionsBeingRead& read, std::string_view name,
                      std::string_view* value);
std::string CheckAngles(const Options& options);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_ANGLE_OPTIONS_HPP
