// The fuzzers' checks of their properties.  A property that fails aborts
// the fuzzer with "property violated: ...".  Where a known fault can
// explain the failure, the check names that fault ("property violated
// (known fault NAME): ..."); a run that lists NAME in the environment
// variable VORQUEN_FUZZ_KNOWN (comma-separated) goes on past it instead, so
// that a fuzz run stays useful while the fault is being fixed, and prints
// the line all the same.
#ifndef VORQUEN_FUZZ_FUZZ_CHECKS_HPP
#define VORQUEN_FUZZ_FUZZ_CHECKS_HPP

#include <cstddef>
#include <cstdint>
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

// Thrown past a known fault that VORQUEN_FUZZ_KNOWN tolerates; the fuzzer's
// entry point catches it and takes the next input.
struct KnownFault {};

// A fuzzer's test of one input, run past a known fault that is tolerated:
// what LLVMFuzzerTestOneInput returns.
int TestPastKnownFaults(void (*test)(const std::uint8_t*, std::size_t),
                        const std::uint8_t* data, std::size_t size);

// While one lives, a failed Check is charged to the known fault `name`.
class KnownFaultScope {
 public:
  explicit KnownFaultScope(const char* name);
  ~KnownFaultScope();
  KnownFaultScope(const KnownFaultScope&) = delete;
  KnownFaultScope& operator=(const KnownFaultScope&) = delete;

 private:
  const char* outer_;
};

}  // namespace vorquen::fuzz

#endif  // VORQUEN_FUZZ_FUZZ_CHECKS_HPP
