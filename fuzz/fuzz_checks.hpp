// The fuzzers' checks of their properties.  A property that fails aborts
// the fuzzer with "property violated: ...", and libFuzzer keeps the input.
#ifndef VORQUEN_FUZZ_FUZZ_CHECKS_HPP
#define VORQUEN_FUZZ_FUZZ_CHECKS_HPP

#include <string>

namespace vorquen::fuzz {

[[noreturn]] void Fail(const std::string& what);
void Check(bool ok, const std::string& what);
// The same with the message put together only when the check fails (for
// checks made on every line of long texts).
template <class... Parts>
void CheckAt(bool ok, const Parts&... parts) {
  if (!ok) Fail((std::string() + ... + std::string(parts)));
}

}  // namespace vorquen::fuzz

#endif  // VORQUEN_FUZZ_FUZZ_CHECKS_HPP
