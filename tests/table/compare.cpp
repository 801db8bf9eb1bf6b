// Compares two outputs of the point table (hex bits of every input and
// output) and reports how far apart they are in units in the last place.
// Inputs must match exactly; outputs may differ by at most --max-ulps
// (default 0).  Any NaN equals any NaN.
//   vorquen-table-compare reference.txt other.txt [--max-ulps N]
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

namespace {

double FromHex(const std::string& s) {
  const std::uint64_t bits = std::strtoull(s.c_str(), nullptr, 16);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Distance in representable doubles between a and b (same sign ordering).
std::uint64_t UlpDistance(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return 0;
  if (std::isnan(a) || std::isnan(b)) return UINT64_MAX;
  auto ordered = [](double v) {
    std::int64_t i;
    std::memcpy(&i, &v, sizeof i);
    return i < 0 ? INT64_MIN - i : i;
  };
  const std::int64_t ia = ordered(a), ib = ordered(b);
  return ia > ib ? std::uint64_t(ia) - std::uint64_t(ib)
                 : std::uint64_t(ib) - std::uint64_t(ia);
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--max-ulps") == 0)) {
    std::cerr << "usage: " << argv[0] << " ref.txt other.txt [--max-ulps N]\n";
    return 2;
  }
  const std::uint64_t max_ulps =
      argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 0;
  std::ifstream ref(argv[1]), other(argv[2]);
  if (!ref || !other) {
    std::cerr << "cannot open " << (ref ? argv[2] : argv[1]) << "\n";
    return 2;
  }
  std::string a, b;
  long lines = 0, differing = 0;
  std::uint64_t worst = 0;
  std::string worst_line;
  while (true) {
    const bool more_a = static_cast<bool>(std::getline(ref, a));
    const bool more_b = static_cast<bool>(std::getline(other, b));
    if (!more_a || !more_b) {
      if (more_a != more_b) {
        std::cerr << "line " << lines + 1 << ": one output ends early\n";
        return 1;
      }
      break;
    }
    ++lines;
    const auto fa = Fields(a), fb = Fields(b);
    if (fa.size() != 6 || fb.size() != 6 || fa[0] != fb[0] || fa[1] != fb[1] ||
        fa[2] != fb[2] || fa[3] != fb[3]) {
      std::cerr << "line " << lines << ": inputs differ\n  " << a << "\n  " << b
                << "\n";
      return 1;
    }
    std::uint64_t line_worst = 0;
    for (int k = 4; k < 6; ++k) {
      const std::uint64_t d = UlpDistance(FromHex(fa[k]), FromHex(fb[k]));
      if (d > line_worst) line_worst = d;
    }
    if (line_worst > 0) ++differing;
    if (line_worst > worst) {
      worst = line_worst;
      worst_line = a + "\n  " + b;
    }
  }
  std::cout << lines << " rows compared, " << differing
            << " differ, largest difference " << worst << " ulp\n";
  if (worst > 0) std::cout << "  " << worst_line << "\n";
  return worst <= max_ulps ? 0 : 1;
}
