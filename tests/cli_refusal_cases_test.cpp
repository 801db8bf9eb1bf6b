// The shared table of refusals (tests/data/refusal_cases.json) through
// the tool: each case's point on a line of its own, the options as the
// tool spells them, and the table's text in the message that names the
// line.  Points that are not finite are left out: the tool refuses such a
// field as it reads it ("field 1 is not a finite number"), before the
// rules see a point.
#include <gtest/gtest.h>

#include <string>

#include "cli_fixture.hpp"
#include "refusal_cases.hpp"

namespace cli_test {
namespace {

using refusal_cases::Case;

std::string Number(double v) { return ToCharsText(v); }

// The tool's command line for a case.
std::string Arguments(const Case& c) {
  std::string args = c.forward ? "fwd" : "inv";
  if (c.zone) args += " --zone " + std::to_string(*c.zone);
  if (c.max_offset) args += " --max-offset " + Number(*c.max_offset);
  if (c.without_prefix) args += " --easting-without-prefix";
  if (c.datum) args += " --datum " + *c.datum;
  if (c.operation) args += " --operation " + std::to_string(*c.operation);
  if (c.height) args += " --height-column 3";
  return args;
}

TEST_F(Cli, RefusalCasesInTheSharedWords) {
  const std::map<std::string, std::string> names = {
      {"max_offset", "--max-offset"},
      {"easting_without_prefix", "--easting-without-prefix"},
      {"zone", "--zone"},
      {"outside_area", "--outside-area"},
      {"datum", "--datum"},
      {"operation", "--operation"},
      {"helmert", "--helmert"},
      {"height", "--height-column"}};
  int run = 0;
  for (const Case& c : refusal_cases::Cases()) {
    if (!c.Finite()) continue;
    const std::string line = Number(c.a) + " " + Number(c.b) +
                             (c.height ? " " + Number(*c.height) : "");
    SCOPED_TRACE(Arguments(c) + " <<< " + line);
    const Result r = Run(Arguments(c), line + "\n");
    EXPECT_NE(r.status, 0);
    // "vorquen: <stdin>:1: <text>: <line>", or for the options
    // "vorquen: <text> (try 'vorquen --help')".
    const std::string text = refusal_cases::Filled(c.message, names);
    const bool of_the_line = r.err.find("<stdin>:1: " + text + ": " + line +
                                        "\n") != std::string::npos;
    const bool of_the_options =
        r.err.find("vorquen: " + text + " (try") != std::string::npos;
    EXPECT_TRUE(of_the_line || of_the_options) << r.err;
    ++run;
  }
  EXPECT_GE(run, 15);
}

}  // namespace
}  // namespace cli_test
