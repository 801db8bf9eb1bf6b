// Points as the datum step's arrays take them: three columns of doubles,
// longitude, latitude and height (or, into an inverse conversion,
// northing, easting and height).
#ifndef VORQUEN_TESTS_POINTS_HPP
#define VORQUEN_TESTS_POINTS_HPP

#include <cstddef>
#include <vector>

struct Points {
  std::vector<double> lon, lat, h;
  void Add(double a, double b, double c) {
    lon.push_back(a);
    lat.push_back(b);
    h.push_back(c);
  }
  std::size_t size() const { return lon.size(); }
};

#endif  // VORQUEN_TESTS_POINTS_HPP
