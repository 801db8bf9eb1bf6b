// Running the vorquen tool as a user runs it, in a scratch folder of its
// own: text in, text and exit status out, and for the tests of signals a
// child process that is fed through a pipe and can be signalled mid-run.
// Expected numbers come from the library's functions and std::to_chars,
// not from the tool.
#ifndef VORQUEN_TESTS_CLI_FIXTURE_HPP
#define VORQUEN_TESTS_CLI_FIXTURE_HPP

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "options.hpp"
#include "pipeline.hpp"
#include "to_chars_text.hpp"
#include "vorquen.h"

namespace cli_test {

namespace fs = std::filesystem;

struct Result {
  int status;  // exit status, or 128 + the signal that ended the run
  std::string out, err;
};

inline int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// Forward result as the tool must print it: "x<sep>y".
inline std::string Fwd(std::int32_t zone, double L, double B,
                       const char* sep = " ") {
  double x, y;
  vLBToXY(zone, L, B, &x, &y);
  return ToCharsText(x) + sep + ToCharsText(y);
}
inline std::string Inv(std::int32_t zone, double x, double y,
                       const char* sep = " ") {
  double L, B;
  vXYToLB(zone, x, y, &L, &B);
  return ToCharsText(L) + sep + ToCharsText(B);
}

// Single-quoted for sh.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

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
  std::string Arg(const std::string& name) const { return Quote(Path(name)); }

  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs `vorquen args` with `input` on standard input, through sh with
  // `prefix` before it (as "ulimit -n 64;").
  Result Run(const std::string& args, const std::string& input = "",
             const std::string& prefix = "") const {
    WriteFile(".stdin", input);
    const std::string command = prefix + " " + std::string(VORQUEN_CLI) + " " +
                                args + " < " + Arg(".stdin") + " > " +
                                Arg(".stdout") + " 2> " + Arg(".stderr");
    const int raw = std::system(command.c_str());
    return {StatusOf(raw), ReadFile(".stdout"), ReadFile(".stderr")};
  }

  // Runs the tool within the test process with its read chunks and line
  // limit shrunk (RunSettings), so that a few kilobytes reach the
  // boundaries that real inputs reach with megabytes (the look-ahead for a
  // file's first data line holds 16 lines of the limit): `args` as on the
  // command line, split at blanks, and `input` in a file named after them.
  Result RunSmall(const std::string& args, const std::string& input,
                  std::size_t chunk_size, std::size_t max_line) const {
    WriteFile(".small", input);
    std::vector<std::string> words{"vorquen"};
    std::istringstream split(args);
    for (std::string word; split >> word;) words.push_back(word);
    words.push_back(Path(".small"));
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    vorquen::cli::ParsedArguments parsed = vorquen::cli::ParseArguments(
        static_cast<int>(argv.size()), argv.data(), 1);
    if (parsed.action != vorquen::cli::ParsedArguments::Action::kRun)
      return {2, "", parsed.error};
    parsed.options.output = Path(".small-out");
    parsed.options.progress = false;
    char* text = nullptr;
    std::size_t length = 0;
    vorquen::cli::RunSettings settings;
    settings.chunk_size = chunk_size;
    settings.max_line = max_line;
    settings.messages = ::open_memstream(&text, &length);
    const int status = vorquen::cli::Run(parsed.options, settings);
    std::fclose(settings.messages);
    Result r{status, ReadFile(".small-out"), std::string(text, length)};
    std::free(text);
    fs::remove(Path(".small-out"));
    return r;
  }

  // Names in the scratch folder other than the tests' own (.stdin etc.).
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name != ".stdin" && name != ".stdout" && name != ".stderr")
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// The tool started through `sh -c 'exec ...'` (so that sh can set up
// ignored signals or limits first), reading standard input from a pipe
// the test writes, its standard output and error going to files.
class Child {
 public:
  Child(const std::string& command, const std::string& out,
        const std::string& err) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[0], STDIN_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      const std::string full =
          command + " > " + Quote(out) + " 2> " + Quote(err);
      ::execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    stdin_ = fds[1];
  }
  ~Child() {
    if (stdin_ >= 0) ::close(stdin_);
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void Feed(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(stdin_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  void CloseInput() {
    ::close(stdin_);
    stdin_ = -1;
  }
  void Signal(int sig) { ::kill(pid_, sig); }
  // Waits (up to 20 s) until the process holds a file descriptor whose
  // target contains `fragment`: it has opened its output.
  bool WaitForOpenFile(const std::string& fragment) {
    const std::string fd_dir = "/proc/" + std::to_string(pid_) + "/fd";
    for (int i = 0; i < 2000; ++i) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(fd_dir, ec)) {
        const auto target = fs::read_symlink(e.path(), ec);
        if (!ec && target.string().find(fragment) != std::string::npos)
          return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  int Wait() {
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    reaped_ = true;
    return StatusOf(raw);
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  bool reaped_ = false;
};

}  // namespace cli_test

#endif  // VORQUEN_TESTS_CLI_FIXTURE_HPP
