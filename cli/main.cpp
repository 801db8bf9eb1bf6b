// vorquen: converts files of points between longitude/latitude and
// Gauss-Krueger zone coordinates with the Vorquen library.
#include <cstdio>
#include <thread>

#include "options.hpp"
#include "pipeline.hpp"

int main(int argc, char** argv) {
  using vorquen::cli::ParsedArguments;
  const unsigned cores = std::thread::hardware_concurrency();
  const ParsedArguments parsed =
      vorquen::cli::ParseArguments(argc, argv, cores ? cores : 1);
  switch (parsed.action) {
    case ParsedArguments::Action::kHelp:
      std::fputs(vorquen::cli::kHelpText, stdout);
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
  return vorquen::cli::Run(parsed.options);
}
