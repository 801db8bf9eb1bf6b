// The kinds of input and output the tool reads and writes, and how one
// plugs in.  A kind is a file of its own (text_input.cpp, text_output.cpp)
// that defines one InputKind or OutputKind: the command-line options it
// takes, their checks, and how it makes its part of a run (the record
// reader or writer of records.hpp, the chunk source of chunk_source.hpp,
// the byte sink of byte_sink.hpp).  It is registered once, in kinds.cpp;
// its options struct is a base of Options (options.hpp).  The line and
// chunk converters, the pipeline and the other kinds know nothing of it.
#ifndef VORQUEN_CLI_KINDS_HPP
#define VORQUEN_CLI_KINDS_HPP

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_sink.hpp"
#include "chunk_source.hpp"
#include "input_files.hpp"
#include "inputs.hpp"
#include "options.hpp"
#include "records.hpp"
#include "rules/datum_choice.hpp"

namespace vorquen::cli {

// The command line while it is read: the options so far, and the datum
// step's request, which is put together once every option is read.
struct OptionsBeingRead {
  Options& options;
  rules::DatumRequest datum;
};

// One command-line option.  `set` takes its value (a flag gets none; an
// option whose value the command line lacks gets null) and returns the
// usage error, or empty.  It may rewrite *value into the form two values
// are compared in ("tab" is "\t"): an option given twice must have the
// same value both times.
struct OptionRow {
  std::string_view name;  // "--output"
  bool takes_value;
  std::string (*set)(OptionsBeingRead& read, std::string_view name,
                     std::string_view* value);
  // Where the option's lines stand in --help: the options of all kinds
  // are listed together, by what they do, not by kind.
  int place;
  std::string_view help;        // its lines in --help (empty: on another's)
  std::string_view alias = {};  // "-o", or none
};

// A whole decimal integer in [lo, hi], or nothing: for the options' `set`.
std::optional<long long> ParseInteger(std::string_view text, long long lo,
                                      long long hi);

// The `set` of a flag: turns on `flag`, a member of Options or of the
// options struct of a kind (Own, a base of Options).
template <class Own, bool Own::*flag>
std::string SetFlag(OptionsBeingRead& read, std::string_view,
                    std::string_view*) {
  static_cast<Own&>(read.options).*flag = true;
  return {};
}

// A kind's options, as a range over its table.
struct OptionList {
  template <std::size_t n>
  constexpr OptionList(const OptionRow (&table)[n])
      : first(table), last(table + n) {}
  constexpr OptionList() = default;
  const OptionRow* begin() const { return first; }
  const OptionRow* end() const { return last; }
  const OptionRow* first = nullptr;
  const OptionRow* last = nullptr;
};

// The usage error of a kind's options, or empty.  `check` runs once every
// option is read, before the datum step is chosen; `check_with_datum`
// after, with options.datum set.
using OptionCheck = std::string (*)(const Options& options);

struct InputKind {
  OptionList options;
  OptionCheck check, check_with_datum;
  // Whether a run with these options reads this kind: the first kind
  // registered that does is taken.
  bool (*chosen)(const Options& options);
  std::unique_ptr<RecordReader> (*make_reader)(const Options& options);
  // The inputs (checked, not opened) as chunks.
  std::unique_ptr<ChunkSource> (*open)(const std::vector<InputFile>& inputs,
                                       const Framing& framing,
                                       const Options& options);
  // A kind whose input is no stream of records (a GIS file's layers)
  // takes the whole run instead, and returns its exit status (as Run,
  // pipeline.hpp); it has no reader or chunk source, and the output kinds
  // are not asked.  Null for a kind of records.
  int (*run)(const Options& options, std::FILE* messages) = nullptr;
};

struct OutputKind {
  OptionList options;
  OptionCheck check, check_with_datum;
  bool (*chosen)(const Options& options);
  std::unique_ptr<RecordWriter> (*make_writer)(const Options& options);
  // The target (options.output); throws BadTarget where it cannot be
  // written at all.  `closed_standard`: bit fd set for each standard
  // descriptor the caller had closed.
  std::unique_ptr<ByteSink> (*open)(const Options& options,
                                    unsigned closed_standard);
};

// The registered kinds, in the order they are chosen and checked.
const std::vector<const InputKind*>& InputKinds();
const std::vector<const OutputKind*>& OutputKinds();

// Every option: the conversion's, then each kind's (options.cpp).  A name
// or alias stands once in all of them, or one would hide the other.
std::vector<OptionList> AllOptions();

// The kinds a run with these options reads and writes.
const InputKind& ChooseInput(const Options& options);
const OutputKind& ChooseOutput(const Options& options);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_KINDS_HPP
