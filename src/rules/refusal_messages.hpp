// Why a point is refused, in words: the one text every surface (the tool,
// Python's errcheck, SQL errors) gives for a refusal of the zone rules.
// The rules themselves return only a code, so that accepted points pay
// nothing for the words; the message is worked out again from the same
// inputs when a point is refused.
#ifndef VORQUEN_RULES_REFUSAL_MESSAGES_HPP
#define VORQUEN_RULES_REFUSAL_MESSAGES_HPP

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "rules/zone_rules.hpp"

namespace vorquen::rules {

// How a surface spells its two options, for the hints in the messages
// (the tool "--max-offset", Python "max_offset", ...), and where a given
// zone comes from (SQL's vorquen_transform: "the zone of the SRID").
struct OptionNames {
  std::string_view max_offset;
  std::string_view without_prefix;
  std::string_view zone;
  std::string_view given_zone = "the given zone";
};

namespace message {

// The shortest decimal that reads back as v, in fixed or scientific form,
// as std::to_chars writes it ("0.000001", "1e-07", "1.5e+21"), by trying
// 1 to 17 significant digits of printf's correctly rounded %e (numbers from
// 2^53 in fixed form with all their digits): for C++ libraries without the
// floating-point to_chars (the WebAssembly build's).
// NaN and infinities as printf spells them ("nan", "-inf").
inline std::string ShortestByRoundTrip(double v, bool fixed) {
  char e[40];
  int digits_wanted = 1;
  for (; digits_wanted < 17; ++digits_wanted) {
    std::snprintf(e, sizeof e, "%.*e", digits_wanted - 1, v);
    if (std::strtod(e, nullptr) == v) break;
  }
  if (digits_wanted == 17) std::snprintf(e, sizeof e, "%.16e", v);
  if (!std::isfinite(v)) return e;
  // From 2^53 every double is an integer, and the fixed form gives all its
  // digits exactly, as std::to_chars does.
  if (fixed && std::fabs(v) >= 0x1p53) {
    std::snprintf(e, sizeof e, "%.0f", v);
    return e;
  }
  // e is [-]d[.ddd]e(+|-)XX: its sign, digits and decimal exponent.
  const std::string text = e;
  const std::size_t mark = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits;
  for (std::size_t i = negative; i < mark; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  const int exponent = std::atoi(text.c_str() + mark + 1);
  std::string out = negative ? "-" : "";
  if (!fixed) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += std::string(exponent < 0 ? "e-" : "e+") +
           (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  } else if (exponent < 0) {
    out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
  } else if (std::size_t(exponent) + 1 >= digits.size()) {
    out += digits + std::string(exponent + 1 - digits.size(), '0');
  } else {
    out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  return out;
}

// The same by std::to_chars where the C++ library has it for doubles; NaN
// as "nan" whatever its sign bit (which the arithmetic that made it sets
// at random, and which a message has no use for).
inline std::string Shortest(double v, bool fixed) {
  if (std::isnan(v)) return "nan";
#if defined(__cpp_lib_to_chars)
  char text[400];
  const auto format =
      fixed ? std::chars_format::fixed : std::chars_format::scientific;
  return std::string(text,
                     std::to_chars(text, text + sizeof text, v, format).ptr);
#else
  return ShortestByRoundTrip(v, fixed);
#endif
}

// The shortest decimal that reads back as v, in exponent form only below
// 1e-5 and from 1e21 (as the tool prints its results).
inline std::string Number(double v) {
  const double size = std::fabs(v);
  return Shortest(v, size == 0 || (size >= 1e-5 && size < 1e21));
}

// An angle between two meridians (d >= 0): to six decimals, without
// trailing zeros, and never in exponent form; an angle below a millionth
// of a degree, which would round to 0, in the shortest plain decimal that
// reads back as d.
inline std::string Degrees(double d) {
  char text[400];
  if (d == 0) return "0\u00b0";
  if (d < 1e-6) return Shortest(d, true) + "\u00b0";
  std::snprintf(text, sizeof text, "%.6f", d);
  std::string digits = text;
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.back() == '.') digits.pop_back();
  return digits + "\u00b0";
}

// An angle beyond a limit: as Degrees gives it, or where six decimals
// would round it onto the limit (4.5000001 beyond 4.5), in the shortest
// decimal that reads back as d.
inline std::string DegreesBeyond(double d, double limit) {
  const std::string text = Degrees(d);
  return text != Degrees(limit) ? text : Number(d) + "\u00b0";
}

// A meridian as a map gives it: 117° E, 63° W, 0°.
inline std::string Meridian(double L) {
  const std::string degrees = Number(std::fabs(L)) + "\u00b0";
  return L > 0 ? degrees + " E" : L < 0 ? degrees + " W" : degrees;
}

inline std::string ZoneAndMeridian(std::int32_t zone) {
  return "the central meridian of zone " + std::to_string(zone) + " (" +
         Meridian(CentralMeridian(zone)) + ")";
}

// "it is in zone 50" for a longitude, with the other numbering of the 6°
// zones where the given zone is that numbering's (Pulkovo 1942 and
// Beijing 1954 number them from Greenwich: their zone 20 is zone 50 here).
inline std::string HomeZone(double L, std::optional<std::int32_t> given) {
  const double wrapped = WrapLongitude(L);
  const std::int32_t home = ZoneOfLongitude(wrapped);
  std::string text = Meridian(wrapped) + " is in zone " + std::to_string(home);
  if (given && ZoneOfPulkovoNumber(*given) == home) {
    text += ", which Pulkovo 1942 and Beijing 1954 call zone " +
            std::to_string(*given);
  }
  return text;
}

// A given zone in the other numbering of the 6° zones: "zone 20 of
// Pulkovo 1942 and Beijing 1954 is zone 50 here".
inline std::string PulkovoNumbering(std::int32_t given) {
  return "zone " + std::to_string(given) +
         " of Pulkovo 1942 and Beijing 1954 is zone " +
         std::to_string(ZoneOfPulkovoNumber(given).value_or(0)) + " here";
}

// "easting nan is not a number": a coordinate, named, that is NaN or
// infinite.
inline std::string NotANumber(std::string_view name, double v) {
  return std::string(name) + " " + Number(v) + " is not a number";
}

// A finite easting whose millions name no zone.
inline std::string NoEastingZone(double y) {
  return "easting " + Number(y) + " has no zone from 1 to 60 in its millions";
}

}  // namespace message

// Why ZoneOfAnyLongitude gives no zone (0); empty if it gives one.
inline std::string ExplainZoneOfLongitude(double L) {
  return std::isfinite(L) ? std::string() : message::NotANumber("longitude", L);
}

// Why ZoneOfAnyEasting gives no zone (0); empty if it gives one.
inline std::string ExplainZoneOfEasting(double y) {
  if (!std::isfinite(y)) return message::NotANumber("easting", y);
  return ZoneOfEasting(y) ? std::string() : message::NoEastingZone(y);
}

// Why CheckForward or Forward refuses (L, B); empty if it does not.
inline std::string ExplainForward(double L, double B,
                                  std::optional<std::int32_t> zone,
                                  const Limits& limits,
                                  const OptionNames& names) {
  using namespace message;
  std::int32_t z;
  double x, y;
  const Refusal r = Forward(L, B, zone, limits, &z, &x, &y);
  const ForwardPoint p = CheckForward(L, B, zone, limits);
  const std::string distance = DegreesBeyond(
      std::fabs(p.L - CentralMeridian(p.zone)), limits.max_offset);
  switch (r) {
    case Refusal::kNone:
      return {};
    case Refusal::kNotFinite:
      return std::isfinite(L) ? NotANumber("latitude", B)
                              : NotANumber("longitude", L);
    case Refusal::kLatitude:
      return "latitude " + Number(B) + " is outside -90..90";
    case Refusal::kFarFromZone:
      return "longitude " + Number(L) + " lies " + distance + " from " +
             ZoneAndMeridian(p.zone) + ", beyond the limit of " +
             Degrees(limits.max_offset) + " (" + std::string(names.max_offset) +
             "); " + HomeZone(L, zone);
    default:  // kEastingLeavesZone
      return "longitude " + Number(L) + " at latitude " + Number(B) + " lies " +
             distance + " from " + ZoneAndMeridian(p.zone) +
             ": its easting would be more than 500000 m from the central "
             "meridian, where the easting's millions name another zone; " +
             HomeZone(L, zone);
  }
}

// Why CheckInverse or Inverse refuses (x, y); empty if it does not.
inline std::string ExplainInverse(double x, double y,
                                  std::optional<std::int32_t> zone,
                                  const Limits& limits,
                                  const OptionNames& names) {
  using namespace message;
  std::int32_t z;
  double L, B;
  const Refusal r = Inverse(x, y, zone, limits, &z, &L, &B);
  const InversePoint p = CheckInverse(x, y, zone, limits);
  const std::string point =
      "northing " + Number(x) + ", easting " + Number(y) + ": ";
  switch (r) {
    case Refusal::kNone:
      return {};
    case Refusal::kNotFinite:
      return std::isfinite(x) ? NotANumber("easting", y)
                              : NotANumber("northing", x);
    case Refusal::kNoEastingZone:
      return NoEastingZone(y);
    case Refusal::kNoEastingPrefix:
      return "easting " + Number(y) +
             " carries no zone prefix: its millions name zone 30, which no "
             "Pulkovo 1942 or Beijing 1954 system uses; give the point's "
             "zone (" +
             std::string(names.zone) + ") with " +
             std::string(names.without_prefix) +
             " or, for a point of zone 30 itself, zone 30";
    case Refusal::kEastingOfOtherZone: {
      if (limits.easting_without_prefix) {
        return "easting " + Number(y) +
               " read without a zone prefix is outside 0 <= y < 1000000 "
               "(500000 on the central meridian)";
      }
      const std::optional<std::int32_t> named = ZoneOfEasting(y);
      std::string text =
          "easting " + Number(y) +
          (named ? " names zone " + std::to_string(*named) + " in its millions"
                 : " names no zone from 1 to 60 in its millions") +
          ", not " + std::string(names.given_zone) + " " +
          std::to_string(*zone);
      if (y >= 0 && y < 1000000) {
        text += "; an easting stored without the zone prefix needs " +
                std::string(names.without_prefix);
      } else if (named && ZoneOfPulkovoNumber(*zone) == named) {
        text += "; " + PulkovoNumbering(*zone);
      }
      return text;
    }
    case Refusal::kZoneWithoutSystems:
      return "easting " + Number(y) + " read without a zone prefix in " +
             std::string(names.given_zone) + " " + std::to_string(*zone) +
             ", where no Pulkovo 1942 or Beijing 1954 system lies (EPSG "
             "defines none in zones " +
             std::to_string(kFirstZoneWithoutSystems) + " to " +
             std::to_string(kLastZoneWithoutSystems) + ", " +
             Meridian(CentralMeridian(kFirstZoneWithoutSystems) - 3) + " to " +
             Meridian(CentralMeridian(kLastZoneWithoutSystems) + 3) +
             "): " + PulkovoNumbering(*zone) + "; for a point of zone " +
             std::to_string(*zone) + " itself, give the easting with the " +
             "zone prefix, " + Number(ZonePrefix(*zone) + y) + ", without " +
             std::string(names.without_prefix);
    case Refusal::kBeyondThePole:
      return "northing " + Number(x) + " lies beyond the pole (|x| > " +
             Number(PoleNorthing()) + ")";
    case Refusal::kFarFromZone:
      vXYToLB(p.zone, x, p.y, &L, &B);
      return point + "the point " + Number(WrapLongitude(L)) + ", " +
             Number(B) + " lies " +
             DegreesBeyond(std::fabs(L - CentralMeridian(p.zone)),
                           limits.max_offset) +
             " from " + ZoneAndMeridian(p.zone) + ", beyond the limit of " +
             Degrees(limits.max_offset) + " (" + std::string(names.max_offset) +
             ")";
    case Refusal::kEastingLeavesZone:
      vXYToLB(p.zone, x, p.y, &L, &B);
      return point + "the point " + Number(WrapLongitude(L)) + ", " +
             Number(B) +
             " converts forward to an easting more than 500000 m from " +
             ZoneAndMeridian(p.zone) +
             ", outside the zone's million: it lies on the zone's edge";
    default: {  // kNoMapBack
      vXYToLB(p.zone, x, p.y, &L, &B);
      std::string text =
          point +
          "the inverse series diverge here (near a pole with a large easting, "
          "or too far from the central meridian): ";
      if (!std::isfinite(L) || !std::isfinite(B)) {
        return text + "the result is not finite";
      }
      if (!(std::fabs(B) <= 90)) {
        return text + "the result has latitude " + Number(B);
      }
      double fx, fy;
      vLBToXY(p.zone, L, B, &fx, &fy);
      char metres[32];
      std::snprintf(metres, sizeof metres, "%.3g",
                    std::hypot(fx - x, fy - p.y));
      return text + "the result " + Number(L) + ", " + Number(B) +
             " converts back to a point " + metres + " m away (more than " +
             Number(kMapBackTolerance) + " m)";
    }
  }
}

}  // namespace vorquen::rules

#endif  // VORQUEN_RULES_REFUSAL_MESSAGES_HPP
