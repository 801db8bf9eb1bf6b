// Degrees, minutes and seconds in the tool: fwd reads each of the shared
// table's angles (tests/data/angle_cases.json) to the point its decimal
// form gives, keeps each column to the notation of its first data line,
// and inv writes angles with --angles dms.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.hpp"
#include "json_value.hpp"
#include "rules/angles.hpp"

namespace {

using cli_test::Cli;
using cli_test::Result;

// The table's angles that fit in a CSV field, of an axis, with their
// values: read without options.
std::vector<std::pair<std::string, double>> TableAngles(
    const std::string& axis) {
  const json_test::Value table = json_test::ReadFile(VORQUEN_ANGLE_CASES);
  std::vector<std::pair<std::string, double>> found;
  for (const json_test::Value& c : table["cases"].items) {
    const std::string& text = c["text"].text;
    if (c.Has("refused") || c.Has("packed") || c.Has("decimal_comma") ||
        (c.Has("axis") && c["axis"].text != axis) ||
        text.find_first_of(",\"") != std::string::npos ||
        !vorquen::rules::angles::LooksSexagesimal(text))
      continue;
    // An angle of no stated axis is taken where its hemisphere allows.
    const bool latitude_letter =
        text.find_first_of("NS") != std::string::npos ||
        text.find("\u0448") != std::string::npos ||
        text.find("\u0428") != std::string::npos;
    const bool longitude_letter =
        text.find_first_of("EW") != std::string::npos ||
        text.find("\u0434") != std::string::npos ||
        text.find("\u0414") != std::string::npos;
    if ((axis == "lon" && latitude_letter) ||
        (axis == "lat" && longitude_letter))
      continue;
    const double value = std::strtod(c["value"].text.c_str(), nullptr);
    if (axis == "lat" && std::fabs(value) > 90) continue;
    found.emplace_back(text, value);
  }
  return found;
}

// Each longitude of the table with each latitude, in degrees, minutes and
// seconds and in the shortest decimals of the values the table gives:
// the two files convert to the same bytes.
TEST_F(Cli, ForwardReadsTheTablesAnglesAsTheirValues) {
  const auto lons = TableAngles("lon"), lats = TableAngles("lat");
  ASSERT_GE(lons.size(), 10u);
  ASSERT_GE(lats.size(), 10u);
  std::string sexagesimal, decimal;
  for (const auto& [lon_text, lon] : lons) {
    for (const auto& [lat_text, lat] : lats) {
      sexagesimal += lon_text + "," + lat_text + "\n";
      decimal += ToCharsText(lon) + "," + ToCharsText(lat) + "\n";
    }
  }
  const Result d = Run("fwd --keep-going", decimal);
  const Result s = Run("fwd --keep-going", sexagesimal);
  // Line by line, so that a difference names its angles.
  std::size_t at_d = 0, at_s = 0, at_in = 0;
  while (at_d < d.out.size() && at_s < s.out.size()) {
    const std::size_t end_d = d.out.find('\n', at_d),
                      end_s = s.out.find('\n', at_s),
                      end_in = sexagesimal.find('\n', at_in);
    ASSERT_EQ(s.out.substr(at_s, end_s - at_s),
              d.out.substr(at_d, end_d - at_d))
        << sexagesimal.substr(at_in, end_in - at_in);
    at_d = end_d + 1;
    at_s = end_s + 1;
    at_in = end_in + 1;
  }
  EXPECT_EQ(s.out.size() - at_s, d.out.size() - at_d);
  EXPECT_EQ(s.status, d.status);
  // The same lines are refused (far from their zones, past the pole), for
  // the same reasons.
  const auto messages = [](std::string err) {
    std::vector<std::string> lines;
    for (std::size_t at; (at = err.find('\n')) != std::string::npos;
         err.erase(0, at + 1)) {
      const std::string line = err.substr(0, at);
      lines.push_back(line.substr(0, line.rfind(": ")));
    }
    return lines;
  };
  EXPECT_EQ(messages(s.err), messages(d.err));
}

TEST_F(Cli, AColumnKeepsTheNotationOfItsFirstDataLine) {
  struct Case {
    const char* args;
    std::string in;
    const char* message;  // the first, or none
  } cases[] = {
      {"fwd", "37°37′E,55°45′N\n37.6,55.7\n",
       "<stdin>:2: field 1 is in decimal degrees, where the first data line "
       "has it in degrees, minutes and seconds: a column keeps one notation"},
      {"fwd", "37.6 55.7\n37.6 55°45′N\n",
       "<stdin>:2: field 2 is in degrees, minutes and seconds, where the "
       "first data line has it in decimal degrees: a column keeps one "
       "notation"},
      // Each column its own: decimal longitudes, sexagesimal latitudes.
      {"fwd", "37.6;55°45′N\n37.7;55°46′N\n", ""},
      // The first data line is the one after the header and its preamble.
      {"fwd --header",
       "# from a GPS\nname lat lon\na 55°45′N 37°37′E\nb 55.7 37.6\n",
       "<stdin>:4: field 3 is in decimal degrees"},
      {"fwd --header", "lat,lon\n55.7,37.6\n55°45′N,37°37′E\n",
       "<stdin>:3: field 2 is in degrees, minutes and seconds"},
      // The angle's own refusals, with the field and the character.
      {"fwd", "37°37′E,55°61′N\n",
       "<stdin>:1: field 2: minutes 61 at character 4 are not below 60"},
      {"fwd", "37°37′E,-55°N\n",
       "<stdin>:1: field 2: the sign at character 1 stands with the "
       "hemisphere N, which gives the sign"},
      {"fwd", "55°45′N,37°37′E\n",
       "<stdin>:1: field 1: N at character 7 is the hemisphere of a "
       "latitude, not of a longitude"},
      {"fwd", "37°37′04,1″E;55°45′N\n",
       "<stdin>:1: field 1: the decimal comma at character 9 is read only "
       "with --decimal-comma"},
      {"fwd --decimal-comma", "37°37′04,1″E;55°45′N\n", ""},
      // inv reads metres: a mark is no number there.
      {"inv", "6182360.5 7413219°\n",
       "<stdin>:1: field 2 is not a decimal number"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.in);
    EXPECT_EQ(r.status, *c.message ? 1 : 0) << c.args << " | " << c.in << r.err;
    if (*c.message) {
      EXPECT_EQ(r.err.find(std::string("vorquen: ") + c.message), 0u)
          << c.args << " | " << c.in << r.err;
    } else {
      EXPECT_EQ(r.err, "") << c.args << " | " << c.in;
    }
  }
}

// The header, then the first data line in the next chunk: the notation
// waits for it.
TEST_F(Cli, TheNotationWaitsForTheFirstDataLineInALaterChunk) {
  const std::string in =
      "lon,lat,name of the point given at some length\n"
      "37°37′E,55°45′N,a\n37.6,55.7,b\n";
  const Result r = RunSmall("fwd --header", in, 16, 64);
  EXPECT_NE(r.err.find(":3: field 1 is in decimal degrees"), std::string::npos)
      << r.err;
}

TEST_F(Cli, InverseWritesDegreesMinutesAndSecondsWithAnglesDms) {
  const std::string in = "x;y\n4430086.414;20585396.049\n-1000;1500000\n";
  const Result decimal = Run("inv --header", in);
  ASSERT_EQ(decimal.status, 0) << decimal.err;
  for (const char* decimals : {"", " --decimals 0", " --decimals 5"}) {
    const int n = *decimals ? std::atoi(decimals + 12) : 2;
    // The decimal results, one line at a time, written by the rules'
    // writer: the tool puts each in its field, longitude then latitude.
    std::string expected;
    std::size_t at = 0;
    for (std::string line; at < decimal.out.size(); at += line.size() + 1) {
      line = decimal.out.substr(at, decimal.out.find('\n', at) - at);
      const std::size_t semicolon = line.find(';');
      if (line == "lon;lat") {  // the header, its names those of the results
        expected += line + "\n";
        continue;
      }
      namespace angles = vorquen::rules::angles;
      expected +=
          angles::Format(std::strtod(line.c_str(), nullptr),
                         angles::Axis::kLongitude, n) +
          ";" +
          angles::Format(std::strtod(line.c_str() + semicolon + 1, nullptr),
                         angles::Axis::kLatitude, n) +
          "\n";
    }
    const Result r =
        Run(std::string("inv --header --angles dms") + decimals, in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << decimals;
  }
  // What the tool writes, it reads back: fwd of inv's angles gives the
  // point fwd of its decimals gives, to the 0.15 mm of 0.5e-5″.
  const std::string point = "4430086.414 20585396.049\n";
  const Result by_decimals = Run("fwd", Run("inv", point).out);
  const Result by_angles =
      Run("fwd", Run("inv --angles dms --decimals 5", point).out);
  ASSERT_EQ(by_angles.status, 0) << by_angles.err;
  double x1, y1, x2, y2;
  ASSERT_EQ(std::sscanf(by_decimals.out.c_str(), "%lf %lf", &x1, &y1), 2);
  ASSERT_EQ(std::sscanf(by_angles.out.c_str(), "%lf %lf", &x2, &y2), 2);
  EXPECT_NEAR(x1, x2, 2e-4);
  EXPECT_NEAR(y1, y2, 2e-4);
}

// DD.MMSS only when asked for: each number of fwd --angles ddmmss reads as
// the degrees, minutes and seconds its digits say, a marked angle as its
// marks, and minutes of 60 or more are refused.
TEST_F(Cli, ForwardReadsDdMmSsWhenAskedTo) {
  const Result packed = Run("fwd --angles ddmmss --keep-going",
                            "37.3704 55.4521\n-37.37041 55.45213\n"
                            "37°37′04″E 55.45\n37.3704 55.75\n");
  const Result marked = Run("fwd",
                            "37°37′04″E 55°45′21″N\n"
                            "37°37′04.1″W 55°45′21.3″N\n"
                            "37°37′04″E 55°45′N\n");
  EXPECT_EQ(packed.out, marked.out + "37.3704 55.75\n");
  EXPECT_EQ(packed.err,
            "vorquen: <stdin>:4: field 2: minutes 75 at character 4 are not "
            "below 60: 37.3704 55.75\n");
}

TEST_F(Cli, AnglesUsageErrors) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"fwd --angles dms", "--angles dms is for inv"},
      {"inv --angles degrees", "--angles takes dms, ddmmss or decimal"},
      {"inv --angles ddmmss", "--angles ddmmss is for fwd"},
      {"inv --angles dms --decimals 10",
       "--decimals with --angles dms takes a number from 0 to 9"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, "");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << r.err;
  }
}

}  // namespace
