// vorquen: converts files of points between longitude/latitude and
// Gauss-Krueger zone coordinates with the Vorquen library.
#include <fcntl.h>

#include <cstdio>
#include <thread>

#include "options.hpp"
#include "pipeline.hpp"

namespace {

// Standard input, output and error open, on /dev/null where the caller
// closed one: otherwise the first file the run opens would take its
// number, and messages meant for standard error would land in the output.
// Sets bit fd of *closed for each one that was closed (a closed standard
// output stays one that cannot be written).  A descriptor that cannot be
// opened ends the run before anything else.
bool OpenStandardDescriptors(unsigned* closed) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    *closed |= 1u << fd;
    // open() takes the lowest free number: this one.
    if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using vorquen::cli::ParsedArguments;
  vorquen::cli::RunSettings settings;
  if (!OpenStandardDescriptors(&settings.closed_standard)) return 2;
  const unsigned cores = std::thread::hardware_concurrency();
  const ParsedArguments parsed =
      vorquen::cli::ParseArguments(argc, argv, cores ? cores : 1);
  switch (parsed.action) {
    case ParsedArguments::Action::kHelp:
      std::fputs(vorquen::cli::HelpText().c_str(), stdout);
      return 0;
    case ParsedArguments::Action::kVersion:
      std::printf("vorquen %s\n", VORQUEN_VERSION);
      return 0;
    case ParsedArguments::Action::kUsageError:
      std::fprintf(stderr, "vorquen: %s (try 'vorquen --help')\n",
                   parsed.error.c_str());
      return 2;
    case ParsedArguments::Action::kRun:
      break;
  }
  return vorquen::cli::Run(parsed.options, settings);
}
