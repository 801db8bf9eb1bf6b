// The datum step's rules (datum_rules.hpp), which every surface shares:
// per point, over arrays and in words alike; the area of use on the WGS 84
// side in both directions, so that what one direction gives the other
// takes; refusals whose advice leads to the point meant; heights beyond
// the step's limit and longitudes of many turns.
#include "rules/datum_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "points.hpp"
#include "ulp.hpp"

namespace vorquen::rules {
namespace {

constexpr OptionNames kNames{"--max-offset", "--easting-without-prefix",
                             "--zone"};
constexpr std::string_view kOutside = "--outside-area";

DatumStep Named(int epsg, bool outside_area = false) {
  return {datum::FindOperation(epsg), {}, outside_area};
}

// What a conversion gives: its refusal, and for an accepted point its zone
// and three numbers (x, y, h forward; lon, lat, h inverse).
struct Outcome {
  Refusal refusal;
  std::int32_t zone = 0;
  double a = 0, b = 0, h = 0;
  bool operator==(const Outcome& o) const {
    return refusal == o.refusal &&
           (refusal != Refusal::kNone ||
            (zone == o.zone && Bits(a) == Bits(o.a) && Bits(b) == Bits(o.b) &&
             Bits(h) == Bits(o.h)));
  }
};
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "refusal " << int(o.refusal) << ", zone " << o.zone << ", "
            << o.a << ", " << o.b << ", " << o.h;
}

// One point (u, v) at height h forward (WGS 84 lon, lat) or inverse (x, y),
// the automatic zone, default limits.
Outcome PerPoint(bool forward, const DatumStep& step, double u, double v,
                 double h) {
  Outcome o;
  o.refusal = forward ? ForwardFromWgs84(u, v, step, std::nullopt, {}, &o.zone,
                                         &o.a, &o.b, h, &o.h)
                      : InverseToWgs84(u, v, step, std::nullopt, {}, &o.zone,
                                       &o.a, &o.b, h, &o.h);
  return o;
}

// The same points through the rules over arrays, in chunks.
std::vector<Outcome> OverArrays(bool forward, const DatumStep& step,
                                const Points& p) {
  const std::vector<double>&u = p.lon, &v = p.lat, &h = p.h;
  std::vector<Outcome> out(u.size());
  for (std::size_t start = 0; start < u.size(); start += kBatchChunk) {
    const std::size_t n = std::min(kBatchChunk, u.size() - start);
    Refusal refusal[kBatchChunk];
    std::int32_t zone[kBatchChunk];
    double a[kBatchChunk], b[kBatchChunk], ho[kBatchChunk];
    (forward ? ForwardFromWgs84Many : InverseToWgs84Many)(
        n, &u[start], &v[start], step, nullptr, 0, {}, refusal, zone, a, b,
        &h[start], ho);
    for (std::size_t i = 0; i < n; ++i) {
      out[start + i] = {refusal[i], zone[i], a[i], b[i], ho[i]};
    }
  }
  return out;
}

std::string Explain(bool forward, const DatumStep& step, double u, double v,
                    double h) {
  return forward ? ExplainForwardFromWgs84(u, v, step, std::nullopt, {}, kNames,
                                           kOutside, h)
                 : ExplainInverseToWgs84(u, v, step, std::nullopt, {}, kNames,
                                         kOutside, h);
}

// The points converted every way the surfaces convert them: per point,
// over arrays (the same refusal and bits) and in words (a message exactly
// where a point is refused, never "-nan"); an accepted point's numbers
// finite.  Returns the per-point outcomes.
std::vector<Outcome> Convert(bool forward, const DatumStep& step,
                             const Points& p) {
  const std::vector<double>&u = p.lon, &v = p.lat, &h = p.h;
  std::vector<Outcome> one;
  const std::vector<Outcome> many = OverArrays(forward, step, p);
  for (std::size_t i = 0; i < u.size(); ++i) {
    one.push_back(PerPoint(forward, step, u[i], v[i], h[i]));
    const Outcome& o = one.back();
    EXPECT_EQ(many[i], o) << (forward ? "forward " : "inverse ") << u[i] << " "
                          << v[i] << " " << h[i];
    const std::string why = Explain(forward, step, u[i], v[i], h[i]);
    EXPECT_EQ(why.empty(), o.refusal == Refusal::kNone) << why;
    EXPECT_EQ(why.find("-nan"), std::string::npos) << why;
    if (o.refusal == Refusal::kNone) {
      EXPECT_TRUE(std::isfinite(o.a) && std::isfinite(o.b) &&
                  std::isfinite(o.h))
          << o;
    }
  }
  return one;
}

// --- the area of use, on the WGS 84 side both ways

// An operation's box, its longitudes taken eastwards from west.
struct Box {
  double south, west, north, span;
  explicit Box(const datum::AreaOfUse& a)
      : south(a.south),
        west(a.west),
        north(a.north),
        span(a.east >= a.west ? a.east - a.west : a.east + 360 - a.west) {}
};
double Wrapped(double lon) { return lon >= 180 ? lon - 360 : lon; }

// A WGS 84 point and whether it lies in the box.
struct Sample {
  double lon, lat, h;
  bool inside;
};

// Points at distances from 1e-6 to 1e-2 degrees (11 cm to 1.1 km) inside
// and outside each of the box's four edges, away from its corners: the
// round trip moves a point by about 1e-7 degrees at most (a centimetre:
// the projection's differently truncated angle factors, and the reverse
// Helmert transformation's millimetres), so each lies on its side of the
// edge after the round trip too.  (Within the round trip's error of an edge, a
// point may be taken one way and refused the other: no box test on either side
// avoids that.)
std::vector<Sample> NearTheEdges(const Box& box, std::mt19937_64& random,
                                 int per_edge) {
  std::uniform_real_distribution<double> unit(0, 1), exponent(-6, -2),
      height(-500, 9000);
  const double margin = 0.02;
  std::vector<Sample> samples;
  for (int edge = 0; edge < 4; ++edge) {
    for (int i = 0; i < per_edge; ++i) {
      const double d = std::pow(10.0, exponent(random));
      const bool inside = i % 2 == 0;
      const double along = unit(random);
      double lon = box.west + margin + along * (box.span - 2 * margin);
      double lat =
          box.south + margin + along * (box.north - box.south - 2 * margin);
      switch (edge) {
        case 0:
          lon = box.west + (inside ? d : -d);
          break;
        case 1:
          lon = box.west + box.span + (inside ? -d : d);
          break;
        case 2:
          lat = box.south + (inside ? d : -d);
          break;
        default:
          lat = box.north + (inside ? -d : d);
      }
      samples.push_back({Wrapped(lon), lat, height(random), inside});
    }
  }
  return samples;
}

// Forward output is taken back by the inverse and inverse output by the
// forward, with the same options, over every operation's area and at its
// edges: random points of each box (fixed seed), then the points near the
// edges, whose zone coordinates come from the operation applied outside
// its area too.  The rules over arrays and in words agree.
TEST(DatumRules, WhatOneDirectionGivesTheOtherTakes) {
  std::mt19937_64 random(5044);
  double worst = 0;  // the round trip's largest move, degrees
  for (std::size_t k = 0; k < datum::kOperationCount; ++k) {
    const datum::Operation& op = datum::kOperations[k];
    const DatumStep step = Named(op.epsg), anywhere = Named(op.epsg, true);
    const Box box(op.area);
    std::uniform_real_distribution<double> lon(box.west, box.west + box.span),
        lat(box.south, box.north), height(-500, 9000);
    std::vector<Sample> samples;
    for (int i = 0; i < 2000; ++i)
      samples.push_back(
          {Wrapped(lon(random)), lat(random), height(random), true});
    for (const Sample& s : NearTheEdges(box, random, 100)) samples.push_back(s);
    // Each conversion takes exactly the points inside the box.
    const auto taken_inside = [&](bool forward, const Points& in) {
      const std::vector<Outcome> out = Convert(forward, step, in);
      for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].refusal == Refusal::kNone, samples[i].inside)
            << "EPSG:" << op.epsg << " " << samples[i].lon << " "
            << samples[i].lat << ": "
            << Explain(forward, step, in.lon[i], in.lat[i], in.h[i]);
      }
      return out;
    };
    Points wgs;
    for (const Sample& s : samples) wgs.Add(s.lon, s.lat, s.h);
    taken_inside(true, wgs);
    // Back from the zone coordinates of every point (the operation applied
    // outside its area too), and the results forward again.
    Points zone, again;
    for (const Outcome& o : Convert(true, anywhere, wgs)) {
      ASSERT_EQ(o.refusal, Refusal::kNone);
      zone.Add(o.a, o.b, o.h);
    }
    const std::vector<Outcome> back = taken_inside(false, zone);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (back[i].refusal != Refusal::kNone) continue;
      worst = std::max({worst, std::fabs(back[i].a - wgs.lon[i]),
                        std::fabs(back[i].b - wgs.lat[i])});
      again.Add(back[i].a, back[i].b, back[i].h);
    }
    // And the inverse's results forward again.
    for (const Outcome& o : Convert(true, step, again)) {
      ASSERT_EQ(o.refusal, Refusal::kNone) << "EPSG:" << op.epsg;
    }
  }
  EXPECT_LT(worst, 5e-7) << "the edge samples' margin is 1e-6 degrees";
  std::printf("the round trip moves a point by up to %.2g degrees\n", worst);
}

// The example of a point at the box's edge: EPSG:5044's southern edge is
// 41.19 N, and the forward output from just north of it converts back
// (tested on the Pulkovo latitude, 0.0002 degrees south, the inverse
// refused it).
TEST(DatumRules, TheInverseTestsTheAreaOnItsWgs84Result) {
  const DatumStep step = Named(5044);
  const Outcome f = PerPoint(true, step, 130, 41.1901, 0);
  ASSERT_EQ(f.refusal, Refusal::kNone);
  const Outcome i = PerPoint(false, step, f.a, f.b, f.h);
  EXPECT_EQ(i.refusal, Refusal::kNone) << Explain(false, step, f.a, f.b, f.h);
  EXPECT_NEAR(i.b, 41.1901, 1e-7);
  // From just south of it the inverse refuses, naming the WGS 84 result.
  const Outcome g = PerPoint(true, Named(5044, true), 130, 41.1899, 0);
  ASSERT_EQ(g.refusal, Refusal::kNone);
  EXPECT_EQ(PerPoint(false, step, g.a, g.b, g.h).refusal,
            Refusal::kOutsideArea);
  const std::string why = Explain(false, step, g.a, g.b, g.h);
  EXPECT_EQ(why.rfind("datum step: the WGS 84 result 130.0000000", 0), 0)
      << why;
  EXPECT_NE(why.find(", 41.1899000"), std::string::npos) << why;
}

// --- the refusal's advice

// The EPSG codes a message names before `end` (npos: in all of it).
std::set<int> CodesNamed(const std::string& text, std::size_t end) {
  const std::string head = text.substr(0, end);
  std::set<int> codes;
  for (std::size_t at = head.find("EPSG:"); at != std::string::npos;
       at = head.find("EPSG:", at + 1)) {
    codes.insert(std::atoi(head.c_str() + at + 5));
  }
  return codes;
}

// A point given latitude first (as web maps copy it) whose swap lies in
// the operation's area is refused with the advice to swap, and with no
// operation to take it as it stands (which would convert the wrong point);
// where only other operations cover the swapped reading, they are named
// with it.  The inverse's result is no one's typing: no swap there.
TEST(DatumRules, RefusalAdviceLeadsToThePointMeant) {
  const struct {
    bool forward;
    int epsg;
    double a, b;
    bool swap;            // the advice to swap
    std::set<int> named;  // every code the message names
  } cases[] = {
      // Moscow, Almaty, Riga, the Tarim basin and Tallinn latitude first.
      {true, 5044, 55.755917, 37.617806, true, {5044}},
      {true, 1291, 43.2389, 76.8897, true, {1291}},
      {true, 1290, 56.9496, 24.1052, true, {1290}},
      {true, 15921, 40.0, 80.0, true, {15921}},  // the Tarim basin
      {true, 1334, 59.437, 24.7536, true, {1334}},
      // Moscow latitude first with Latvia's operation: the former USSR's
      // box covers it as given, Russia's swapped.
      {true, 1290, 55.755917, 37.617806, false, {1290, 15865, 5044, 1267}},
      // Beijing: as given covered by the former USSR's box only; its swap
      // is no point.
      {true, 5044, 116.4, 39.9, false, {5044, 15865}},
      {true, 15918, 116.4, 39.9, false, {15918}},
  };
  for (const auto& c : cases) {
    const DatumStep step = Named(c.epsg);
    const std::string why = Explain(c.forward, step, c.a, c.b, 0);
    ASSERT_FALSE(why.empty()) << c.a << " " << c.b;
    EXPECT_EQ(why.find("may be swapped") != std::string::npos, c.swap) << why;
    EXPECT_EQ(why.find("--outside-area") == std::string::npos, c.swap) << why;
    EXPECT_EQ(CodesNamed(why, std::string::npos), c.named) << why;
    // The advice taken: the swapped point converts.
    if (c.swap) {
      EXPECT_EQ(PerPoint(true, step, c.b, c.a, 0).refusal, Refusal::kNone);
    }
  }
  // The inverse of Moscow's swapped reading (in Turkmenistan) by 5044: its
  // result is refused with the operations that cover it, no swap.
  const Outcome f = PerPoint(true, Named(5044, true), 55.755917, 37.617806, 0);
  const std::string why = Explain(false, Named(5044), f.a, f.b, f.h);
  EXPECT_EQ(why.find("swapped"), std::string::npos) << why;
  EXPECT_EQ(CodesNamed(why, std::string::npos), (std::set<int>{5044, 15865}))
      << why;
}

// Over a grid of the world, for every operation: each operation the
// advice names covers the reading it is named for (the point as given,
// or, after "were the longitude and latitude swapped", the swapped one),
// and where the swapped reading lies in the operation's own area the
// advice names nothing else.
TEST(DatumRules, EveryOperationAdvisedCoversItsReading) {
  const std::string swapped_part = "were the longitude and latitude swapped";
  int swaps = 0, both = 0;
  for (std::size_t k = 0; k < datum::kOperationCount; ++k) {
    const datum::Operation& op = datum::kOperations[k];
    for (double lon = -179.5; lon < 180; lon += 2.5) {
      for (double lat = -89.5; lat < 90; lat += 2.5) {
        const std::string why = Explain(true, Named(op.epsg), lon, lat, 0);
        if (why.empty()) continue;
        const std::size_t split = why.find(swapped_part);
        const bool swap =
            std::fabs(lon) <= 90 && datum::Contains(op.area, lat, lon);
        ASSERT_EQ(why.find("may be swapped") != std::string::npos, swap) << why;
        if (swap) {
          ++swaps;
          ASSERT_EQ(CodesNamed(why, std::string::npos),
                    (std::set<int>{op.epsg}))
              << why;
          continue;
        }
        for (const int code : CodesNamed(why, split)) {
          if (code == op.epsg) continue;
          ASSERT_TRUE(
              datum::Contains(datum::FindOperation(code)->area, lon, lat))
              << why;
        }
        if (split == std::string::npos) continue;
        ++both;
        for (const int code : CodesNamed(why.substr(split), std::string::npos))
          ASSERT_TRUE(
              datum::Contains(datum::FindOperation(code)->area, lat, lon))
              << why;
      }
    }
  }
  EXPECT_GT(swaps, 100);
  EXPECT_GT(both, 100);
}

// --- heights and longitudes beyond what the step takes

// Heights: within the limit the step's result, beyond it (and NaN,
// infinities, a northing taken from the wrong field, numbers that would
// overflow) a refusal by the datum step that names the height, both ways.
TEST(DatumRules, HeightsBeyondTheLimitAreRefusedByTheStep) {
  const double limit = kHeightLimit;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double h;
    Refusal refusal;
    const char* words;  // after "datum step: height "
  } cases[] = {
      {0, Refusal::kNone, ""},
      {8848.86, Refusal::kNone, ""},  // Everest
      {-10994, Refusal::kNone, ""},   // Challenger Deep
      {45000, Refusal::kNone, ""},    // a balloon
      {limit, Refusal::kNone, ""},
      {-limit, Refusal::kNone, ""},
      {std::nextafter(limit, inf), Refusal::kHeightOutOfRange,
       "100000.00000000001 is outside -100000..100000 m"},
      {std::nextafter(-limit, -inf), Refusal::kHeightOutOfRange,
       "-100000.00000000001 is outside -100000..100000 m"},
      {6181685.76, Refusal::kHeightOutOfRange,
       "6181685.76 is outside -100000..100000 m"},
      {1e300, Refusal::kHeightOutOfRange,
       "1e+300 is outside -100000..100000 m"},
      {-1e300, Refusal::kHeightOutOfRange,
       "-1e+300 is outside -100000..100000 m"},
      {std::numeric_limits<double>::max(), Refusal::kHeightOutOfRange,
       "1.7976931348623157e+308 is outside -100000..100000 m"},
      {nan, Refusal::kNotFinite, "nan is not a finite number"},
      {-nan, Refusal::kNotFinite, "nan is not a finite number"},
      {inf, Refusal::kNotFinite, "inf is not a finite number"},
      {-inf, Refusal::kNotFinite, "-inf is not a finite number"},
  };
  const DatumStep step = Named(5044);
  // Moscow and, inverse, its zone coordinates.
  const Outcome moscow = PerPoint(true, step, 37.617635, 55.755814, 0);
  ASSERT_EQ(moscow.refusal, Refusal::kNone);
  Points wgs, zone;
  for (const auto& c : cases) {
    wgs.Add(37.617635, 55.755814, c.h);
    zone.Add(moscow.a, moscow.b, c.h);
  }
  for (const bool forward : {true, false}) {
    const Points& in = forward ? wgs : zone;
    const std::vector<Outcome> out = Convert(forward, step, in);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto& c = cases[i];
      EXPECT_EQ(out[i].refusal, c.refusal) << c.h;
      const std::string why = Explain(forward, step, in.lon[i], in.lat[i], c.h);
      if (c.refusal != Refusal::kNone) {
        EXPECT_EQ(why, std::string("datum step: height ") + c.words) << c.h;
      }
    }
  }
}

// Longitudes of many turns are reduced exactly, as the projection and the
// area test reduce them: the bits of the longitude in [-180, 180] (the
// reductions worked out in exact integer arithmetic), with and without
// heights, per point and over arrays.
TEST(DatumRules, LongitudesOfManyTurnsAreReducedExactly) {
  const struct {
    double lon, reduced;
  } cases[] = {
      {395824185999397.6, 37.625},  // 37.625 + 1099511627776 turns
      {397.625, 37.625},
      {-322.375, 37.625},
      {12345678901234.566, 154.56640625},
      {1152921504606846976.0, 136},     // 2^60
      {-1180591620717411303424.0, 56},  // -2^70
      {7e22, 104},
      {std::numeric_limits<double>::max(), 128},
  };
  const DatumStep step = Named(5044);
  Points turns, reduced;
  for (const auto& c : cases) {
    for (const double height : {0.0, 150.0}) {
      turns.Add(c.lon, 55.75, height);
      reduced.Add(c.reduced, 55.75, height);
    }
  }
  const std::vector<Outcome> many_turns = Convert(true, step, turns);
  const std::vector<Outcome> one_turn = Convert(true, step, reduced);
  for (std::size_t i = 0; i < turns.size(); ++i) {
    EXPECT_EQ(many_turns[i].refusal, Refusal::kNone) << turns.lon[i];
    EXPECT_EQ(many_turns[i], one_turn[i]) << std::hexfloat << turns.lon[i];
  }
}

// A result beyond the doubles (parameters of the caller's own that no
// datum has) is refused by the datum step, never given as NaN.
TEST(DatumRules, ResultsBeyondTheDoublesAreRefused) {
  DatumStep step;
  step.parameters = {1e300, 0, 0, 0,
                     0,     0, 0, datum::Convention::kPositionVector};
  const std::vector<Outcome> forward =
      Convert(true, step, {{37.6}, {55.7}, {0}});
  EXPECT_EQ(forward[0].refusal, Refusal::kNotFinite);
  EXPECT_EQ(
      Explain(true, step, 37.6, 55.7, 0).rfind("datum step: the result", 0),
      0u);
  const Outcome moscow = PerPoint(true, Named(5044), 37.6, 55.7, 0);
  const std::vector<Outcome> inverse =
      Convert(false, step, {{moscow.a}, {moscow.b}, {0}});
  EXPECT_EQ(inverse[0].refusal, Refusal::kNotFinite);
}

// The datum step alone (the web package's fromWgs84 and toWgs84): the
// same rules, the area on the WGS 84 side both ways.
TEST(DatumRules, TheStepAloneTestsTheWgs84Side) {
  const DatumStep step = Named(5044);
  // Just north of EPSG:5044's southern edge in WGS 84, just south of it
  // on the Krassovsky datum, and back.
  double L, B, lon, lat;
  Refusal r;
  const double wlon = 130, wlat = 41.1901, h = 0;
  DatumStepMany(false, step, 1, &wlon, &wlat, &h, &r, &L, &B, nullptr);
  ASSERT_EQ(r, Refusal::kNone);
  ASSERT_LT(B, 41.19);
  DatumStepMany(true, step, 1, &L, &B, &h, &r, &lon, &lat, nullptr);
  EXPECT_EQ(r, Refusal::kNone)
      << ExplainDatumStep(true, step, L, B, 0, kOutside);
  const struct {
    bool to_wgs84;
    double lon, lat, h;
    Refusal refusal;
    const char* words;
  } cases[] = {
      {false, 116.4, 39.9, 0, Refusal::kOutsideArea,
       "datum step: 116.4, 39.9 lies outside the area of use of EPSG:5044"},
      {true, 116.4, 39.9, 0, Refusal::kOutsideArea,
       "datum step: the WGS 84 result 116.40"},
      {false, 55.755917, 37.617806, 0, Refusal::kOutsideArea, "may be swapped"},
      {true, 37.6, 55.7, 1e300, Refusal::kHeightOutOfRange,
       "datum step: height 1e+300 is outside -100000..100000 m"},
      {false, 37.6, 55.7, -std::numeric_limits<double>::quiet_NaN(),
       Refusal::kNotFinite, "datum step: height nan is not a finite number"},
      {true, 37.6, 95, 0, Refusal::kLatitude,
       "datum step: latitude 95 is outside -90..90"},
      {false, -std::numeric_limits<double>::quiet_NaN(), 55.7, 0,
       Refusal::kNotFinite, "datum step: longitude nan is not a number"},
      {false, 395824185999397.6, 55.75, 0, Refusal::kNone, ""},
  };
  for (const auto& c : cases) {
    double a, b, ho;
    DatumStepMany(c.to_wgs84, step, 1, &c.lon, &c.lat, &c.h, &r, &a, &b, &ho);
    EXPECT_EQ(r, c.refusal) << c.lon << " " << c.lat;
    const std::string why =
        ExplainDatumStep(c.to_wgs84, step, c.lon, c.lat, c.h, kOutside);
    EXPECT_NE(why.find(c.words), std::string::npos) << why;
    EXPECT_EQ(why.empty(), c.refusal == Refusal::kNone) << why;
    if (c.refusal == Refusal::kNone) {
      const datum::Geodetic e =
          datum::FromWgs84(step.helmert(), {37.625, 55.75, 0});
      EXPECT_TRUE(Bits(a) == Bits(e.lon) && Bits(b) == Bits(e.lat));
    }
  }
}

// The rules over arrays give each point what the per-point rules give:
// accepted points to the bit, refusals for the same reason (the area, the
// zone rules, NaN), with and without a given zone.
TEST(DatumRules, ArraysAreThePointRules) {
  DatumStep step{datum::FindOperation(5044), {}, false};
  std::mt19937_64 random(4284);
  std::uniform_real_distribution<double> lon(10, 190), lat(30, 90.5);
  const std::size_t n = kBatchChunk;
  std::vector<double> a(n), b(n), x(n), y(n);
  std::vector<Refusal> refusal(n);
  std::vector<std::int32_t> zone(n);
  for (const std::optional<std::int32_t> given :
       {std::optional<std::int32_t>{}, std::optional<std::int32_t>{37}}) {
    for (std::size_t i = 0; i < n; ++i) {
      a[i] = i % 97 == 0 ? NAN : lon(random);
      b[i] = lat(random);
    }
    const std::int32_t* z = given ? &*given : nullptr;
    ForwardFromWgs84Many(n, a.data(), b.data(), step, z, 0, {}, refusal.data(),
                         zone.data(), x.data(), y.data());
    int accepted = 0, outside = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t pz;
      double px = 0, py = 0;
      const Refusal r =
          ForwardFromWgs84(a[i], b[i], step, given, {}, &pz, &px, &py);
      ASSERT_EQ(refusal[i], r) << a[i] << " " << b[i];
      if (r != Refusal::kNone) {
        outside += r == Refusal::kOutsideArea;
        continue;
      }
      ++accepted;
      ASSERT_EQ(Bits(x[i]), Bits(px));
      ASSERT_EQ(Bits(y[i]), Bits(py));
      // And back.
      std::vector<double> bx = {x[i]}, by = {y[i]};
      double l2 = 0, b2 = 0, l1 = 0, b1 = 0;
      std::int32_t z1, z2;
      Refusal many;
      InverseToWgs84Many(1, bx.data(), by.data(), step, z, 0, {}, &many, &z1,
                         &l1, &b1);
      ASSERT_EQ(many,
                InverseToWgs84(x[i], y[i], step, given, {}, &z2, &l2, &b2));
      if (many == Refusal::kNone) {
        ASSERT_EQ(Bits(l1), Bits(l2));
        ASSERT_EQ(Bits(b1), Bits(b2));
      }
    }
    EXPECT_GT(accepted, 10);
    EXPECT_GT(outside, 10);
  }
}

}  // namespace
}  // namespace vorquen::rules
