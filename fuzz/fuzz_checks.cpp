#include "fuzz_checks.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vorquen::fuzz {

namespace {

const char* known_fault = nullptr;  // the KnownFaultScope in force

// Whether VORQUEN_FUZZ_KNOWN names `fault` in its comma-separated list.
bool Tolerated(std::string_view fault) {
  const char* list = std::getenv("VORQUEN_FUZZ_KNOWN");
  std::string_view rest = list ? list : "";
  while (!rest.empty()) {
    const std::size_t comma = std::min(rest.find(','), rest.size());
    if (rest.substr(0, comma) == fault) return true;
    rest.remove_prefix(std::min(comma + 1, rest.size()));
  }
  return false;
}

}  // namespace

void Fail(const std::string& what) {
  if (known_fault) {
    std::fprintf(stderr, "property violated (known fault %s): %s\n",
                 known_fault, what.c_str());
    if (Tolerated(known_fault)) throw KnownFault{};
  } else {
    std::fprintf(stderr, "property violated: %s\n", what.c_str());
  }
  std::abort();
}
void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

int TestPastKnownFaults(void (*test)(const std::uint8_t*, std::size_t),
                        const std::uint8_t* data, std::size_t size) {
  try {
    test(data, size);
  } catch (const KnownFault&) {
  }
  return 0;
}

KnownFaultScope::KnownFaultScope(const char* name) : outer_(known_fault) {
  known_fault = name;
}
KnownFaultScope::~KnownFaultScope() { known_fault = outer_; }

}  // namespace vorquen::fuzz
