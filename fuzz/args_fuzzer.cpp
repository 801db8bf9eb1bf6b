// libFuzzer target over the tool as a user runs it: an argument vector
// built from the input goes through the parser main.cpp uses
// (ParseArguments), and what it asks for is run in a scratch folder on
// files from the input, with its output (-o FILE, or standard output)
// captured there.  Input: two bytes of run settings (chunk size and line
// limit), the words of the argument vector each ended by "\n" and all by
// "\0", then the texts of in0, in1, in2, in3 and standard input, each
// ended by "\x1e".  In a text, "\x1d" K SEGMENT "\x1d" stands for SEGMENT
// repeated 2^(K % 25) + K / 25 - 5 times, so that a small input reaches
// the 64 KiB line limit and the 16 MiB look-aheads and their edges.  A
// text grows to 17 MiB only where the first byte's top bit asks for it
// (such runs take seconds), else to 256 KiB.  A '/' in a word is read as '_':
// every name the words give stays in the scratch folder.
//
// Properties, whatever the words and texts:
//   - no crash, no sanitizer report;
//   - a usage error is one printable line;
//   - exit status 0, 1 or 2; the same status, output and messages for
//     tiny chunks on the threads asked for (up to four) as for large
//     chunks on others;
//   - status 2 leaves the target as it was; a run stopped by a bad line
//     leaves it as it was; a file target otherwise holds what standard
//     output gets (same status, same messages), or is left as it was when
//     the run failed before converting; nothing else is left in the
//     folder;
//   - every line of every input converted (its coordinates and height by
//     the shared rules, every other byte kept) or reported at its own
//     FILE:LINE and passed through, as tool_model.cpp has it, when all
//     inputs could be read.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "chunk.hpp"
#include "options.hpp"
#include "pipeline.hpp"
#include "tool_model.hpp"

namespace {

using vorquen::cli::Options;
using vorquen::cli::ParsedArguments;
using vorquen::cli::RunSettings;
using namespace vorquen::fuzz;

constexpr std::size_t kTexts = 5;  // in0..in3 and standard input
constexpr std::size_t kMaxWords = 64;
// Enough for a line or preamble past 16 MiB, or else past 64 KiB; a larger
// text is cut there.  A long text has few lines (long ones), or a run
// would take minutes.
constexpr std::size_t kMaxLargeText = std::size_t{17} << 20;
constexpr std::size_t kMaxText = std::size_t{256} << 10;
constexpr std::size_t kMaxLargeLines = 4096;
constexpr const char* kFileNames[kTexts - 1] = {"in0", "in1", "in2", "in3"};

// The folder the tool runs in, and beside it its standard input and
// output.
std::string RunDir() { return Scratch() + "/run"; }
std::string StdinPath() { return Scratch() + "/stdin"; }
std::string StdoutPath() { return Scratch() + "/stdout"; }

// A text with its repetitions written out, at most `most` bytes (and for
// a long text, kMaxLargeLines lines).
std::string Expand(std::string_view text, std::size_t most) {
  std::string out;
  std::size_t lines = 0;
  while (!text.empty() && out.size() < most) {
    const std::size_t mark = text.find('\x1d');
    out.append(text.substr(0, std::min(mark, text.size())));
    if (mark == std::string_view::npos || mark + 1 >= text.size()) break;
    const unsigned k = static_cast<unsigned char>(text[mark + 1]);
    text.remove_prefix(mark + 2);
    const std::size_t end = std::min(text.find('\x1d'), text.size());
    const std::string_view segment = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const long long times = (1LL << (k % 25)) + k / 25 - 5;
    const auto segment_lines = static_cast<std::size_t>(
        std::count(segment.begin(), segment.end(), '\n'));
    for (long long t = 0;
         t < times && !segment.empty() && out.size() + segment.size() <= most &&
         (most <= kMaxText || lines + segment_lines <= kMaxLargeLines);
         ++t) {
      out.append(segment);
      lines += segment_lines;
    }
  }
  out.resize(std::min(out.size(), most));
  return out;
}

// Empties the run folder.
void ClearRunDir() {
  DIR* dir = ::opendir(RunDir().c_str());
  if (!dir) Fail("cannot read the scratch folder");
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") ::unlink((RunDir() + "/" + name).c_str());
  }
  ::closedir(dir);
}

std::set<std::string> RunDirNames() {
  std::set<std::string> names;
  DIR* dir = ::opendir(RunDir().c_str());
  if (!dir) Fail("cannot read the scratch folder");
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(dir);
  return names;
}

// A file that may be missing: nullopt then.
std::optional<std::string> ReadIfThere(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return std::nullopt;
  return ReadFile(path);
}

bool WriteTarget(const std::string& target) {
  return !target.empty() && target != "-";
}

struct Run {
  Outcome outcome;                    // out: standard output's text
  std::optional<std::string> before;  // the -o file before the run
  std::optional<std::string> target;  // the -o file after the run
  std::set<std::string> left;         // names in the folder after it
};

// Runs the tool in the run folder on a fresh copy of its files (and a
// target that was there before, if asked for and it is none of the files),
// standard input read from its start and standard output captured.
Run RunInFolder(const Options& options, const RunSettings& settings,
                const std::vector<std::string>& texts,
                const std::optional<std::string>& old_target) {
  ClearRunDir();
  for (std::size_t k = 0; k + 1 < kTexts; ++k)
    WriteFile(RunDir() + "/" + kFileNames[k], texts[k]);
  Run run;
  if (WriteTarget(options.output)) {
    const std::string target = RunDir() + "/" + options.output;
    if (old_target && ::access(target.c_str(), F_OK) != 0)
      WriteFile(target, *old_target);
    run.before = ReadIfThere(target);
  }
  WriteFile(StdinPath(), texts[kTexts - 1]);
  const int in = ::open(StdinPath().c_str(), O_RDONLY);
  const int out =
      ::open(StdoutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::fflush(stdout);
  const int saved_out = ::dup(STDOUT_FILENO);
  if (in < 0 || out < 0 || saved_out < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
      ::dup2(out, STDOUT_FILENO) < 0) {
    Fail("cannot set up standard input and output");
  }
  ::close(in);
  ::close(out);

  // The names the words give are the run folder's.
  const int cwd = ::open(".", O_RDONLY | O_DIRECTORY);
  if (cwd < 0 || ::chdir(RunDir().c_str()) != 0)
    Fail("cannot enter the scratch folder");
  char* text = nullptr;
  std::size_t length = 0;
  RunSettings s = settings;
  s.messages = ::open_memstream(&text, &length);
  run.outcome.status = vorquen::cli::Run(options, s);
  std::fclose(s.messages);
  if (::fchdir(cwd) != 0) Fail("cannot leave the scratch folder");
  ::close(cwd);
  run.outcome.messages.assign(text, length);
  std::free(text);

  ::dup2(saved_out, STDOUT_FILENO);
  ::close(saved_out);
  run.outcome.out = ReadFile(StdoutPath());
  if (WriteTarget(options.output))
    run.target = ReadIfThere(RunDir() + "/" + options.output);
  run.left = RunDirNames();
  return run;
}

void CheckUsageError(const std::string& error) {
  Check(!error.empty(), "a usage error without a message");
  for (const char c : error) {
    const auto byte = static_cast<unsigned char>(c);
    Check(byte >= 0x20 && byte != 0x7f,
          "a usage error with an unprintable byte: " + error);
  }
}

// Whether a text starts with the byte-order mark of UTF-16 or UTF-32.
bool Wide(std::string_view t) {
  return t.substr(0, 2) == "\xFF\xFE" || t.substr(0, 2) == "\xFE\xFF" ||
         t.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4);
}

// The texts the inputs name, as the model reads them, and the names the
// messages give them; false where an input is not one of the files (it
// cannot be read: the run reports that instead) or is wide text.
bool ModelInputs(const Options& o, const std::vector<std::string>& texts,
                 std::vector<std::string>* names,
                 std::vector<std::string>* inputs) {
  bool stdin_read = false;
  for (const std::string& input : o.inputs) {
    std::string text;
    if (input == "-") {
      names->push_back("<stdin>");
      // Standard input is read once: a second "-" finds its end.
      if (!stdin_read) text = texts[kTexts - 1];
      stdin_read = true;
    } else {
      const auto* known =
          std::find(std::begin(kFileNames), std::end(kFileNames), input);
      if (known == std::end(kFileNames)) return false;
      names->push_back(input);
      text = texts[static_cast<std::size_t>(known - std::begin(kFileNames))];
    }
    if (Wide(text)) return false;
    inputs->push_back(std::move(text));
  }
  return true;
}

void TestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::uint8_t chunk_pick = data[0], line_pick = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

  // The argument vector.
  const std::size_t words_end = std::min(rest.find('\0'), rest.size());
  std::vector<std::string> words = {"vorquen"};
  for (std::string_view w = rest.substr(0, words_end);
       !w.empty() && words.size() <= kMaxWords;) {
    const std::size_t nl = std::min(w.find('\n'), w.size());
    std::string word(w.substr(0, nl));
    std::replace(word.begin(), word.end(), '/', '_');
    words.push_back(std::move(word));
    w.remove_prefix(std::min(nl + 1, w.size()));
  }
  rest.remove_prefix(std::min(words_end + 1, rest.size()));
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  const ParsedArguments parsed = vorquen::cli::ParseArguments(
      static_cast<int>(words.size()), argv.data(), 2);
  if (parsed.action == ParsedArguments::Action::kUsageError) {
    CheckUsageError(parsed.error);
    return;
  }
  if (parsed.action != ParsedArguments::Action::kRun) return;

  // The files.
  std::vector<std::string> texts;
  for (std::size_t k = 0; k < kTexts; ++k) {
    const std::size_t end = std::min(rest.find('\x1e'), rest.size());
    texts.push_back(Expand(rest.substr(0, end),
                           chunk_pick & 128 ? kMaxLargeText : kMaxText));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  std::size_t total = 0;
  for (const std::string& t : texts) total += t.size();

  // Chunks of 1 to 48 bytes for small texts (every boundary is reached),
  // of 4 KiB past that, or the tool's own; the line limit 8 to 70 bytes, or
  // the tool's 64 KiB.
  RunSettings settings;
  const std::size_t tiny = 1 + (chunk_pick & 63) % 48;
  settings.chunk_size = chunk_pick & 64    ? RunSettings{}.chunk_size
                        : total <= 1 << 16 ? tiny
                                           : 4096;
  settings.max_line =
      line_pick % 64 == 63 ? vorquen::cli::kMaxLineLength : 8 + line_pick % 64;

  Options o = parsed.options;
  // Output is the same on any number of threads: up to four keep the
  // fuzzer fast.
  o.threads = std::min(o.threads, 4u);
  // A target that was there before the run, or none, as the input asks.
  const std::optional<std::string> old_target =
      line_pick & 64 ? std::optional<std::string>("old target\n")
                     : std::nullopt;

  const Run one = RunInFolder(o, settings, texts, old_target);
  const Outcome& r = one.outcome;
  Check(r.status == 0 || r.status == 1 || r.status == 2,
        "unexpected exit status");

  // Other chunks on other threads: the same run.
  Options other = o;
  other.threads = o.threads > 1 ? 1 : 3;
  RunSettings large = settings;
  large.chunk_size = settings.chunk_size == std::size_t{1} << 16
                         ? RunSettings{}.chunk_size
                         : std::size_t{1} << 16;
  const Run two = RunInFolder(other, large, texts, old_target);
  CheckSameOutcome(r, two.outcome,
                   "chunk size or thread count changed the result");
  Check(one.target == two.target,
        "chunk size or thread count changed the target");

  // Nothing but the files and the target is left behind.
  std::set<std::string> expected(std::begin(kFileNames), std::end(kFileNames));
  if (WriteTarget(o.output) && (one.target || one.before))
    expected.insert(o.output);
  Check(one.left == expected, "a run left a file behind");

  const bool stopped = r.status == 1 && !o.keep_going;
  const bool long_texts = total > kMaxText;
  if (WriteTarget(o.output)) {
    Check(r.out.empty(), "a run with a target wrote standard output");
    if (r.status == 2 || stopped) {
      Check(one.target == one.before, "a failed run changed its target");
    } else if (!long_texts) {
      // The same run into standard output.
      Options to_stdout = o;
      to_stdout.output.clear();
      const Run plain = RunInFolder(to_stdout, settings, texts, old_target);
      Check(plain.outcome.status == r.status &&
                plain.outcome.messages == r.messages,
            "the target changed the status or the messages");
      Check(one.target == one.before || one.target == plain.outcome.out,
            "the target holds other text than standard output gets");
      Check(r.status != 0 || one.target == plain.outcome.out,
            "a run that succeeded did not write its target");
    }
  }

  std::vector<std::string> names, inputs;
  if (r.status != 2 && (r.status == 0 || o.keep_going) &&
      ModelInputs(o, texts, &names, &inputs)) {
    Outcome written = r;
    if (WriteTarget(o.output)) written.out = one.target.value_or("");
    if (CheckLines(o, names, inputs, settings.max_line, written,
                   !WriteTarget(o.output))) {
      Check(one.target == one.before,
            "a run stopped at a header changed its target");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::mkdir(RunDir().c_str(), 0700);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  TestOneInput(data, size);
  return 0;
}
