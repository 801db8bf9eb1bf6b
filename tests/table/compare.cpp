// Compares two outputs of the point table (hex bits of every input and
// output) and reports how far apart they are in units in the last place,
// separately for rows inside the zone (tags F, I) and far outside or at
// the edges (f, i).  Inputs must match exactly; outputs may differ by at
// most --max-ulps inside the zone and --far-max-ulps outside (both default
// 0: the same bits, NaN signs included).
//   vorquen-table-compare reference.txt other.txt [--max-ulps N]
//                         [--far-max-ulps M]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ulp.hpp"

namespace {

double FromHex(const std::string& s) {
  return FromBits(std::strtoull(s.c_str(), nullptr, 16));
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

}  // namespace

// Differences in one group of rows.
struct Group {
  Group(const char* n, std::uint64_t a) : name(n), allowed(a) {}
  const char* name;
  std::uint64_t allowed;
  long rows = 0, differing = 0;
  std::uint64_t worst = 0;
  std::string worst_rows;
};

int main(int argc, char** argv) {
  std::uint64_t max_ulps = 0, far_max_ulps = 0;
  bool usage = argc < 3;
  for (int i = 3; i < argc && !usage; i += 2) {
    if (i + 1 >= argc) {
      usage = true;
    } else if (std::strcmp(argv[i], "--max-ulps") == 0) {
      max_ulps = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--far-max-ulps") == 0) {
      far_max_ulps = std::strtoull(argv[i + 1], nullptr, 10);
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::cerr << "usage: " << argv[0]
              << " ref.txt other.txt [--max-ulps N] [--far-max-ulps M]\n";
    return 2;
  }
  std::ifstream ref(argv[1]), other(argv[2]);
  if (!ref || !other) {
    std::cerr << "cannot open " << (ref ? argv[2] : argv[1]) << "\n";
    return 2;
  }
  Group in_zone("inside the zone", max_ulps), far("far outside", far_max_ulps);
  std::string a, b;
  long line = 0;
  while (true) {
    const bool more_a = static_cast<bool>(std::getline(ref, a));
    const bool more_b = static_cast<bool>(std::getline(other, b));
    if (!more_a || !more_b) {
      if (more_a != more_b) {
        std::cerr << "line " << line + 1 << ": one output ends early\n";
        return 1;
      }
      break;
    }
    ++line;
    const auto fa = Fields(a), fb = Fields(b);
    if (fa.size() != 6 || fb.size() != 6 || fa[0] != fb[0] || fa[1] != fb[1] ||
        fa[2] != fb[2] || fa[3] != fb[3]) {
      std::cerr << "line " << line << ": inputs differ\n  " << a << "\n  " << b
                << "\n";
      return 1;
    }
    Group& g = (fa[0] == "f" || fa[0] == "i") ? far : in_zone;
    std::uint64_t d = 0;
    for (int k = 4; k < 6; ++k) {
      // Bits that differ are at least 1 ulp apart, NaNs of another sign or
      // payload included.
      const std::uint64_t ulps =
          fa[k] == fb[k] ? 0
                         : std::max<std::uint64_t>(
                               1, UlpDistance(FromHex(fa[k]), FromHex(fb[k])));
      d = std::max(d, ulps);
    }
    ++g.rows;
    if (d > 0) ++g.differing;
    if (d > g.worst) {
      g.worst = d;
      g.worst_rows = a + "\n    " + b;
    }
  }
  bool ok = true;
  for (const Group* g : {&in_zone, &far}) {
    std::cout << g->name << ": " << g->rows << " rows, " << g->differing
              << " differ, largest difference " << g->worst << " ulp (allowed "
              << g->allowed << ")\n";
    if (g->worst > 0) std::cout << "    " << g->worst_rows << "\n";
    ok = ok && g->worst <= g->allowed;
  }
  return ok ? 0 : 1;
}
