// The vorquen tool's files and processes: output targets of every kind,
// many inputs, signals mid-run.  Nothing that was good may be lost or
// damaged, and nothing may be left behind.  Device nodes and FIFOs are
// made in the test's own scratch folder, never on system paths.
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.hpp"
#include "fatal_signals.hpp"
#include "output.hpp"

// The commit's link and rename, interposed: this executable's definitions
// come before the C library's for the tool's code linked into it.  When
// g_signal_at_commit is set, each call first sends that signal to the
// process, as a kill arriving at the worst moment would.
volatile sig_atomic_t g_signal_at_commit = 0;

extern "C" int renameat(int from_dir, const char* from, int to_dir,
                        const char* to) {
  using Call = int (*)(int, const char*, int, const char*);
  static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "renameat"));
  if (g_signal_at_commit) ::kill(::getpid(), g_signal_at_commit);
  return real(from_dir, from, to_dir, to);
}

extern "C" int linkat(int from_dir, const char* from, int to_dir,
                      const char* to, int flags) {
  using Call = int (*)(int, const char*, int, const char*, int);
  static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "linkat"));
  if (g_signal_at_commit) ::kill(::getpid(), g_signal_at_commit);
  return real(from_dir, from, to_dir, to, flags);
}

namespace {

using cli_test::Child;
using cli_test::Cli;
using cli_test::Fwd;
using cli_test::Result;
namespace fs = std::filesystem;

// Text of `lines` points and what the tool makes of it.
struct Points {
  std::string text, converted;
};
Points MakePoints(int lines) {
  Points p;
  for (int i = 0; i < lines; ++i) {
    const double L = 114 + (i % 6000) * 0.001, B = -80 + (i % 1600) * 0.1;
    p.text += ToCharsText(L) + " " + ToCharsText(B) + "\n";
    p.converted += Fwd(50, L, B) + "\n";
  }
  return p;
}

TEST_F(Cli, OutputFileAppearsOnlyWhenTheRunCompletes) {
  WriteFile("in.txt", "118 40\n117 40\n");
  WriteFile("bad.txt", "118 40\nnot a point\n");
  WriteFile("out.txt", "precious\n");
  // A failed run leaves the existing file alone and no temporary behind.
  Result r = Run("fwd -o " + Arg("out.txt") + " " + Arg("bad.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile("out.txt"), "precious\n");
  r = Run("fwd -o " + Arg("new.txt") + " " + Arg("bad.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(Path("new.txt")));
  // A good run replaces it; files are read in order, line numbers per file.
  r = Run(
      "fwd -o " + Arg("out.txt") + " " + Arg("in.txt") + " - " + Arg("in.txt"),
      "116 40\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string once = Fwd(50, 118, 40) + "\n" + Fwd(50, 117, 40) + "\n";
  EXPECT_EQ(ReadFile("out.txt"), once + Fwd(50, 116, 40) + "\n" + once);
  EXPECT_EQ(r.out, "");
  // "-o -" is standard output.
  r = Run("fwd -o - " + Arg("in.txt"));
  EXPECT_EQ(r.out, once);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"bad.txt", "in.txt", "out.txt"}));
}

TEST_F(Cli, OutputReplacementKeepsModeOwnerAndLinks) {
  WriteFile("in.txt", "118 40\n");
  const std::string expected = Fwd(50, 118, 40) + "\n";
  WriteFile("private.txt", "old\n");
  ASSERT_EQ(::chmod(Path("private.txt").c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(Path("private.txt").c_str(), 4321, 8765), 0);
  }
  Result r = Run("fwd -o " + Arg("private.txt") + " " + Arg("in.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile("private.txt"), expected);
  struct stat st;
  ASSERT_EQ(::stat(Path("private.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
  }

  // A symbolic link (relative, through a second link) is followed: the
  // file it points to is replaced, the links stay links.
  fs::create_directories(Path("sub"));
  WriteFile("sub/target.txt", "old\n");
  fs::create_symlink("sub/target.txt", Path("link1"));
  fs::create_symlink("link1", Path("link2"));
  r = Run("fwd -o " + Arg("link2") + " " + Arg("in.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(Path("link1")));
  EXPECT_TRUE(fs::is_symlink(Path("link2")));
  EXPECT_EQ(ReadFile("sub/target.txt"), expected);
  // A dangling link creates the file it names.
  fs::create_symlink("sub/new.txt", Path("dangling"));
  r = Run("fwd -o " + Arg("dangling") + " " + Arg("in.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile("sub/new.txt"), expected);

  // The longest name a file system takes (255 bytes) works.
  const std::string long_name(255, 'n');
  r = Run("fwd -o " + Arg(long_name) + " " + Arg("in.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(long_name), expected);
}

TEST_F(Cli, OutputIntoDevicesAndFifosWritesThemDirectly) {
  WriteFile("in.txt", "118 40\n");
  // A character device like the system's null device (as root only).
  if (::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    const Result r = Run("fwd -o " + Arg("null") + " " + Arg("in.txt"));
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(::stat(Path("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
  }
  // A FIFO with a reader: the text goes through it, the FIFO stays.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    const int fd = ::open(Path("fifo").c_str(), O_RDONLY);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      received.append(buffer, n);
    ::close(fd);
  });
  const Result r = Run("fwd -o " + Arg("fifo") + " " + Arg("in.txt"));
  reader.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(received, Fwd(50, 118, 40) + "\n");
  struct stat st;
  ASSERT_EQ(::stat(Path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Cli, UnwritableTargetsAreUsageErrorsBeforeAnyInputIsRead) {
  // The input does not exist: the message about the target shows that the
  // target was checked first, before anything was read.
  fs::create_directories(Path("dir"));
  const struct {
    std::string target, message;
  } cases[] = {
      // clang-format off
      {Path("dir"),                   "it is a directory"},
      {Path("dir") + "/",             "a name ending in '/' names a directory"},
      {Path("nodir") + "/",           "a name ending in '/' names a directory"},
      {Path("missing/out.txt"),       "does not exist"},
      {Path("file.txt") + "/out.txt", "Not a directory"},
      {Path("loop"),                  "Too many levels of symbolic links"},
      {Path("ro/out.txt"),            "Permission denied"},
      // clang-format on
  };
  WriteFile("file.txt", "");
  fs::create_symlink("loop", Path("loop"));
  fs::create_directories(Path("ro"));
  fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes into any directory
  WriteFile("in.txt", "118 40\n");
  for (const auto& c : cases) {
    if (root && c.message == "Permission denied") continue;
    const Result r =
        Run("fwd -o " + cli_test::Quote(c.target) + " " + Arg("in.txt"));
    EXPECT_EQ(r.status, 2) << c.target;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  fs::permissions(Path("ro"), fs::perms::owner_all);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dir", "file.txt", "in.txt",
                                                 "loop", "ro"}));
  // A missing input is reported before the target is opened: a FIFO
  // without a reader would wait for ever.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  const Result r = Run("fwd -o " + Arg("fifo") + " " + Arg("no-such-input"), "",
                       "timeout 60");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open " + Path("no-such-input")),
            std::string::npos)
      << r.err;
}

// The names of the process's own descriptors are those descriptors,
// written in place: their offset, their append mode and what the caller
// writes around them are kept.
TEST_F(Cli, OutputToOwnDescriptorsWritesThemInPlace) {
  WriteFile("in.txt", "118 40\n119 41\n");
  const std::string converted =
      Fwd(50, 118, 40) + "\n" + Fwd(50, 119, 41) + "\n";
  const std::string tool = std::string(VORQUEN_CLI) + " fwd " + Arg("in.txt");
  const struct {
    std::string target, shell;
  } cases[] = {
      {"/dev/stdout", "{ echo '# before'; TOOL; echo '# after'; } > OUT"},
      {"/dev/stdout",
       "echo '# before' > OUT; TOOL >> OUT; echo '# after' >> OUT"},
      {"/dev/fd/3", "{ echo '# before'; TOOL 3>&1; echo '# after'; } > OUT"},
      {"/proc/self/fd/1",
       "{ echo '# before'; TOOL | cat; echo '# after'; } > OUT"},
      {"/dev/stderr", "{ echo '# before'; TOOL 2>&1; echo '# after'; } > OUT"},
      // Other names of the same file: decided by what they open.
      {"//dev/stdout",
       "echo '# before' > OUT; TOOL >> OUT; echo '# after' >> OUT"},
      {"/dev/./stdout",
       "echo '# before' > OUT; TOOL >> OUT; echo '# after' >> OUT"},
      {"LINK", "echo '# before' > OUT; TOOL >> OUT; echo '# after' >> OUT"},
      // The shell's own standard output, which is the tool's.
      {"/proc/$$/fd/1",
       "echo '# before' > OUT; { TOOL; echo '# after'; } >> OUT"},
      {"OUT", "echo '# before' > OUT; TOOL >> OUT; echo '# after' >> OUT"},
  };
  fs::create_symlink("/dev/stdout", Path("link"));
  for (const auto& c : cases) {
    std::string command = c.shell;
    command.replace(command.find("TOOL"), 4, tool + " -o " + c.target);
    if (command.find("LINK") != std::string::npos)
      command.replace(command.find("LINK"), 4, Arg("link"));
    while (command.find("OUT") != std::string::npos)
      command.replace(command.find("OUT"), 3, Arg("out.txt"));
    EXPECT_EQ(cli_test::StatusOf(std::system(command.c_str())), 0) << command;
    EXPECT_EQ(ReadFile("out.txt"), "# before\n" + converted + "# after\n")
        << command;
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"in.txt", "link", "out.txt"}));
  }
  // A descriptor open for reading only cannot be written.
  const Result r = Run("fwd -o /dev/stdin " + Arg("in.txt"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot write /dev/stdin"), std::string::npos) << r.err;
}

// Closed standard descriptors are opened on /dev/null first: no file the
// run opens takes their numbers, so no message lands in the output.
// A file that is both an input and the output would be read on into its
// own output without end, or replaced by its own conversion: refused
// before anything is read, and left as it was.
TEST_F(Cli, AnInputThatIsTheOutputIsRefused) {
  // f and g are inputs; h is a hard link to f, so "-o h" is f too.  The
  // command lines are put together from the quoted paths, whatever
  // letters the scratch folder's path holds.
  const std::string tool = cli_test::Quote(VORQUEN_CLI) + " fwd ";
  const std::string f = Arg("f.txt"), g = Arg("g.txt"), h = Arg("h.txt");
  for (const std::string& args :
       {f + " >> " + f, f + " -o " + f, "< " + f + " >> " + f,
        g + " " + f + " -o " + g, f + " -o " + h}) {
    WriteFile("f.txt", "118 40\n");
    WriteFile("g.txt", "117 39\n");
    fs::remove(Path("h.txt"));
    fs::create_hard_link(Path("f.txt"), Path("h.txt"));
    const std::string command = tool + args + " 2> " + Arg("err.txt");
    EXPECT_EQ(cli_test::StatusOf(std::system(command.c_str())), 2) << command;
    EXPECT_NE(ReadFile("err.txt").find("input file is output file"),
              std::string::npos)
        << command << ReadFile("err.txt");
    EXPECT_EQ(ReadFile("f.txt"), "118 40\n") << command;
    EXPECT_EQ(ReadFile("g.txt"), "117 39\n") << command;
  }
}

// Targets the user may not write are refused as cp and the shell refuse
// them; a file the user may write but whose owner a replacement could not
// keep is written in place, keeping owner, group, mode and hard links.
// Run as an ordinary user (nobody, in the group "users"), which needs
// root to set up.
TEST_F(Cli, TargetsAreWrittenOnlyAsTheUserMay) {
  if (::geteuid() != 0 || std::system("command -v setpriv > /dev/null") != 0)
    GTEST_SKIP() << "needs root and setpriv to run the tool as another user";
  const std::string as_nobody =
      "setpriv --reuid=nobody --regid=nogroup --groups=100";
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  WriteFile("in.txt", "118 40\n");
  const std::string converted = Fwd(50, 118, 40) + "\n";
  struct passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;  // 0: root, else nobody
    gid_t group;
    bool written;
  } cases[] = {
      // clang-format off
      {"own-read-only.txt",  0444, nobody->pw_uid, 0,   false},
      {"roots.txt",          0644, 0,              0,   false},
      {"group-writable.txt", 0664, 0,              100, true},
      {"own.txt",            0640, nobody->pw_uid, 100, true},
      // clang-format on
  };
  for (const auto& c : cases) {
    WriteFile(c.name, "old\n");
    fs::remove(Path("link.txt"));
    fs::create_hard_link(Path(c.name), Path("link.txt"));
    ASSERT_EQ(::chown(Path(c.name).c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(Path(c.name).c_str(), c.mode), 0);
    struct stat before, after;
    ASSERT_EQ(::stat(Path(c.name).c_str(), &before), 0);
    const Result r =
        Run("fwd -o " + Arg(c.name) + " " + Arg("in.txt"), "", as_nobody);
    ASSERT_EQ(::stat(Path(c.name).c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
    EXPECT_EQ(after.st_gid, before.st_gid) << c.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    if (!c.written) {
      EXPECT_EQ(r.status, 2) << c.name;
      EXPECT_EQ(r.err, "vorquen: cannot write " + Path(c.name) +
                           ": Permission denied\n");
      EXPECT_EQ(ReadFile(c.name), "old\n");
      continue;
    }
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    EXPECT_EQ(ReadFile(c.name), converted) << c.name;
    // In place where the owner differs (the hard link sees the new text),
    // replaced where the user owns the file (the link keeps the old).
    EXPECT_EQ(ReadFile("link.txt"), c.owner == 0 ? converted : "old\n")
        << c.name;
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           "group-writable.txt", "in.txt", "link.txt",
                           "own-read-only.txt", "own.txt", "roots.txt"}));
}

TEST_F(Cli, ClosedStandardDescriptors) {
  WriteFile("in.txt", "118 40\nnot a point\n119 41\n");
  const std::string command = std::string(VORQUEN_CLI) +
                              " fwd --keep-going -o " + Arg("out.txt") + " " +
                              Arg("in.txt") + " <&- >&- 2>&-";
  EXPECT_EQ(cli_test::StatusOf(std::system(command.c_str())), 1);
  EXPECT_EQ(ReadFile("out.txt"),
            Fwd(50, 118, 40) + "\nnot a point\n" + Fwd(50, 119, 41) + "\n");
  const Result r = Run("fwd <&-");  // standard input closed: empty
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // A closed standard output is not written to /dev/null: the run fails
  // before reading, as cat and sort do.
  for (const char* target : {"", " -o -", " -o /dev/stdout"}) {
    const std::string closed = std::string(VORQUEN_CLI) + " fwd " +
                               Arg("in.txt") + target + " >&- 2> " +
                               Arg("err.txt");
    EXPECT_EQ(cli_test::StatusOf(std::system(closed.c_str())), 2) << target;
    EXPECT_NE(ReadFile("err.txt").find(": Bad file descriptor"),
              std::string::npos)
        << target << ReadFile("err.txt");
  }
}

// A read error after good input: with any number of threads everything
// before it is written and every bad line before it reported, then the
// error, as with one thread.
TEST_F(Cli, ReadErrorsKeepWhatCameBefore) {
  const Points points = MakePoints(30000);
  WriteFile("in.txt", points.text + "bad\n");
  for (const char* threads : {"1", "2", "4"}) {
    const Result r = Run(std::string("fwd --keep-going --threads ") + threads +
                         " " + Arg("in.txt") + " /proc/self/mem");
    EXPECT_EQ(r.status, 1) << threads;
    EXPECT_EQ(r.out, points.converted + "bad\n") << threads;
    EXPECT_EQ(r.err, "vorquen: " + Path("in.txt") +
                         ":30001: missing coordinate field 2 (1 field "
                         "separated by blanks, where the first data line "
                         "has 2): bad\n"
                         "vorquen: cannot read /proc/self/mem: "
                         "Input/output error\n")
        << threads;
  }
}

// A writer that pauses gets the answers to what it wrote at once: a host
// program that writes a line and waits for its answer does not hang.
TEST_F(Cli, PausedInputIsAnsweredAtOnce) {
  for (const char* threads : {"1", "3"}) {
    Child child(
        std::string("exec ") + VORQUEN_CLI + " fwd --threads " + threads,
        Path(".stdout"), Path(".stderr"));
    std::string expected;
    for (const double B : {40.0, 41.0, 42.0}) {
      child.Feed("118 " + ToCharsText(B) + "\n");
      expected += Fwd(50, 118, B) + "\n";
      // Waits (up to a minute, not a timing) for the answer, with the
      // input still open.
      for (int i = 0; i < 6000 && ReadFile(".stdout") != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(ReadFile(".stdout"), expected) << threads;
    }
    child.CloseInput();
    EXPECT_EQ(child.Wait(), 0);
  }
}

// Comments and blank lines pass through whatever their length; a line of
// text beyond the limit is a bad line.
TEST_F(Cli, LongCommentsAndBlankLinesPassThrough) {
  const std::string comment = "#" + std::string(100000, 'c');
  const std::string blank(100000, ' ');
  const std::string late = std::string(70000, '\t') + "# late";
  const std::string text = std::string(80000, 'x');
  WriteFile("in.txt", "118 40\n" + comment + "\n" + blank + "\r\n119 41\n" +
                          late + "\n" + text + "\n119.5 41\n");
  const Result r = Run("fwd --keep-going " + Arg("in.txt"));
  EXPECT_EQ(r.out, Fwd(50, 118, 40) + "\n" + comment + "\n" + blank + "\r\n" +
                       Fwd(50, 119, 41) + "\n" + late + "\n" + text + "\n" +
                       Fwd(50, 119.5, 41) + "\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("in.txt:6: line longer than 65536 bytes"),
            std::string::npos)
      << r.err.substr(0, 200);
  EXPECT_EQ(r.err.find("in.txt:2"), std::string::npos);
}

// The same through a pipe whose writer pauses right after the '\r' of a
// long blank line's "\r\n": what follows the '\r' decides, as it does
// when the line arrives whole.
TEST_F(Cli, LongBlankLineEndingInCrAtAPause) {
  Child child(std::string("exec ") + VORQUEN_CLI + " fwd --keep-going --header",
              Path(".stdout"), Path(".stderr"));
  const std::string blank = std::string(70000, '\t') + "\r";
  child.Feed(blank);
  // Not a timing: the result is the same whenever the reader gets here,
  // but a reader that has drained the pipe meets the '\r' as its last byte.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  child.Feed("\nlon lat\n118 40\n");
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 0) << ReadFile(".stderr").substr(0, 200);
  const std::string out = ReadFile(".stdout");
  EXPECT_EQ(out.compare(0, blank.size(), blank), 0) << "the blank line changed";
  EXPECT_EQ(out.substr(std::min(out.size(), blank.size())),
            "\nx y\n" + Fwd(50, 118, 40) + "\n");
}

TEST_F(Cli, MissingOrUnreadableInputFailsBeforeAnyOutput) {
  WriteFile("in.txt", "118 40\n");
  Result r = Run("fwd -o " + Arg("out.txt") + " " + Arg("in.txt") + " " +
                 Arg("nope.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vorquen: cannot open " + Path("nope.txt") +
                       ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(Path("out.txt")));
  r = Run("fwd " + Arg("in.txt") + " " + cli_test::Quote(dir_.string()));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Is a directory"), std::string::npos) << r.err;
}

TEST_F(Cli, InputsAreOpenedOneAtATime) {
  // Far more inputs than open files allowed.
  constexpr int kFiles = 300;
  std::string args, expected;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "in" + std::to_string(i) + ".txt";
    const double B = i * 0.25 - 37;
    WriteFile(name, "118 " + ToCharsText(B) + "\n");
    args += " " + Arg(name);
    expected += Fwd(50, 118, B) + "\n";
  }
  const Result r = Run("fwd -o " + Arg("out.txt") + args, "", "ulimit -n 32;");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile("out.txt"), expected);
}

// A run with -o, fed through a pipe and signalled mid-run.  Killed, it
// must leave nothing: no temporary, no target, an old target untouched.
TEST_F(Cli, KilledRunsLeaveNothingBehind) {
  const Points half = MakePoints(20000);
  for (int sig :
       {SIGKILL, SIGQUIT, SIGUSR1, SIGALRM, SIGTERM, SIGINT, SIGHUP}) {
    for (const bool existing : {false, true}) {
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      if (existing) WriteFile("out.txt", "precious\n");
      Child child(
          std::string("exec ") + VORQUEN_CLI + " fwd -o " + Arg("out.txt"),
          Path(".stdout"), Path(".stderr"));
      child.Feed(half.text);
      ASSERT_TRUE(child.WaitForOpenFile(dir_.string())) << sig;
      child.Signal(sig);
      EXPECT_EQ(child.Wait(), 128 + sig);
      EXPECT_EQ(Entries(), existing ? std::vector<std::string>{"out.txt"}
                                    : std::vector<std::string>{})
          << strsignal(sig);
      if (existing) {
        EXPECT_EQ(ReadFile("out.txt"), "precious\n");
      }
    }
  }
}

TEST_F(Cli, IgnoredHangupStaysIgnored) {
  // As under nohup: SIGHUP ignored by the caller is not taken over.
  const Points half = MakePoints(20000);
  Child child(std::string("trap '' HUP; exec ") + VORQUEN_CLI + " fwd -o " +
                  Arg("out.txt"),
              Path(".stdout"), Path(".stderr"));
  child.Feed(half.text);
  ASSERT_TRUE(child.WaitForOpenFile(dir_.string()));
  child.Signal(SIGHUP);
  child.Feed(half.text);
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 0) << ReadFile(".stderr");
  EXPECT_EQ(ReadFile("out.txt"), half.converted + half.converted);
}

TEST_F(Cli, InterruptClearsTheProgressBar) {
  const Points points = MakePoints(200000);  // more chunks than in flight
  Child child(std::string("exec ") + VORQUEN_CLI + " fwd --progress -o " +
                  Arg("out.txt"),
              Path(".stdout"), Path(".stderr"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  child.Feed(points.text);
  std::string err;
  for (int i = 0; i < 2000 && err.find('\r') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    err = ReadFile(".stderr");
  }
  ASSERT_NE(err.find("points/s"), std::string::npos) << "no bar drawn";
  child.Signal(SIGINT);
  EXPECT_EQ(child.Wait(), 128 + SIGINT);
  err = ReadFile(".stderr");
  const std::string clear = "\r\033[K";
  ASSERT_GE(err.size(), clear.size());
  EXPECT_EQ(err.substr(err.size() - clear.size()), clear);
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

// The named temporary, for file systems without unnamed files: committed
// under the target's name with the target's mode, removed on failure and
// on a fatal signal.
TEST_F(Cli, NamedTemporaryFallback) {
  using vorquen::cli::Output;
  WriteFile("out.txt", "old\n");
  ASSERT_EQ(::chmod(Path("out.txt").c_str(), 0600), 0);
  {
    Output output(Path("out.txt"), false);
    output.Write("new\n");
    EXPECT_EQ(Entries().size(), 2u) << "the named temporary is visible";
    output.Commit();
  }
  EXPECT_EQ(ReadFile("out.txt"), "new\n");
  struct stat st;
  ASSERT_EQ(::stat(Path("out.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  {
    Output output(Path("out.txt"), false);
    output.Write("abandoned\n");
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(ReadFile("out.txt"), "new\n");
  // Commit leaves every signal blocked (the tool ends right after): this
  // process goes on.
  sigset_t all;
  sigfillset(&all);
  ASSERT_EQ(::sigprocmask(SIG_UNBLOCK, &all, nullptr), 0);

  // Every signal whose default action ends the process, sent as kill(1)
  // sends it, removes the temporary.
  for (const int sig : {SIGTERM, SIGPWR, SIGIO, SIGSTKFLT, SIGTRAP, SIGSYS,
                        SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      vorquen::cli::fatal_signals::Install();
      Output output(Path("out.txt"), false);
      output.Write("half\n");
      ::kill(::getpid(), sig);
      ::_exit(0);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    EXPECT_EQ(cli_test::StatusOf(raw), 128 + sig) << sig;
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"}) << sig;
    EXPECT_EQ(ReadFile("out.txt"), "new\n");
  }
}

// A signal that arrives while the finished file takes the target's place
// neither stops that nor leaves a hidden name behind: the target is
// replaced whole, and the run ends as it would have (here: status 0).
TEST_F(Cli, SignalDuringCommitWaitsForIt) {
  using vorquen::cli::Output;
  for (const bool unnamed : {true, false}) {
    for (const bool exists : {true, false}) {
      ::unlink(Path("out.txt").c_str());
      if (exists) WriteFile("out.txt", "old\n");
      const pid_t pid = ::fork();
      if (pid == 0) {
        vorquen::cli::fatal_signals::Install();
        Output output(Path("out.txt"), unnamed);
        output.Write("new\n");
        g_signal_at_commit = SIGTERM;
        output.Commit();
        ::_exit(0);
      }
      int raw = 0;
      ::waitpid(pid, &raw, 0);
      const std::string how = std::string(unnamed ? "unnamed" : "named") +
                              (exists ? ", over a file" : ", a new file");
      EXPECT_EQ(cli_test::StatusOf(raw), 0) << how;
      EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"}) << how;
      EXPECT_EQ(ReadFile("out.txt"), "new\n") << how;
    }
  }
}

}  // namespace
