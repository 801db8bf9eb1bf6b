// The tool's number reading and writing must be exactly std::from_chars
// and std::to_chars, which it replaces with faster code where it can: the
// same doubles read, the same text written, over every magnitude and the
// awkward cases (ties, bottoms of binades, integers, short decimals).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "numbers.hpp"
#include "to_chars_text.hpp"
#include "ulp.hpp"

namespace {

using vorquen::cli::FormatNumber;
using vorquen::cli::kNumberBufferSize;
using vorquen::cli::NumberError;
using vorquen::cli::ParseNumber;

std::string Ours(double v, std::optional<int> decimals = std::nullopt) {
  char buffer[kNumberBufferSize];
  return std::string(buffer,
                     FormatNumber(buffer, buffer + sizeof buffer, v, decimals));
}

// Doubles of every magnitude the fast paths touch and beyond, with extra
// weight on values that have short decimal forms.
double Sample(std::mt19937_64& rng, int i) {
  std::uniform_int_distribution<int> exponent(-14, 60);
  std::uniform_real_distribution<double> mantissa(1, 2);
  std::uniform_int_distribution<std::int64_t> small(-100000000, 100000000);
  switch (i % 5) {
    case 0:
      return std::ldexp(mantissa(rng), exponent(rng)) * (i % 2 ? -1 : 1);
    case 1:
      return static_cast<double>(small(rng)) / 1000;  // short decimals
    case 2:
      return static_cast<double>(small(rng)) / 8;  // exact binary fractions
    case 3:
      return std::ldexp(1.0, exponent(rng));  // bottom of a binade
    default: {
      const double v =
          FromBits(rng() & 0x7FFFFFFFFFFFFFFFu);  // any finite bits
      return std::isfinite(v) ? v : 1.5;
    }
  }
}

TEST(CliNumbers, WritesExactlyWhatToCharsWrites) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 1000000; ++i) {
    const double v = Sample(rng, i);
    const std::string shortest = Ours(v);
    ASSERT_EQ(shortest, ToCharsText(v)) << std::hexfloat << v;
    ASSERT_LE(shortest.size(), 40u) << shortest;
    const int decimals = i % 18;
    const std::string fixed = Ours(v, decimals);
    ASSERT_EQ(fixed, ToCharsText(v, decimals)) << std::hexfloat << v;
    ASSERT_LE(fixed.size(), 40u) << fixed;
  }
  for (double v : {0.0, -0.0, 1e-300, 5e-324, 1e300, 0x1p52, 0x1p53, 0.5,
                   1125899906842624.25, 4503599627370495.5}) {
    EXPECT_EQ(Ours(v), ToCharsText(v)) << std::hexfloat << v;
  }
  // A negative number rounded to zero has no sign; one that does not
  // round to zero keeps it.
  EXPECT_EQ(Ours(-0.0004, 3), "0.000");
  EXPECT_EQ(Ours(-0.0, 2), "0.00");
  EXPECT_EQ(Ours(-1e-9, 0), "0");
  EXPECT_EQ(Ours(-0.0006, 3), "-0.001");
  // The bounded form at its edges: a subnormal is short, not 330 digits.
  const struct {
    double v;
    const char* text;
  } edges[] = {
      // clang-format off
      {1e-5,                    "0.00001"},
      {9.99e-6,                 "9.99e-06"},
      {-4.9e-324,               "-5e-324"},
      {1e21,                    "1e+21"},
      {9.9e20,                  "990000000000000000000"},
      {-1.7976931348623157e308, "-1.7976931348623157e+308"},
      // clang-format on
  };
  for (const auto& e : edges) EXPECT_EQ(Ours(e.v), e.text);
  EXPECT_EQ(Ours(1e300, 3), "1e+300");
  EXPECT_EQ(Ours(1e-7, 3), "0.000");
}

TEST(CliNumbers, ReadsExactlyWhatFromCharsReads) {
  std::mt19937_64 rng(12);
  std::uniform_int_distribution<int> digits(1, 24), point(0, 24),
      exp10(-30, 30);
  for (int i = 0; i < 1000000; ++i) {
    // Text as writers make it, and digit strings of any length.
    std::string text;
    if (i % 2) {
      text = ToCharsText(Sample(rng, i),
                         i % 3 ? std::optional<int>(i % 12) : std::nullopt);
    } else {
      const int n = digits(rng), dot = point(rng);
      for (int k = 0; k < n; ++k) {
        if (k == dot) text += '.';
        text += static_cast<char>('0' + rng() % 10);
      }
      if (i % 4 == 0) text += "e" + std::to_string(exp10(rng));
      if (i % 8 == 2) text = "-" + text;
    }
    double ours = 0, standard = 0;
    const NumberError e = ParseNumber(text, &ours);
    const auto r =
        std::from_chars(text.data(), text.data() + text.size(), standard);
    const bool accepted = r.ec == std::errc() &&
                          r.ptr == text.data() + text.size() &&
                          std::isfinite(standard);
    ASSERT_EQ(e == NumberError::kNone, accepted) << text;
    if (accepted) {
      ASSERT_EQ(std::memcmp(&ours, &standard, sizeof ours), 0) << text;
    }
  }
}

// 17 to 19 digits, past the doubles' exact integers: ties and near-ties
// between two doubles (exact halves, which the division by a power of ten
// must hand on, and the last digit either side of one), survey coordinates
// with 10 decimals, every power of ten from 10^-1 to 10^-19.
TEST(CliNumbers, ReadsLongDecimalsExactly) {
  for (const char* text :
       {"9007199254740993",        "9007199254740995",
        "9007199254740993.0000",   "900719925474099.35",
        "9007199254740992.5",      "18014398509481985",
        "18014398509481986.999",   "1844674407370955161.5",
        "9999999999999999999",     "4430086.4140495695",
        "20585396.048707612",      "-118.00000000471103",
        "1.0000000000000002220",   "0.99999999999999994448",
        "123456789012345678e-19",  "9007199254740993e3",
        "9007199254740993e19",     "4503599627370496.5",
        "4503599627370497.5",      "-9007199254740993.0",
        "9007199254740995.00",     "1.000000000000000111",
        "1.000000000000000112",    "1.0000000000000001110",
        "0.9999999999999999999",   "5000000000000000.5",
        "50501647.90430236985",    "9999999999999999.999",
        "1234567890123456789e-1",  "1234567890123456789e-9",
        "1234567890123456789e-19", "1234567890123456789e-20"}) {
    double ours = 0, standard = 0;
    ASSERT_EQ(ParseNumber(text, &ours), NumberError::kNone) << text;
    std::from_chars(text, text + std::strlen(text), standard);
    EXPECT_EQ(std::memcmp(&ours, &standard, sizeof ours), 0) << text;
  }
}

// The reading while fields are found: a number at the start of the rest of
// the line.  Where it gives an end, the value and the end are from_chars's
// (the line reader trusts a number that ends where its field ends); it
// never gives one for what is not a finite double, which the whole-field
// reading must refuse with its reason.
TEST(CliNumbers, ReadsAPrefixAsFromCharsDoes) {
  using vorquen::cli::ParseNumberPrefix;
  for (const char* text :
       {"20501647.9043023698 -7771237.5702367136", "-7771237.5702367136\t1",
        "117.0431927057 ", "1e5,2", "9007199254740993e3 x", "0.5", ".5 1",
        "5. 1", "123456789012345678901234567890 1", "1e-300 1"}) {
    const char* last = text + std::strlen(text);
    double ours = 0, standard = 0;
    const char* end = ParseNumberPrefix(text, last, &ours);
    ASSERT_NE(end, nullptr) << text;
    const auto r = std::from_chars(text, last, standard);
    EXPECT_EQ(end, r.ptr) << text;
    EXPECT_EQ(std::memcmp(&ours, &standard, sizeof ours), 0) << text;
  }
  for (const char* text : {"inf 1", "-infinity", "nan 1", "nan(1) 2", "1e999 1",
                           "-1e400", "1e-400 1", "+1 2", "x", ""}) {
    double v = 0;
    EXPECT_EQ(ParseNumberPrefix(text, text + std::strlen(text), &v), nullptr)
        << text;
  }
}

TEST(CliNumbers, RejectsWhatIsNotADecimalNumber) {
  const struct {
    const char* text;
    NumberError error;
  } cases[] = {
      // clang-format off
      {"",          NumberError::kEmpty},
      {"abc",       NumberError::kNotANumber},
      {"1e999",     NumberError::kOutOfRange},
      {"1e-400",    NumberError::kOutOfRange},
      {"nan",       NumberError::kNotFinite},
      {"inf",       NumberError::kNotFinite},
      {"-infinity", NumberError::kNotFinite},
      {"0x1p3",     NumberError::kNotANumber},
      {"1.5.2",     NumberError::kNotANumber},
      {"+-1",       NumberError::kNotANumber},
      {"--1",       NumberError::kNotANumber},
      {"1e",        NumberError::kNotANumber},
      {"e5",        NumberError::kNotANumber},
      {".",         NumberError::kNotANumber},
      {"1,5",       NumberError::kNotANumber},
      {"12345678x", NumberError::kNotANumber},
      {" 1",        NumberError::kNotANumber},
      {"+",         NumberError::kNotANumber},
      // clang-format on
  };
  for (const auto& c : cases) {
    double v;
    EXPECT_EQ(ParseNumber(c.text, &v), c.error) << '"' << c.text << '"';
  }
  double v;
  EXPECT_EQ(ParseNumber("+12.5", &v), NumberError::kNone);
  EXPECT_EQ(v, 12.5);
}

}  // namespace
