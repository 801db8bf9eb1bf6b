// The shared table of angles (tests/data/angle_cases.json) against the
// rules' reader and writer: each text read to the table's bits or refused
// in the table's words, and each angle written as the table's exact
// rounding has it.  The table's values are checked against the exact
// rational value of their parts by python/tests/test_angles.py.
#include "rules/angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "json_value.hpp"

namespace {

namespace angles = vorquen::rules::angles;

constexpr vorquen::rules::AngleOptionNames kPlaceholders{"{decimal_comma}",
                                                         "{triplets}"};

angles::Axis AxisOf(const json_test::Value& c) {
  if (!c.Has("axis")) return angles::Axis::kAny;
  return c["axis"].text == "lat" ? angles::Axis::kLatitude
                                 : angles::Axis::kLongitude;
}

angles::ReadOptions OptionsOf(const json_test::Value& c) {
  angles::ReadOptions o;
  o.axis = AxisOf(c);
  if (c.Has("packed")) {
    o.packed = c["packed"].text == "triplets" ? angles::Packed::kTriplets
                                              : angles::Packed::kDdMmSs;
  }
  o.decimal_comma = c.Has("decimal_comma") && c["decimal_comma"].boolean;
  return o;
}

TEST(Angles, TableReadsToItsBitsOrItsRefusal) {
  const json_test::Value table = json_test::ReadFile(VORQUEN_ANGLE_CASES);
  for (const json_test::Value& c : table["cases"].items) {
    SCOPED_TRACE(c["text"].text);
    angles::Angle angle;
    const std::string error =
        angles::Read(c["text"].text, OptionsOf(c), kPlaceholders, &angle);
    if (c.Has("refused")) {
      EXPECT_EQ(error, c["refused"].text);
      continue;
    }
    ASSERT_EQ(error, "");
    const double expected = std::strtod(c["value"].text.c_str(), nullptr);
    EXPECT_EQ(std::signbit(angle.degrees), std::signbit(expected));
    EXPECT_EQ(angle.degrees, expected);
  }
}

TEST(Angles, TableFormatsAsTheExactRounding) {
  const json_test::Value table = json_test::ReadFile(VORQUEN_ANGLE_CASES);
  for (const json_test::Value& c : table["formats"].items) {
    const double v = std::strtod(c["degrees"].text.c_str(), nullptr);
    EXPECT_EQ(
        angles::Format(v, AxisOf(c), static_cast<int>(c["decimals"].number)),
        c["text"].text)
        << c["degrees"].text;
  }
}

// What the writer writes, the reader reads back to within half a unit of
// the last decimal, on a grid across the latitudes at every precision;
// and the minutes and seconds it writes are never 60 (the reader would
// refuse them).
TEST(Angles, WrittenAnglesReadBackWithinHalfAUnit) {
  for (int decimals = 0; decimals <= angles::kMostSecondsDecimals; ++decimals) {
    const double half = 0.5 * std::pow(10.0, -decimals) / 3600;
    for (double v = -90; v <= 90; v += 0.0137) {
      const std::string text =
          angles::Format(v, angles::Axis::kLatitude, decimals);
      angles::Angle back;
      ASSERT_EQ(
          angles::Read(text, {angles::Axis::kLatitude}, kPlaceholders, &back),
          "")
          << text;
      // The bound holds on the exact values; the reading rounds twice
      // more, by an ulp of the degrees at most.
      EXPECT_LE(std::fabs(back.degrees - v), half + 2e-14) << text;
    }
  }
}

}  // namespace
