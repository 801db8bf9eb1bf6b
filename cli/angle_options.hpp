// --angles: the notation of the angles.  inv writes its longitudes and
// latitudes in decimal degrees, or with --angles dms in degrees, minutes
// and seconds (rules/angles.hpp), --decimals giving the seconds' decimals.
// fwd reads decimals or degrees, minutes and seconds by what its fields
// hold (angle_fields.hpp), and with --angles ddmmss its plain numbers as
// DD.MMSS (55.4521 is 55°45′21″), which no reader may guess.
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

enum class AngleNotation { kDecimal, kDms, kDdMmSs };

struct AngleOptions {
  AngleNotation angles = AngleNotation::kDecimal;
};

// The `set` and the check of --angles (text_output.cpp's table holds it).
std::string SetAngles(OptionsBeingRead& read, std::string_view name,
                      std::string_view* value);
std::string CheckAngles(const Options& options);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_ANGLE_OPTIONS_HPP
