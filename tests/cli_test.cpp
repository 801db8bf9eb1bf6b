// The vorquen command-line tool on text: separators, comments, headers,
// zones, numbers and bad lines, as a user runs it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cli_fixture.hpp"
#include "kinds.hpp"
#include "vorquen_datum.h"

namespace {

using cli_test::Cli;
using cli_test::Fwd;
using cli_test::Inv;
using cli_test::Result;

TEST_F(Cli, ForwardKeepsSeparatorsFieldsCommentsAndLineEnds) {
  const Result r = Run("fwd",
                       "\xEF\xBB\xBF"
                       "118 40\n"
                       "# a comment, with a comma\n"
                       "\n"
                       "  117.5\t 39.25 \r\n"
                       "  \t \n"
                       "116 41");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "\xEF\xBB\xBF" + Fwd(50, 118, 40) +
                       "\n# a comment, with a comma\n\n  " +
                       Fwd(50, 117.5, 39.25, "\t ") + " \r\n  \t \n" +
                       Fwd(50, 116, 41) + "\n");
}

// The field syntax of an input is decided by its header or first data
// line, as spreadsheets and GIS tools sniff it, and every line is held to
// it: a line that splits otherwise is a bad line, never a point read from
// the wrong columns.
TEST_F(Cli, EachInputKeepsTheSyntaxOfItsFirstLine) {
  const auto fwd = [](double L, double B, const char* sep) {
    return Fwd(50, L, B, sep);
  };
  const auto comma = [](std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
  };
  const struct {
    std::string args, in, out;
    const char* message;  // part of the one message, or "" for none
  } cases[] = {
      // Commas: a blank in a name is text.
      {"fwd --header --columns 2,3",
       "name,lon,lat,height\nBM 12,118,40,148.0\n",
       "name,x,y,height\nBM 12," + fwd(118, 40, ",") + ",148.0\n", ""},
      {"fwd", "118,40\n117, 39\n",
       fwd(118, 40, ",") + "\n" + fwd(117, 39, ", ") + "\n", ""},
      // ... an unquoted comma in a name is a field too many.
      {"fwd --header --columns 2,3",
       "id,lon,lat\n\"A, B\",118,40\nA, B,118,40\n",
       "id,x,y\n\"A, B\"," + fwd(118, 40, ",") + "\nA, B,118,40\n",
       "<stdin>:3: 4 fields separated by ',', where the header has 3"},
      // Blanks: a blank in a name is a field too many.
      {"fwd --columns 2,3", "P1 118 40\nBM 12 118 40\n",
       "P1 " + fwd(118, 40, " ") + "\nBM 12 118 40\n",
       "<stdin>:2: 4 fields separated by blanks, where the first data line "
       "has 3"},
      // Tabs: each separates one field, so an empty cell keeps its place.
      {"fwd --columns 3,4", "1\tA\t117\t39\t50\n2\t\t118\t40\t52.3\n",
       "1\tA\t" + fwd(117, 39, "\t") + "\t50\n2\t\t" + fwd(118, 40, "\t") +
           "\t52.3\n",
       ""},
      {"fwd --columns 2,3", "Point 1\t37,62\t55,75\n",
       "Point 1\t37,62\t55,75\n",
       "<stdin>:1: field 2 has a decimal comma (--decimal-comma reads it)"},
      {"fwd --columns 2,3 --decimal-comma", "Point 1\t118,5\t40,25\n",
       "Point 1\t" + comma(fwd(118.5, 40.25, "\t")) + "\n", ""},
      // Semicolons, with decimal commas or without.
      {"fwd --header", "lon [deg];lat [deg]\n118;40\n",
       "x;y\n" + fwd(118, 40, ";") + "\n", ""},
      {"fwd", "118,5;40,25\n", "118,5;40,25\n",
       "<stdin>:1: field 1 has a decimal comma (--decimal-comma reads it)"},
      // Blank-separated decimal commas are read as such, never split.
      {"fwd", "118,5 40,25\n", "118,5 40,25\n",
       "<stdin>:1: field 1 has a decimal comma"},
      {"fwd --decimal-comma", "118,5 40,25\n",
       comma(fwd(118.5, 40.25, " ")) + "\n", ""},
      {"fwd --decimal-comma", "118,5 40,25\n118 40.5\n",
       comma(fwd(118.5, 40.25, " ")) + "\n118 40.5\n",
       "<stdin>:2: field 2 is not a decimal number"},
      // An empty trailing cell counts.
      {"fwd", "118,40,\n118,40\n", fwd(118, 40, ",") + ",\n118,40\n",
       "<stdin>:2: 2 fields separated by ',', where the first data line has "
       "3"},
      {"fwd", "118 40\n118\n", fwd(118, 40, " ") + "\n118\n",
       "<stdin>:2: missing coordinate field 2 (1 field separated by blanks, "
       "where the first data line has 2)"},
      // '#': data in delimited text, a comment in blank-separated text and
      // with --comments; lines before the header are its preamble.
      {"fwd --columns 2,3", "#1,118,40\n#2,117,39\n",
       "#1," + fwd(118, 40, ",") + "\n#2," + fwd(117, 39, ",") + "\n", ""},
      {"fwd --delimiter , --columns 2,3", "#1,118,40\n",
       "#1," + fwd(118, 40, ",") + "\n", ""},
      {"fwd --comments", "# exported, 2026\n118,40\n",
       "# exported, 2026\n" + fwd(118, 40, ",") + "\n", ""},
      {"fwd --header", "# exported, 2026\nlon,lat\n118,40\n",
       "# exported, 2026\nx,y\n" + fwd(118, 40, ",") + "\n", ""},
      {"fwd", "# exported, 2026\n118,40\n",
       "# exported, 2026\n" + fwd(118, 40, ",") + "\n",
       "<stdin>:1: field 1 is not a decimal number; a comment? --comments"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args + " --keep-going", c.in);
    EXPECT_EQ(r.out, c.out) << c.args << " | " << c.in;
    EXPECT_EQ(r.status, *c.message ? 1 : 0) << c.args << " | " << c.in;
    EXPECT_NE(r.err.find(c.message), std::string::npos)
        << c.args << " | " << c.in << r.err;
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(Cli, InverseWritesLongitudeAndLatitude) {
  const Result r = Run("inv", "4430086.414 20585396.049 a\n-1000 1500000 b\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Inv(50, 4430086.414, 20585396.049) + " a\n" +
                       Inv(31, -1000, 1500000) + " b\n");
}

TEST_F(Cli, ForwardPicksTheZoneFromTheWrappedLongitude) {
  // zone = floor((L + 180) / 6) + 1 after bringing L into [-180, 180).
  const struct {
    double L;
    std::int32_t zone;
    double wrapped;
  } cases[] = {
      // clang-format off
      {114,     50, 114},
      {119.999, 50, 119.999},
      {120,     51, 120},
      {180,     1,  -180},
      {-180,    1,  -180},
      {190,     2,  -170},
      {-0.5,    30, -0.5},
      {0,       31, 0},
      {539.5,   60, 179.5},
      {-1e-300, 30, -1e-300},
      // clang-format on
  };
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
  // zone = floor(y / 1000000) + 30; longitudes come out in [-180, 180),
  // past 180 degrees in zones 1 and 60 too.
  const struct {
    double y;
    std::int32_t zone;
    double turn;
  } cases[] = {
      // clang-format off
      {20585396,   50, 0},
      {-1,         29, 0},
      {-28999999,  1,  360},
      {1000100,    31, 0},
      {30999999.5, 60, -360},
      // clang-format on
  };
  std::string input, expected;
  for (const auto& c : cases) {
    input += "1000 " + ToCharsText(c.y) + "\n";
    double L, B;
    vXYToLB(c.zone, 1000, c.y, &L, &B);
    expected += ToCharsText(L + c.turn) + " " + ToCharsText(B) + "\n";
  }
  const Result r = Run("inv", input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);

  // Zone 30's million is an easting without its prefix, unless the zone
  // is given.
  const Result unprefixed = Run("inv", "4430086.414 585396.049\n");
  EXPECT_EQ(unprefixed.status, 1);
  EXPECT_NE(unprefixed.err.find("carries no zone prefix"), std::string::npos)
      << unprefixed.err;
  EXPECT_EQ(Run("inv --zone 30", "1000 500000\n").out,
            Inv(30, 1000, 500000) + "\n");

  for (const char* y : {"31000000", "-29000001", "1e300"}) {
    const Result bad = Run("inv", std::string("1000 ") + y + "\n");
    EXPECT_EQ(bad.status, 1) << y;
    EXPECT_NE(bad.err.find("has no zone from 1 to 60"), std::string::npos)
        << bad.err;
  }
}

TEST_F(Cli, FixedZoneColumnsHeaderAndDecimals) {
  // --zone takes each longitude within 180 degrees of the zone's central
  // meridian (-179 is 181 in zone 60); --columns picks the fields, in
  // either order; --header takes the first line that is not blank or a
  // comment as the header and names the results in it.
  const Result r = Run("fwd --zone 60 --columns 3,2 --header --decimals 3",
                       "# survey\nid,lat,lon\n7,10,-179\n");
  EXPECT_EQ(r.status, 0) << r.err;
  double x, y;
  vLBToXY(60, 181, 10, &x, &y);
  EXPECT_EQ(r.out, "# survey\nid,y,x\n7," + ToCharsText(y, 3) + "," +
                       ToCharsText(x, 3) + "\n");
}

TEST_F(Cli, PointsOutsideTheZonesReachAreBadLines) {
  // The zone rules' refusals, each named with its line (the rules and
  // their messages have their own tests).
  const struct {
    const char* args;
    const char* input;
    const char* message;
  } cases[] = {
      {"fwd --zone 20", "118,40\n",
       "<stdin>:1: longitude 118 lies 179\u00b0 from the central meridian of "
       "zone 20 (63\u00b0 W)"},
      {"fwd --zone 50", "118,40\n121.6,0\n",
       "<stdin>:2: longitude 121.6 lies 4.6\u00b0"},
      {"fwd --zone 50 --max-offset 1", "118.5,40\n",
       "beyond the limit of 1\u00b0 (--max-offset)"},
      {"inv --zone 50", "4430086.414,585396.049\n",
       "needs --easting-without-prefix"},
      {"inv --zone 7 --easting-without-prefix", "6182360.56 413220.00\n",
       "<stdin>:1: easting 413220 read without a zone prefix in the given "
       "zone 7, where no Pulkovo 1942 or Beijing 1954 system lies"},
      {"inv --zone 30 --easting-without-prefix", "6182360.56 413220.00\n",
       "zone 30 of Pulkovo 1942 and Beijing 1954 is zone 60 here"},
      {"inv", "10002137.4 20500100\n", "the inverse series diverge here"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.input);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Widened, the same point converts; eastings without their prefix
  // convert when the option says so, as if the prefix had been added.
  EXPECT_EQ(Run("fwd --zone 50 --max-offset 4.75", "121.4,40\n").out,
            Fwd(50, 121.4, 40, ",") + "\n");
  const Result r =
      Run("inv --zone 50 --easting-without-prefix", "4430086.414,585396.049\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Inv(50, 4430086.414, 20585396.049, ",") + "\n");
  // Pulkovo 1942's zone 7 is zone 37; zone 7 itself takes its prefix.
  EXPECT_EQ(
      Run("inv --zone 37 --easting-without-prefix", "6182360.56 413220\n").out,
      Inv(37, 6182360.56, 7413220) + "\n");
  EXPECT_EQ(Run("inv --zone 7", "6182360.56 -22586780\n").out,
            Inv(7, 6182360.56, -22586780) + "\n");
}

TEST_F(Cli, AHeaderThatIsAPointIsABadLine) {
  const Result r = Run("fwd --header", "118,40\n117,39\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("<stdin>:1: the header's coordinate fields are "
                       "numbers"),
            std::string::npos)
      << r.err;
  const Result kept = Run("fwd --header --keep-going", "118,40\n117,39\n");
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.out, "118,40\n" + Fwd(50, 117, 39, ",") + "\n");
  const Result forced = Run("fwd --force-header", "1,2\n117,39\n");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "x,y\n" + Fwd(50, 117, 39, ",") + "\n");
}

TEST_F(Cli, HeaderNamesTheResults) {
  const struct {
    const char* args;
    const char* header;
    const char* expected;
  } cases[] = {
      {"fwd --header --columns 2,3", "name,lon,lat,height", "name,x,y,height"},
      {"fwd --header", "lon lat name", "x y name"},
      {"inv --header --columns 2,3", "id;x;y", "id;lon;lat"},
      {"fwd --header --keep-header-names", "name,lon,lat", "name,lon,lat"},
      {"fwd --header --columns 4,5", "a,b", "a,b"},  // too few fields
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, std::string(c.header) + "\n");
    EXPECT_EQ(r.status, 0) << c.args << r.err;
    EXPECT_EQ(r.out, std::string(c.expected) + "\n") << c.args;
  }
}

TEST_F(Cli, HeaderIsFoundBehindAnyNumberOfComments) {
  // More comment than a read chunk (512 KiB) before the header, a
  // byte-order mark in front, and the header in a second file too.
  std::string comments;
  for (int i = 0; i < 12000; ++i)
    comments += "# comment " + std::to_string(i) +
                ": levelling run, benchmark 17, instrument 4\n";
  ASSERT_GT(comments.size(), 600000u);
  WriteFile("a.csv", "\xEF\xBB\xBF" + comments + "\nlon,lat\n118,40\n");
  WriteFile("b.csv", "lon,lat\n117,39\n");
  const Result r = Run("fwd --header " + Arg("a.csv") + " " + Arg("b.csv"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\xEF\xBB\xBF" + comments + "\nx,y\n" +
                       Fwd(50, 118, 40, ",") + "\nx,y\n" +
                       Fwd(50, 117, 39, ",") + "\n");
}

TEST_F(Cli, InputsNeverRunTogether) {
  // A last line without a line end is a whole line: each file converts as
  // it would alone, and the line end is supplied.
  WriteFile("a.csv", "118 40");
  WriteFile("b.csv", "117 39\n");
  WriteFile("c.csv", "# no line end\r");
  WriteFile("empty.csv", "");
  const Result r = Run("fwd " + Arg("a.csv") + " " + Arg("empty.csv") + " " +
                       Arg("c.csv") + " " + Arg("b.csv") + " " + Arg("a.csv"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Fwd(50, 118, 40) + "\n# no line end\r\n" + Fwd(50, 117, 39) +
                       "\n" + Fwd(50, 118, 40) + "\n");
  std::string alone;
  for (const char* f : {"a.csv", "empty.csv", "c.csv", "b.csv", "a.csv"})
    alone += Run("fwd " + Arg(f)).out;
  EXPECT_EQ(r.out, alone);
  // Line numbers count per file, the supplied line end included.
  WriteFile("bad.csv", "118 40\nbad");
  const Result bad = Run("fwd --keep-going " + Arg("a.csv") + " " +
                         Arg("bad.csv") + " " + Arg("bad.csv"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, Fwd(50, 118, 40) + "\n" + Fwd(50, 118, 40) + "\nbad\n" +
                         Fwd(50, 118, 40) + "\nbad\n");
  const std::string message =
      "vorquen: " + Path("bad.csv") +
      ":2: missing coordinate field 2 (1 field separated by blanks, where "
      "the first data line has 2): bad\n";
  EXPECT_EQ(bad.err, message + message);
}

TEST_F(Cli, MessagesQuoteEveryByteThatIsNotPrintableUtf8) {
  // C0 and C1 controls (U+009B is the one-byte CSI), a direction override:
  // in UTF-8 text the characters are named by code point, ordinary UTF-8
  // stays readable; a line with invalid UTF-8 anywhere (here \xFF) is in
  // another encoding and shows every byte from 0x80 as \xNN.
  const std::string line =
      "1 \x1b[2J\xc2\x9b"
      "31m\xe2\x80\xaeGr\xc3\xbc\xc3\x9f"
      "e";
  const Result r = Run("fwd --keep-going", line + "\n" + line + "\xff\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorquen: <stdin>:1: field 2 is not a decimal number: byte 1 is "
            "\\x1B: 1 \\x1B[2J\\u{009B}31m\\u{202E}Gr\xc3\xbc\xc3\x9f"
            "e\n"
            "vorquen: <stdin>:2: field 2 is not a decimal number: byte 1 is "
            "\\x1B: 1 \\x1B[2J\\xC2\\x9B31m\\xE2\\x80\\xAEGr\\xC3\\xBC\\xC3"
            "\\x9Fe\\xFF\n");
  // File names and option values are quoted the same way.
  const Result name = Run("fwd " + Arg("no\x1b]0;pwned\x07.csv"));
  EXPECT_EQ(name.status, 1);
  EXPECT_EQ(name.err,
            "vorquen: cannot open " + Path("no") +
                "\\x1B]0;pwned\\x07.csv: No such file or directory\n");
  const Result option = Run("fwd --\x9b\xff");
  EXPECT_EQ(option.status, 2);
  EXPECT_NE(option.err.find("unknown option '--\\x9B\\xFF'"), std::string::npos)
      << option.err;
}

// A field that is not a number because of a character the eye cannot
// tell from a blank, a minus sign or nothing, or a byte of another
// encoding: the reason names it and its place in the field, the quoted
// line escapes it.
TEST_F(Cli, BadFieldsNameWhatTheLineCannotShow) {
  const struct {
    const char* args;
    const char* line;
    const char* message;
  } cases[] = {
      {"inv --decimal-comma",
       "6\xc2\xa0"
       "182\xc2\xa0"
       "360,56 413220",
       "field 1 is not a decimal number: byte 2 is U+00A0 NO-BREAK SPACE: "
       "6\\u{00A0}182\\u{00A0}360,56 413220"},
      {"inv", "6182360.56\xe2\x80\x89 7413220",
       "field 1 is not a decimal number: byte 11 is U+2009 THIN SPACE: "
       "6182360.56\\u{2009} 7413220"},
      {"inv --delimiter ';'",
       "6\xe2\x80\xaf"
       "182360.56;7413220",
       "field 1 is not a decimal number: byte 2 is U+202F NARROW NO-BREAK "
       "SPACE: 6\\u{202F}182360.56;7413220"},
      {"fwd",
       "37.6 \xe2\x88\x92"
       "55.7",
       "field 2 is not a decimal number: byte 1 is U+2212 MINUS SIGN: 37.6 "
       "\xe2\x88\x92"
       "55.7"},
      {"fwd",
       "37.6 5\xe2\x80\x8b"
       "5.7",
       "field 2 is not a decimal number: byte 2 is U+200B ZERO WIDTH SPACE: "
       "37.6 5\\u{200B}5.7"},
      {"fwd", "37.6 55.7\xef\xbb\xbf",
       "field 2 is not a decimal number: byte 5 is U+FEFF ZERO WIDTH "
       "NO-BREAK SPACE: 37.6 55.7\\u{FEFF}"},
      // A cp1251 name beside the numbers passes; a cp1251 degree sign in a
      // number is named as the byte it is.
      {"fwd --columns 2,3", "\xcd\xe0\xf7\xe0\xeb\xee 37.6 55\xb0",
       "field 3 is not a decimal number: byte 3 is \\xB0 (the line is not "
       "UTF-8): \\xCD\\xE0\\xF7\\xE0\\xEB\\xEE 37.6 55\\xB0"},
      // Printable ASCII is shown as it is and needs no naming.
      {"fwd", "37.6 55x", "field 2 is not a decimal number: 37.6 55x"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, std::string(c.line) + "\n");
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.err, "vorquen: <stdin>:1: " + std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Cli, InverseTakesThePoleAndRefusesNorthingsBeyondIt) {
  // The forward conversion's pole northing inverts to a latitude a hair
  // above 90 (the inverse angle factor), which is the pole; beyond it, the
  // northing itself is refused.
  double pole, y;
  vLBToXY(50, 117, 90, &pole, &y);
  Result r = Run("inv", ToCharsText(pole) + " 20500000\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "117 90\n");
  const double beyond = std::nextafter(pole, 1e300);
  for (const std::string& x : {ToCharsText(beyond), "-" + ToCharsText(beyond),
                               std::string("20004275")}) {
    r = Run("inv", x + " 20500000\n");
    EXPECT_EQ(r.status, 1) << x;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("<stdin>:1: northing " + x + " lies beyond the pole"),
              std::string::npos)
        << r.err;
  }
}

// Angles in messages are plain decimals, never "-0" or exponent forms.
TEST_F(Cli, MessagesGiveAnglesAsPlainDecimals) {
  const Result r = Run("fwd --zone 50 --max-offset -0", "117.0000000001 40\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("lies 0.0000000001"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("beyond the limit of 0\u00b0"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("e-"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("-0"), std::string::npos) << r.err;
  const Result far = Run("fwd --zone 60", "-179 10\n");
  EXPECT_EQ(far.status, 0) << far.err;
  const Result limit = Run("fwd --zone 60 --max-offset 3.5", "-179 10\n");
  EXPECT_NE(limit.err.find("lies 4\u00b0 from the central meridian of zone 60"),
            std::string::npos)
      << limit.err;
}

TEST_F(Cli, ResultsPrintInABoundedForm) {
  // A subnormal latitude gives a subnormal northing: exponent form, short.
  const Result r = Run("fwd --zone 31", "3 4.9e-324\n3 1e-310\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Fwd(31, 3, 4.9e-324) + "\n" + Fwd(31, 3, 1e-310) + "\n");
  EXPECT_LT(r.out.size(), 80u) << r.out;
  EXPECT_NE(r.out.find("e-"), std::string::npos) << r.out;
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
    {"1 40 2", "3 fields separated by blanks, where the first data line has 2"},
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

TEST_F(Cli, LinesUpToTheLimitConvert) {
  // 65536 bytes of text convert, with either line end, at any place in a
  // chunk; one more byte is a bad line.
  const std::string point = "118 40 ";
  const std::string fits = point + std::string(65536 - point.size(), 'x');
  const std::string over = fits + "x";
  std::string input, expected;
  for (int i = 0; i < 12; ++i) {
    input += fits + (i % 2 ? "\r\n" : "\n");
    expected += Fwd(50, 118, 40) + " " + fits.substr(point.size()) +
                (i % 2 ? "\r\n" : "\n");
  }
  Result r = Run("fwd", input);
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 200);
  EXPECT_TRUE(r.out == expected);
  r = Run("fwd --keep-going", input + over + "\r\n" + over);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out == expected + over + "\r\n" + over + "\n");
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_NE(r.err.find("<stdin>:13: line longer than 65536 bytes"),
            std::string::npos);
  EXPECT_NE(r.err.find("<stdin>:14: line longer than 65536 bytes"),
            std::string::npos);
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
    EXPECT_TRUE(go.out ==
                Fwd(50, 118, 40) + "\n" + big + "\n" + Fwd(50, 117, 40) + "\n");
  }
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
  const Result one = Run("fwd --comments --threads 1" + file);
  const Result two = Run("fwd --comments --threads 2" + file);
  const Result many = Run("fwd --comments --threads 7" + file);
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.size() > input.size(), true);
  EXPECT_EQ(two.out, one.out);
  EXPECT_EQ(many.out, one.out);

  WriteFile("bad.txt", input + "1,2,3\nbad\n" + input);
  const std::string bad = " '" + Path("bad.txt") + "'";
  const Result bad_one = Run("fwd --comments --threads 1" + bad);
  const Result bad_many = Run("fwd --comments --threads 5" + bad);
  EXPECT_EQ(bad_one.status, 1);
  EXPECT_EQ(bad_many.status, 1);
  EXPECT_EQ(bad_many.out, bad_one.out);
  EXPECT_EQ(bad_many.err, bad_one.err);
  EXPECT_EQ(bad_one.out.substr(0, one.out.size()), one.out);
}

// Spreadsheet exports: decimal commas, a given delimiter, quoted fields.
TEST_F(Cli, DelimitedFieldsDecimalCommasAndQuotes) {
  const auto comma = [](std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
  };
  const auto fwd = [](double L, double B) { return Fwd(50, L, B, "\x01"); };
  // fwd(...) joined by \x01, split for the cases below.
  const auto x = [&](double L, double B) {
    const std::string t = fwd(L, B);
    return t.substr(0, t.find('\x01'));
  };
  const auto y = [&](double L, double B) {
    const std::string t = fwd(L, B);
    return t.substr(t.find('\x01') + 1);
  };
  const struct {
    std::string args, in, out;
    int status;
  } cases[] = {
      // Decimal commas: blanks and quotes kept.
      {"fwd --decimal-comma", "118,5;40,25\n",
       comma(x(118.5, 40.25)) + ";" + comma(y(118.5, 40.25)) + "\n", 0},
      {"fwd --decimal-comma --columns 2,3",
       "\"Tian; An Men\"; 116,4 ;\"39,9\";x y\n",
       "\"Tian; An Men\"; " + comma(x(116.4, 39.9)) + " ;\"" +
           comma(y(116.4, 39.9)) + "\";x y\n",
       0},
      {"fwd --decimal-comma --header", "lon;lat\n118;40\n",
       "x;y\n" + comma(x(118, 40)) + ";" + comma(y(118, 40)) + "\n", 0},
      // A point in a decimal-comma file is no number.
      {"fwd --decimal-comma", "118.5;40.25\n", "118.5;40.25\n", 1},
      // Without --decimal-comma, a line that looks like decimal commas.
      {"fwd", "118,5;40,25\n", "118,5;40,25\n", 1},
      // A delimiter: blanks are data, empty fields count, quotes (RFC 4180).
      {"fwd --delimiter , --columns 4,3",
       "1,Tian An Men,39.9,116.4\n2,\"Quoted, \"\"name\"\"\",\"40\",\"118\"\n",
       "1,Tian An Men," + y(116.4, 39.9) + "," + x(116.4, 39.9) + "\n" +
           "2,\"Quoted, \"\"name\"\"\",\"" + y(118, 40) + "\",\"" + x(118, 40) +
           "\"\n",
       0},
      {"fwd --delimiter tab", "118 \t 40\t\tz\n",
       x(118, 40) + " \t " + y(118, 40) + "\t\tz\n", 0},
      {"fwd --delimiter , --keep-going", ",40\n118,40\n",
       ",40\n" + x(118, 40) + "," + y(118, 40) + "\n", 1},
      {"fwd --delimiter '|' --columns 1,3", "118||40\n",
       x(118, 40) + "||" + y(118, 40) + "\n", 0},
      // Only the given delimiter separates: a tab is text then.
      {"fwd --delimiter ';' --decimal-comma", "118,5;40,25\t1\n",
       "118,5;40,25\t1\n", 1},
      {"fwd --delimiter ';' --decimal-comma", "118,5;\t40,25\t;1\n",
       comma(x(118.5, 40.25)) + ";\t" + comma(y(118.5, 40.25)) + "\t;1\n", 0},
      // A quote left open, or text after the closing quote: bad lines.
      {"fwd --delimiter ,", "\"118,40\n", "\"118,40\n", 1},
      {"fwd --delimiter ,", "\"118\"x,40\n", "\"118\"x,40\n", 1},
      // ... also in a field after the coordinates (a record that would go
      // on over the next line).
      {"fwd --delimiter ,", "118,40,\"q, r\n", "118,40,\"q, r\n", 1},
      {"fwd --delimiter ,", "118,40,\"q\" r\n", "118,40,\"q\" r\n", 1},
      {"fwd --delimiter ,", "\"118\" ,40\n", "\"118\" ,40\n", 1},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args + " --keep-going", c.in);
    EXPECT_EQ(r.out, c.out) << c.args << " | " << c.in;
    EXPECT_EQ(r.status, c.status) << c.args << " | " << c.in << r.err;
  }
  EXPECT_NE(Run("fwd", "118,5;40,25\n").err.find("--decimal-comma reads it"),
            std::string::npos);
  EXPECT_EQ(Run("fwd --decimal-comma --delimiter ,").status, 2);
  EXPECT_EQ(Run("fwd --delimiter '\"'").status, 2);
}

// WGS 84 in and out: the datum step by EPSG's operation (or the user's
// parameters in a named convention), then the zone rules on the Pulkovo
// point, its zone from the Pulkovo longitude; refusals name their step.
TEST_F(Cli, DatumStepFromAndToWgs84) {
  vDatumShift gost;
  ASSERT_EQ(vDatumOperation(5044, &gost), 1);
  // Just west of 36 E in WGS 84, east of it on Pulkovo 1942: zone 37.
  const double lon = 35.99995, lat = 55.75;
  double plon, plat;
  vBatchFromWgs84(1, &gost, &lon, &lat, nullptr, &plon, &plat, nullptr);
  ASSERT_GE(plon, 36.0);
  const std::string x_y = Fwd(37, plon, plat);
  const std::string point = "35.99995 55.75\n";
  for (const char* args :
       {"fwd --datum pulkovo-1942", "fwd --operation 5044",
        "fwd --operation EPSG:5044 --datum pulkovo-1942",
        // EPSG's prefix in any case, as PROJ reads it.
        "fwd --operation epsg:5044", "fwd --operation=Epsg:5044",
        "fwd --helmert 23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22 --convention "
        "coordinate-frame",
        // The same rotations in the other convention, signs reversed.
        "fwd --helmert 23.57,-140.95,-79.8,0,0.35,0.79,-0.22 --convention "
        "position-vector"}) {
    const Result r = Run(args, point);
    EXPECT_EQ(r.status, 0) << args << r.err;
    EXPECT_EQ(r.out, x_y + "\n") << args;
  }
  // Back: the zone's coordinates to WGS 84, longitudes in [-180, 180).
  double x, y;
  vLBToXY(37, plon, plat, &x, &y);
  const Result back = Run("inv --datum pulkovo-1942",
                          ToCharsText(x) + " " + ToCharsText(y) + "\n");
  EXPECT_EQ(back.status, 0) << back.err;
  double L, B, wlon, wlat;
  vXYToLB(37, x, y, &L, &B);
  vBatchToWgs84(1, &gost, &L, &B, nullptr, &wlon, &wlat, nullptr);
  EXPECT_EQ(back.out, ToCharsText(wlon) + " " + ToCharsText(wlat) + "\n");
  // Refusals name their step and never advise what converts the wrong
  // point (a latitude-first pair is to be swapped, not taken elsewhere);
  // --outside-area applies the operation all the same; heights beyond the
  // step's limit are refused by it.
  const struct {
    const char* args;
    std::string in;
    int status;
    const char* message;
    const char* absent = nullptr;  // nor is this in the message
  } cases[] = {
      {"fwd --operation 5044", "55.755917 37.617806\n", 1,
       "datum step: 55.755917, 37.617806 lies outside the area of use of "
       "EPSG:5044 (Russian Federation - onshore), but 37.617806, 55.755917 "
       "lies inside it: the longitude and latitude may be swapped",
       "EPSG:15865"},
      {"fwd --operation 5044", "55.755917 37.617806\n", 1, "swap them first",
       "--outside-area"},
      {"fwd --operation 1290", "55.755917 37.617806\n", 1,
       "were the longitude and latitude swapped (latitude first), 37.617806, "
       "55.755917 would be covered by EPSG:5044, EPSG:1267, EPSG:15865"},
      {"inv --operation 5044 --height-column 3", "6190000 7410000 1e300\n", 1,
       "datum step: height 1e+300 is outside -100000..100000 m", "nan"},
      {"fwd --datum pulkovo-1942 --height-column 3", "37.6 55.7 -2e5\n", 1,
       "datum step: height -200000 is outside -100000..100000 m"},
      {"fwd --datum pulkovo-1942 --height-column 3", "37.6 55.7 1e5\n", 0, ""},
      {"fwd --datum pulkovo-1942", "116.4 39.9\n", 1,
       "datum step: 116.4, 39.9 lies outside the area of use of EPSG:5044 "
       "(Russian Federation - onshore); operations that cover it: EPSG:15865"},
      {"fwd --operation 1290", "58 58\n", 1, "EPSG:5044 (Russian Federation"},
      {"fwd --datum pulkovo-1942 --outside-area", "116.4 39.9\n", 0, ""},
      {"fwd --datum pulkovo-1942 --zone 50", "37.6 55.75\n", 1,
       "projection: the datum step gives 37.60"},
      {"fwd --datum pulkovo-1942", "37.6 90.0000001\n", 1,
       "projection: latitude 90.0000001 is outside -90..90"},
      {"inv --datum pulkovo-1942", "20004276 7500000\n", 1,
       "projection: northing 20004276 lies beyond the pole"},
      {"inv --datum pulkovo-1942", "4430086.414 20585396.049\n", 1,
       "datum step: the WGS 84 result 118.00067910845642, 40.00030372899526 "
       "lies outside"},
      {"inv --operation 15918", "4430086.414 20585396.049\n", 1,
       "outside the area of use of EPSG:15918 (China - Ordos basin); no EPSG "
       "operation of this datum covers it"},
      {"inv --datum pulkovo-1942", "1000 99000000\n", 1, "projection: easting"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.in);
    EXPECT_EQ(r.status, c.status) << c.args << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << r.err;
    // Every refusal begins with the step that made it.
    const std::string where = "vorquen: <stdin>:1: ";
    if (c.status != 0) {
      EXPECT_TRUE(r.err.rfind(where + "datum step: ", 0) == 0 ||
                  r.err.rfind(where + "projection: ", 0) == 0)
          << c.args << r.err;
    }
    if (c.absent) {
      EXPECT_EQ(r.err.find(c.absent), std::string::npos) << c.args << r.err;
    }
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << c.args << r.out;
  }
  // The forward output from just inside EPSG:5044's southern edge (41.19 N
  // in WGS 84, south of it on Pulkovo 1942) converts back.
  const Result edge = Run("fwd --operation 5044", "130 41.1901\n");
  ASSERT_EQ(edge.status, 0) << edge.err;
  const Result edge_back = Run("inv --operation 5044", edge.out);
  EXPECT_EQ(edge_back.status, 0) << edge_back.err;
  EXPECT_EQ(edge_back.out.rfind("130.0000000", 0), 0u) << edge_back.out;
  // A longitude of many turns is its longitude in [-180, 180], exactly.
  const Result turns = Run("fwd --operation 5044 --height-column 3",
                           "395824185999397.6 55.75 150\n");
  EXPECT_EQ(turns.status, 0) << turns.err;
  EXPECT_EQ(
      turns.out,
      Run("fwd --operation 5044 --height-column 3", "37.625 55.75 150\n").out);
}

// --height-column: the field's ellipsoidal height goes into the datum step
// and comes out on the other ellipsoid, in its place, both ways: the bits
// of the C interface with heights; a height that is no number is a bad
// line naming its field.
TEST_F(Cli, HeightsGoThroughTheDatumStep) {
  vDatumShift gost;
  ASSERT_EQ(vDatumOperation(5044, &gost), 1);
  const double lon = 37.617635, lat = 55.755814, h = 150;
  double plon, plat, ph, x, y;
  vBatchFromWgs84(1, &gost, &lon, &lat, &h, &plon, &plat, &ph);
  vLBToXY(37, plon, plat, &x, &y);
  // An id in field 1, the coordinates in 2 and 3, the height in 4.
  const Result moved =
      Run("fwd --datum pulkovo-1942 --columns 2,3 --height-column 4",
          "A 37.617635 55.755814 150 note\n");
  EXPECT_EQ(moved.out, "A " + ToCharsText(x) + " " + ToCharsText(y) + " " +
                           ToCharsText(ph) + " note\n");
  // Back, with the height in front of the coordinates.
  double L, B, wlon, wlat, wh;
  vXYToLB(37, x, y, &L, &B);
  vBatchToWgs84(1, &gost, &L, &B, &ph, &wlon, &wlat, &wh);
  const Result back =
      Run("inv --datum pulkovo-1942 --delimiter ';' --columns 2,3 "
          "--height-column 1",
          ToCharsText(ph) + ";" + ToCharsText(x) + ";" + ToCharsText(y) + "\n");
  EXPECT_EQ(back.out, ToCharsText(wh) + ";" + ToCharsText(wlon) + ";" +
                          ToCharsText(wlat) + "\n")
      << back.err;
  const struct {
    std::string in;
    const char* message;
  } bad[] = {{"37.6 55.7 x\n",
              ":1: datum step: height field 3 is not a decimal number"},
             {"37.6 55.7 nan\n",
              ":1: datum step: height field 3 is not a finite number"},
             {"37.6 55.7\n", ":1: datum step: missing height field 3"}};
  for (const auto& c : bad) {
    const Result r =
        Run("fwd --datum pulkovo-1942 --height-column 3 --keep-going", c.in);
    EXPECT_EQ(r.status, 1) << c.in;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, c.in) << "a bad line passes through unchanged";
  }
}

// Parameters of one's own beyond any datum transformation's are a usage
// error naming the parameter, its value and its bound; on the bounds they
// are the C library's step.
TEST_F(Cli, HelmertParametersBeyondAnyDatumAreUsageErrors) {
  const struct {
    const char* helmert;
    const char* message;
  } cases[] = {
      {"1e308,0,0,0,0,0,1e308",
       "vorquen: --helmert tx (number 1 of 7) 1e+308 m is beyond \u00b13000 m"},
      {"23.57,-140.95,-79.8,0,-0.35,-0.79,4500",
       "--helmert ds (number 7 of 7) 4500 ppm is beyond \u00b1300 ppm"},
      {"0,0,0,1e6,0,0,0", "--helmert rx (number 4 of 7) 1000000 arc-seconds"},
      {"23.57,-140.95,-79.8,0,-350,-790,-0.22",
       "--helmert ry (number 5 of 7) -350 arc-seconds is beyond \u00b180"},
      {"23570,-140950,-79800,0,-0.35,-0.79,-0.22",
       "--helmert tx (number 1 of 7) 23570 m"},
  };
  for (const auto& c : cases) {
    for (const char* direction : {"fwd", "inv"}) {
      const Result r = Run(std::string(direction) + " --helmert " + c.helmert +
                               " --convention position-vector",
                           "37.6 55.7\n");
      EXPECT_EQ(r.status, 2) << c.helmert;
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
  const vDatumShift edge = {3000, -3000, 3000, 80,
                            -80,  80,    300,  V_DATUM_POSITION_VECTOR};
  const double lon = 37.6, lat = 55.7;
  double plon, plat;
  vBatchFromWgs84(1, &edge, &lon, &lat, nullptr, &plon, &plat, nullptr);
  const Result r =
      Run("fwd --helmert 3000,-3000,3000,80,-80,80,300 --convention "
          "position-vector",
          "37.6 55.7\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Fwd(37, plon, plat) + "\n");
}

// An option that takes one value, given twice with different values, is
// a usage error naming it and both values (a script's default followed by
// the user's own would otherwise silently become one of the two); the same
// value twice asks for the same and converts as once.
TEST_F(Cli, OptionsGivenTwiceMustAgree) {
  const struct {
    const char* option;
    const char* first;
    const char* second;
    const char* rest;  // what the run needs besides
    const char* input;
  } cases[] = {
      {"--zone", "37", "38", "fwd", "37.6 55.7\n"},
      {"--max-offset", "4.5", "6", "fwd", "37.6 55.7\n"},
      {"--columns", "1,2", "2,1", "fwd", "37.6 55.7\n"},
      {"--delimiter", "';'", "tab", "fwd", "37.6;55.7\n"},
      {"--decimals", "3", "4", "fwd", "37.6 55.7\n"},
      {"--threads", "1", "2", "fwd", "37.6 55.7\n"},
      {"--datum", "pulkovo-1942", "beijing-1954", "fwd", "37.6 55.7\n"},
      {"--operation", "5044", "15865", "fwd", "37.6 55.7\n"},
      {"--helmert", "23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22",
       "23.57,-140.95,-79.8,0,0.35,0.79,-0.22",
       "fwd --convention coordinate-frame", "37.6 55.7\n"},
      {"--convention", "coordinate-frame", "position-vector",
       "fwd --helmert 23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22", "37.6 55.7\n"},
      {"--height-column", "3", "4", "fwd --datum pulkovo-1942",
       "37.6 55.7 150 160\n"},
  };
  for (const auto& c : cases) {
    const std::string once =
        std::string(c.rest) + " " + c.option + " " + c.first;
    const Result expected = Run(once, c.input);
    ASSERT_EQ(expected.status, 0) << once << expected.err;
    // The same value twice, in either spelling of a value.
    for (const std::string& twice : {once + " " + c.option + " " + c.first,
                                     once + " " + c.option + "=" + c.first}) {
      const Result r = Run(twice, c.input);
      EXPECT_EQ(r.status, 0) << twice << r.err;
      EXPECT_EQ(r.out, expected.out) << twice;
    }
    const std::string differ = once + " " + c.option + " " + c.second;
    const Result r = Run(differ, c.input);
    EXPECT_EQ(r.status, 2) << differ;
    EXPECT_EQ(r.out, "") << differ;
    EXPECT_NE(r.err.find(std::string(c.option) + " given twice, as '"),
              std::string::npos)
        << r.err;
  }
  // The message quotes both values as given.
  EXPECT_EQ(Run("fwd --zone 37 --zone=38").err,
            "vorquen: --zone given twice, as '37' and as '38': give it once "
            "(try 'vorquen --help')\n");
  // -o and --output are one option; --operation's code is the same with
  // and without its prefix.
  EXPECT_EQ(Run("fwd -o " + Arg("a") + " --output " + Arg("b")).status, 2);
  EXPECT_EQ(
      Run("fwd --operation epsg:5044 --operation 5044", "37.6 55.7\n").out,
      Run("fwd --operation 5044", "37.6 55.7\n").out);
}

TEST_F(Cli, UsageErrorsExitTwoWithAHint) {
  for (const char* args : {"",
                           "sideways",
                           "fwd --zone 0",
                           "fwd --zone 61",
                           "fwd --zone x",
                           "fwd --columns 2,2",
                           "fwd --columns 0,1",
                           "fwd --decimals 18",
                           "fwd --threads 0",
                           "fwd --frobnicate",
                           "fwd -o",
                           "fwd --max-offset -1",
                           "fwd --max-offset 9.5",
                           "fwd --max-offset nan",
                           "inv --easting-without-prefix",
                           "fwd --zone 50 --easting-without-prefix",
                           "fwd --force-header=yes",
                           "--help=x",
                           "--version=1",
                           "fwd --progress=1",
                           "fwd --no-progress=0",
                           "fwd --keep-going=yes",
                           "fwd --datum wgs84",
                           "fwd --datum beijing-1954",
                           "fwd --operation 4326",
                           "fwd --operation epsg5044",
                           "fwd --operation EPSG::5044",
                           "fwd --operation ESPG:5044",
                           "fwd --operation 15918 --datum pulkovo-1942",
                           "fwd --helmert 1,2,3,4,5,6,7",
                           "fwd --helmert 1,2,3 --convention position-vector",
                           "fwd --convention coordinate-frame",
                           "fwd --helmert 1,2,3,4,5,6,7 --convention "
                           "coordinate-frame --operation 5044",
                           "fwd --outside-area",
                           "fwd --helmert 1,2,3,4,5,6,7 --convention "
                           "position-vector --outside-area",
                           "fwd --height-column 3",
                           "fwd --datum pulkovo-1942 --height-column 2",
                           "fwd --datum pulkovo-1942 --height-column 0"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("(try 'vorquen --help')"), std::string::npos) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args;
  }
  // What is wrong with a delimiter, said as it is.
  const struct {
    const char* args;
    const char* message;
  } delimiters[] = {
      {"fwd --delimiter \"$(printf '\\r')\"", "which ends lines"},
      {"fwd --delimiter '\u00b7'", "takes an ASCII character, not '\u00b7'"},
      {"fwd --delimiter ab", "takes one character (or 'tab'), not 'ab'"},
      {"fwd --delimiter 5", "which numbers or quoted fields use"},
  };
  for (const auto& d : delimiters) {
    const Result r = Run(d.args);
    EXPECT_EQ(r.status, 2) << d.args;
    EXPECT_NE(r.err.find(d.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run("--help").status, 0);
  EXPECT_EQ(Run("--version").out, "vorquen " VORQUEN_VERSION "\n");
}

}  // namespace

// The options of the conversion and of every kind share one command line:
// a name or alias given twice would leave one of them unreachable.
TEST(CliOptions, EveryNameAndAliasStandsOnce) {
  std::vector<std::string_view> names;
  for (const vorquen::cli::OptionList& list : vorquen::cli::AllOptions()) {
    for (const vorquen::cli::OptionRow& row : list) {
      names.push_back(row.name);
      if (!row.alias.empty()) names.push_back(row.alias);
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end())
      << "given twice: " << *std::adjacent_find(names.begin(), names.end());
  EXPECT_GT(names.size(), 20u);  // the conversion's and the text kinds'
}
