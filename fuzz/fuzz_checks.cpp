/*
 * Reports a failed check on stderr, then ends the process.
 */
#include "fuzz_checks.hpp"

#include <cstdio>
#include <cstdlib>

namespace vorquen::fuzz {

void Fail(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  // Fail is declared [[noreturn]], so control must not get past here.
  std::abort();
}
void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

}  // namespace vorquen::fuzz
