#include "kinds.hpp"

namespace vorquen::cli {

// Each kind's definition, in its own file.
extern const InputKind kGisInput;     // gis_kinds.cpp
extern const InputKind kTextInput;    // text_input.cpp
extern const OutputKind kTextOutput;  // text_output.cpp

// Text, the tool's first kind of each, reads and writes every run no other
// kind is chosen for: it stays last.
const std::vector<const InputKind*>& InputKinds() {
  static const std::vector<const InputKind*> kinds{&kGisInput, &kTextInput};
  return kinds;
}

const std::vector<const OutputKind*>& OutputKinds() {
  static const std::vector<const OutputKind*> kinds{&kTextOutput};
  return kinds;
}

namespace {

template <class Kind>
const Kind& Choose(const std::vector<const Kind*>& kinds,
                   const Options& options) {
  for (const Kind* kind : kinds) {
    if (kind->chosen(options)) return *kind;
  }
  return *kinds.back();
}

}  // namespace

const InputKind& ChooseInput(const Options& options) {
  return Choose(InputKinds(), options);
}

const OutputKind& ChooseOutput(const Options& options) {
  return Choose(OutputKinds(), options);
}

}  // namespace vorquen::cli
