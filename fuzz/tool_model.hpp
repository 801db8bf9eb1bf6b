// What the tool's fuzzers share: a scratch folder, runs of the tool with
// its messages captured, and a model of its lines written from the tool's
// documentation (apart from the zone rules, the datum step and the rule
// that places the coordinates by a header's names, which it shares with
// the tool: they have their own tests) that every converted or reported
// line is checked against.
#ifndef VORQUEN_FUZZ_TOOL_MODEL_HPP
#define VORQUEN_FUZZ_TOOL_MODEL_HPP

#include <cstddef>
#include <string>
#include <vector>

#include "fuzz_checks.hpp"
#include "options.hpp"
#include "pipeline.hpp"

namespace vorquen::fuzz {

// A folder of this process's own, made once (in /dev/shm where it can be).
const std::string& Scratch();
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);

struct Outcome {
  int status;
  std::string out, messages;
  bool operator==(const Outcome& o) const {
    return status == o.status && out == o.out && messages == o.messages;
  }
};

// Runs the tool on `options` as they are (inputs, output, threads), its
// messages captured: the output is read back from options.output, which
// must be a file of the scratch folder (removed first).
Outcome RunTool(const cli::Options& options, cli::RunSettings settings);
// The same into Scratch()/out, on these inputs and threads.
Outcome RunTool(cli::Options options, const std::vector<std::string>& inputs,
                std::size_t chunk_size, std::size_t max_line, unsigned threads);

// Fails unless both outcomes are the same, printing both.
void CheckSameOutcome(const Outcome& a, const Outcome& b, const char* what);

// Every line of every file, converted or reported, in order: `names` as
// the messages name the files, `texts` what each holds.  Where a header's
// names refuse the columns, the run stops there, reported, even with
// --keep-going; what it wrote before is in r.out if `output_kept` (standard
// output), else a file target is not written and only the messages are
// checked.  Returns whether the run stopped so.
// The file whose header's names refuse the columns, where the run stops
// (texts.size() where none does).
std::size_t FileStoppedAtHeader(const cli::Options& o,
                                const std::vector<std::string>& texts,
                                std::size_t max_line);

bool CheckLines(const cli::Options& o, const std::vector<std::string>& names,
                const std::vector<std::string>& texts, std::size_t max_line,
                const Outcome& r, bool output_kept);

}  // namespace vorquen::fuzz

#endif  // VORQUEN_FUZZ_TOOL_MODEL_HPP
