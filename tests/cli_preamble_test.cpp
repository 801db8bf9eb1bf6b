// The lines before a file's first data line: any number of comments and
// blank lines, which its first data line (or header) decides about, read
// ahead for in bounded memory.
#include <string>
#include <vector>

#include "cli_fixture.hpp"

namespace {

using cli_test::Cli;
using cli_test::Fwd;
using cli_test::Result;

// With the line limit at 64 bytes the look-ahead holds 1 KiB.
constexpr std::size_t kMaxLine = 64;
constexpr std::size_t kLookahead = 16 * kMaxLine;

// Comment lines of 40 bytes and a few blank ones, `bytes` in all (the
// last comment longer, up to 80 bytes, to make up the count).
std::string Comments(std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() + 80 <= bytes; ++i) {
    std::string line = "# levelling run " + std::to_string(i) + ", BM ";
    text += line + std::string(39 - line.size(), 'x') + "\n";
    if (i % 50 == 7) text += "\n  \t\r\n";
  }
  return text + "#" + std::string(bytes - text.size() - 2, 'c') + "\n";
}

// Around the look-ahead, a byte short of it and past it, several times
// over, and as one long comment line.
std::vector<std::string> Preambles() {
  std::vector<std::string> preambles;
  for (std::size_t bytes :
       {kLookahead - 1, kLookahead, kLookahead + 1, 3 * kLookahead + 17})
    preambles.push_back(Comments(bytes));
  preambles.push_back("#" + std::string(kLookahead + 100, 'c') + "\n");
  preambles.push_back("\xEF\xBB\xBF#" + std::string(2 * kLookahead, 'c') +
                      "\n\n" + Comments(kLookahead));
  return preambles;
}

// Every preamble passes through, and the first data line or header after
// it decides the file's syntax, whatever the chunks and threads.
TEST_F(Cli, AnyPreambleBeforeTheFirstDataLinePasses) {
  const struct {
    const char* args;
    std::string data, converted;
  } cases[] = {
      {"fwd", "118 40\n117 39\n",
       Fwd(50, 118, 40) + "\n" + Fwd(50, 117, 39) + "\n"},
      {"fwd --comments", "118,40\n# between\n117,39\n",
       Fwd(50, 118, 40, ",") + "\n# between\n" + Fwd(50, 117, 39, ",") + "\n"},
      {"fwd --header", "lon;lat\n118;40\n",
       "x;y\n" + Fwd(50, 118, 40, ";") + "\n"},
      {"fwd --header --delimiter ,", "lon,lat\n118,40\n",
       "x,y\n" + Fwd(50, 118, 40, ",") + "\n"},
  };
  for (const std::string& preamble : Preambles()) {
    for (const auto& c : cases) {
      for (const char* more : {"", " --threads 3"}) {
        for (const std::size_t chunk : {100u, 4096u}) {
          const Result r = RunSmall(c.args + std::string(more),
                                    preamble + c.data, chunk, kMaxLine);
          const std::string where = c.args + std::string(more) + ", chunk " +
                                    std::to_string(chunk) + ", preamble of " +
                                    std::to_string(preamble.size());
          EXPECT_EQ(r.status, 0) << where << ": " << r.err;
          EXPECT_TRUE(r.out == preamble + c.converted) << where;
        }
      }
    }
  }
}

// A first data line longer than the look-ahead decides the file's syntax
// by its head, the look-ahead's worth, however the reads cut it: whether
// it came whole or in pieces, and whether or not the head's last byte is a
// '\r' that ends the line.  (A tab past the head would make the file
// tab-separated, its second line a field short; a "\r" read as text would
// make the commas of "40,25\r" separators.)
TEST_F(Cli, ALongFirstLineDecidesByItsHead) {
  const std::string semicolons =
      "1;" + std::string(kLookahead - 2, 'x') + "\tx\n";
  const std::string decimal_commas =
      "1 " + std::string(kLookahead - 9, 'x') + " 40,25\r\n";
  // UTF-8 in the head, a byte of another encoding past it: the excerpt
  // shows the head as UTF-8 however much of the rest a read brought.
  const std::string utf8_head =
      "\xD0\xBF\xD1\x83 " + std::string(kLookahead, 'x') + "\xC5 40\n";
  const struct {
    const char* args;
    std::string first, second, converted;
  } cases[] = {
      {"fwd --keep-going", semicolons, "118.5;40\n",
       Fwd(50, 118.5, 40, ";") + "\n"},
      {"fwd --header --keep-going", semicolons, "118.5;40\n",
       Fwd(50, 118.5, 40, ";") + "\n"},
      {"fwd --keep-going", decimal_commas, "118 40 z\n",
       Fwd(50, 118, 40) + " z\n"},
      {"fwd --keep-going", utf8_head, "118 40\n", Fwd(50, 118, 40) + "\n"},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {1u, 100u, 4096u, 1u << 16}) {
      const Result r = RunSmall(c.args, c.first + c.second, chunk, kMaxLine);
      const std::string where =
          c.args + std::string(", chunk ") + std::to_string(chunk);
      EXPECT_EQ(r.status, 1) << where;
      EXPECT_TRUE(r.out == c.first + c.converted) << where;
      EXPECT_EQ(r.err.find("\n"), r.err.size() - 1) << where << ": " << r.err;
      EXPECT_NE(r.err.find(".small:1: line longer than 64 bytes"),
                std::string::npos)
          << where << ": " << r.err;
      if (c.first == utf8_head) {
        EXPECT_NE(r.err.find(": \xD0\xBF\xD1\x83 xxx"), std::string::npos)
            << where << ": " << r.err;
      }
    }
  }
}

// In sniffed CSV without --comments, lines starting with '#' are data: a
// CSV of points named "#1" is read as such however many come before its
// first line without one, and a file of them alone is read by its first.
TEST_F(Cli, HashLinesAreDataWhereTheFirstDataLineSaysSo) {
  std::string named, converted;
  for (int i = 0; named.size() < 3 * kLookahead; ++i) {
    named += "#" + std::to_string(i) + ",118,40\n";
    converted += "#" + std::to_string(i) + "," + Fwd(50, 118, 40, ",") + "\n";
  }
  for (const std::size_t chunk : {100u, 4096u}) {
    Result r =
        RunSmall("fwd --columns 2,3", named + "2,117,39\n", chunk, kMaxLine);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == converted + "2," + Fwd(50, 117, 39, ",") + "\n");
    r = RunSmall("fwd --columns 2,3", named, chunk, kMaxLine);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == converted);
    // Comments before a CSV's first data line are data too, and bad lines
    // (here the first, a field short).
    r = RunSmall("fwd --columns 2,3 --keep-going",
                 Comments(2 * kLookahead) + "2,117,39\n", chunk, kMaxLine);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(".small:1: missing coordinate field 3 (2 fields "
                         "separated by ',', where the first data line has 3); "
                         "a comment? --comments"),
              std::string::npos)
        << r.err.substr(0, 300);
  }
}

// At the real limit of 1 MiB, a byte short of it and past it, and 251 068
// comment lines of 71 bytes (17.8 MB, each a data line's neighbour in a
// log): through a file, with a header after them, and through a pipe.
TEST_F(Cli, MegabytesOfCommentsPass) {
  std::string many;
  for (int i = 0; i < 251068; ++i)
    many += "#" + std::string(69, static_cast<char>('a' + i % 26)) + "\n";
  for (const std::string& comments :
       {"#" + std::string((1 << 20) - 2, 'c') + "\n",
        "#" + std::string((1 << 20) + 1, 'c') + "\n", many}) {
    Result r = Run("fwd", comments + "118 40\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == comments + Fwd(50, 118, 40) + "\n");
    r = Run("fwd --header", comments + "lon,lat\n118,40\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == comments + "x,y\n" + Fwd(50, 118, 40, ",") + "\n");
  }
  cli_test::Child child(std::string("exec ") + VORQUEN_CLI + " fwd",
                        Path(".stdout"), Path(".stderr"));
  child.Feed(many + "117 39\n");
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 0) << ReadFile(".stderr");
  EXPECT_TRUE(ReadFile(".stdout") == many + Fwd(50, 117, 39) + "\n");
}

// Where no temporary file can be made, the run stops with the reason
// (before it, nothing has been delivered); with --header nothing is read
// ahead, and none is needed.
TEST_F(Cli, ATemporaryFileThatCannotBeMadeIsReported) {
  const std::string comments = Comments(2 << 20);
  const std::string nowhere = "TMPDIR=" + Arg("missing");
  Result r = Run("fwd", comments + "118 40\n", nowhere);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "vorquen: cannot hold the lines before the first data "
            "line of <stdin> in a temporary file in " +
                Path("missing") + " ($TMPDIR): No such file or directory\n");
  r = Run("fwd --header", comments + "lon lat\n118 40\n", nowhere);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == comments + "x y\n" + Fwd(50, 118, 40) + "\n");
}

}  // namespace
