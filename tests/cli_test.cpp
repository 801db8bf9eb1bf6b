// The vorquen command-line tool, run as a user runs it: text in, text and
// exit status out.  Expected numbers come from the library's functions and
// std::to_chars, not from the tool.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "to_chars_text.hpp"
#include "vorquen.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorquen-cli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const {
    return (dir_ / name).string();
  }

  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs `vorquen args` with `input` on standard input.
  Result Run(const std::string& args, const std::string& input = "") const {
    WriteFile("stdin", input);
    const std::string command = std::string(VORQUEN_CLI) + " " + args + " < '" +
                                Path("stdin") + "' > '" + Path("stdout") +
                                "' 2> '" + Path("stderr") + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("stdout"),
            ReadFile("stderr")};
  }

  fs::path dir_;
};

// Forward result as the tool must print it: "x<sep>y".
std::string Fwd(std::int32_t zone, double L, double B, const char* sep = " ") {
  double x, y;
  vLBToXY(zone, L, B, &x, &y);
  return ToCharsText(x) + sep + ToCharsText(y);
}
std::string Inv(std::int32_t zone, double x, double y, const char* sep = " ") {
  double L, B;
  vXYToLB(zone, x, y, &L, &B);
  return ToCharsText(L) + sep + ToCharsText(B);
}

TEST_F(Cli, ForwardKeepsSeparatorsFieldsCommentsAndLineEnds) {
  const Result r = Run("fwd",
                       "\xEF\xBB\xBF"
                       "118 40\n"
                       "# a comment\n"
                       "\n"
                       "  117.5\t39.25\tpoint 7\r\n"
                       "118.25,40.5,x\n"
                       "118.25 ; 40.5;;z\n"
                       "  \t \n"
                       "116,41");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "\xEF\xBB\xBF" + Fwd(50, 118, 40) + "\n# a comment\n\n  " +
                       Fwd(50, 117.5, 39.25, "\t") + "\tpoint 7\r\n" +
                       Fwd(50, 118.25, 40.5, ",") + ",x\n" +
                       Fwd(50, 118.25, 40.5, " ; ") + ";;z\n  \t \n" +
                       Fwd(50, 116, 41, ","));
}

TEST_F(Cli, InverseWritesLongitudeAndLatitude) {
  const Result r = Run("inv", "4430086.414 20585396.049 a\n-1000 500000\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Inv(50, 4430086.414, 20585396.049) + " a\n" +
                       Inv(30, -1000, 500000) + "\n");
}

TEST_F(Cli, ForwardPicksTheZoneFromTheWrappedLongitude) {
  // zone = floor((L + 180) / 6) + 1 after bringing L into [-180, 180).
  const struct {
    double L;
    std::int32_t zone;
    double wrapped;
  } cases[] = {{114, 50, 114},     {119.999, 50, 119.999},
               {120, 51, 120},     {180, 1, -180},
               {-180, 1, -180},    {190, 2, -170},
               {-0.5, 30, -0.5},   {0, 31, 0},
               {539.5, 60, 179.5}, {-1e-300, 30, -1e-300}};
  std::string input, expected;
  for (const auto& c : cases) {
    input += ToCharsText(c.L) + " 10\n";
    expected += Fwd(c.zone, c.wrapped, 10) + "\n";
  }
  const Result r = Run("fwd", input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST_F(Cli, InverseReadsTheZoneFromTheEastingsMillions) {
  // zone = floor(y / 1000000) + 30.
  const struct {
    double y;
    std::int32_t zone;
  } cases[] = {{20585396, 50}, {500000, 30},     {-1, 29},
               {-28999999, 1}, {30999999.5, 60}, {1000000, 31}};
  std::string input, expected;
  for (const auto& c : cases) {
    input += "1000 " + ToCharsText(c.y) + "\n";
    expected += Inv(c.zone, 1000, c.y) + "\n";
  }
  const Result r = Run("inv", input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);

  for (const char* y : {"31000000", "-29000001", "1e300"}) {
    const Result bad = Run("inv", std::string("1000 ") + y + "\n");
    EXPECT_EQ(bad.status, 1) << y;
    EXPECT_NE(bad.err.find("has no zone from 1 to 60"), std::string::npos)
        << bad.err;
  }
}

TEST_F(Cli, FixedZoneColumnsHeaderAndDecimals) {
  // --zone passes the longitude as it is (no wrapping); --columns picks the
  // fields, in either order; --header passes the first line through.
  // --header passes the first line that is not blank or a comment through.
  const Result r = Run("fwd --zone 60 --columns 3,2 --header --decimals 3",
                       "# survey\nid,lat,lon\n7,10,-179\n");
  EXPECT_EQ(r.status, 0) << r.err;
  double x, y;
  vLBToXY(60, -179, 10, &x, &y);
  EXPECT_EQ(r.out, "# survey\nid,lat,lon\n7," + ToCharsText(y, 3) + "," +
                       ToCharsText(x, 3) + "\n");
}

// Fixture lines that are not points, and what the message says.
const struct BadCase {
  const char* line;
  const char* what;
} kBadLines[] = {
    {"1 abc", "field 2 is not a decimal number"},
    {"1e999 40", "field 1 is out of the range of double precision"},
    {"1e-400 40", "field 1 is out of the range of double precision"},
    {"nan 40", "field 1 is not a finite number"},
    {"-inf 40", "field 1 is not a finite number"},
    {"0x1p3 40", "field 1 is not a decimal number"},
    {"1.5.2 40", "field 1 is not a decimal number"},
    {"+-1 40", "field 1 is not a decimal number"},
    {",40", "field 1 is empty"},
    {"118", "missing coordinate field 2"},
    {"118 95", "latitude 95 is outside -90..90"},
};

TEST_F(Cli, BadLineStopsAfterWritingEverythingBeforeIt) {
  for (const BadCase& c : kBadLines) {
    const Result r =
        Run("fwd", std::string("118 40\n# ok\n") + c.line + "\n117 40\n");
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.out, Fwd(50, 118, 40) + "\n# ok\n") << c.line;
    EXPECT_EQ(r.err, std::string("vorquen: <stdin>:3: ") + c.what + ": " +
                         c.line + "\n");
  }
}

TEST_F(Cli, KeepGoingReportsAndPassesThroughEveryBadLine) {
  std::string input, expected, messages;
  int line = 0;
  for (const BadCase& c : kBadLines) {
    input += std::string(c.line) + "\n118 40\n";
    expected += std::string(c.line) + "\n" + Fwd(50, 118, 40) + "\n";
    messages += "vorquen: <stdin>:" + std::to_string(line += 1) + ": " +
                c.what + ": " + c.line + "\n";
    ++line;
  }
  const Result r = Run("fwd --keep-going", input);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, messages);
}

TEST_F(Cli, AcceptedNumberForms) {
  const Result r = Run("fwd", "+118 40.\n118.0 .5e2\n1.18e2 4e1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Fwd(50, 118, 40) + "\n" + Fwd(50, 118, 50) + "\n" +
                       Fwd(50, 118, 40) + "\n");
}

TEST_F(Cli, OverlongLinesAreBadAndPassThroughWithKeepGoing) {
  // One line over the line limit, one longer than a whole read chunk.
  for (std::size_t length : {70000u, 3000000u}) {
    const std::string big = "118 40 " + std::string(length, 'x');
    const std::string input = "118 40\n" + big + "\n117 40\n";
    const Result stop = Run("fwd", input);
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.out, Fwd(50, 118, 40) + "\n");
    EXPECT_NE(stop.err.find("<stdin>:2: line longer than 65536 bytes"),
              std::string::npos);
    const Result go = Run("fwd --keep-going", input);
    EXPECT_EQ(go.status, 1);
    EXPECT_EQ(go.out,
              Fwd(50, 118, 40) + "\n" + big + "\n" + Fwd(50, 117, 40) + "\n");
  }
}

TEST_F(Cli, OutputFileAppearsOnlyWhenTheRunCompletes) {
  WriteFile("in.txt", "118 40\n117 40\n");
  WriteFile("bad.txt", "118 40\nnot a point\n");
  WriteFile("out.txt", "precious\n");
  // A failed run leaves the existing file alone and no temporary behind.
  Result r = Run("fwd -o '" + Path("out.txt") + "' '" + Path("bad.txt") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile("out.txt"), "precious\n");
  r = Run("fwd -o '" + Path("new.txt") + "' '" + Path("bad.txt") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(Path("new.txt")));
  // A good run replaces it; files are read in order, line numbers per file.
  r = Run("fwd -o '" + Path("out.txt") + "' '" + Path("in.txt") + "' - '" +
              Path("in.txt") + "'",
          "116 40\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string once = Fwd(50, 118, 40) + "\n" + Fwd(50, 117, 40) + "\n";
  EXPECT_EQ(ReadFile("out.txt"), once + Fwd(50, 116, 40) + "\n" + once);
  EXPECT_EQ(r.out, "");
  r = Run("fwd '" + Path("in.txt") + "' '" + Path("bad.txt") + "'");
  EXPECT_EQ(r.err, "vorquen: " + Path("bad.txt") +
                       ":2: field 1 is not a decimal number: not a point\n");
  std::size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    entries += e.path().filename().string().find(".vorquen-") == 0;
  }
  EXPECT_EQ(entries, 0u) << "temporary files left behind";
}

TEST_F(Cli, ThreadedOutputEqualsSingleThreaded) {
  // About 9 MB: many chunks, with comments, CRLF lines and, near the end, a
  // bad line.
  std::string input;
  for (int i = 0; i < 300000; ++i) {
    input += std::to_string(114 + (i % 6000) * 0.001) + "," +
             std::to_string(-80 + (i % 1600) * 0.1) + (i % 7 ? "\n" : "\r\n");
    if (i % 1000 == 0) input += "# block " + std::to_string(i) + "\n";
  }
  WriteFile("big.txt", input);
  const std::string file = " '" + Path("big.txt") + "'";
  const Result one = Run("fwd --threads 1" + file);
  const Result two = Run("fwd --threads 2" + file);
  const Result many = Run("fwd --threads 7" + file);
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.size() > input.size(), true);
  EXPECT_EQ(two.out, one.out);
  EXPECT_EQ(many.out, one.out);

  WriteFile("bad.txt", input + "1 2 3\nbad\n" + input);
  const std::string bad = " '" + Path("bad.txt") + "'";
  const Result bad_one = Run("fwd --threads 1" + bad);
  const Result bad_many = Run("fwd --threads 5" + bad);
  EXPECT_EQ(bad_one.status, 1);
  EXPECT_EQ(bad_many.status, 1);
  EXPECT_EQ(bad_many.out, bad_one.out);
  EXPECT_EQ(bad_many.err, bad_one.err);
  EXPECT_EQ(bad_one.out.substr(0, one.out.size()), one.out);
}

TEST_F(Cli, UsageErrorsExitTwoWithAHint) {
  for (const char* args :
       {"", "sideways", "fwd --zone 0", "fwd --zone 61", "fwd --zone x",
        "fwd --columns 2,2", "fwd --columns 0,1", "fwd --decimals 18",
        "fwd --threads 0", "fwd --frobnicate", "fwd -o"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("(try 'vorquen --help')"), std::string::npos) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args;
  }
  EXPECT_EQ(Run("--help").status, 0);
  EXPECT_EQ(Run("--version").out, "vorquen " VORQUEN_VERSION "\n");
}

TEST_F(Cli, MissingInputFailsBeforeAnyOutput) {
  WriteFile("in.txt", "118 40\n");
  const Result r =
      Run("fwd '" + Path("in.txt") + "' '" + Path("nope.txt") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot open"), std::string::npos);
}

}  // namespace
