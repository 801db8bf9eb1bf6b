/*
 * Holds a constant table of transformations and looks them up by a linear scan on the code. The
 * pointers handed out lead into that table, which lasts as long as the program, so a caller may
 * keep them and must not free them. The box that an entry carries is what Contains tests a point
 * against.
 */
#include "datum/operations.hpp"

namespace vorquen::datum {

namespace {

// The convention sets the sign RotationOf gives the rotations: under kFrame an rz of -0.79 acts as
// +0.79 arc-seconds. With kVector in its place the row would turn the other way.
constexpr Convention kFrame = Convention::kCoordinateFrame;
// Rows without rotations carry this one too, where it has no effect on the result.
constexpr Convention kVector = Convention::kPositionVector;
constexpr SourceDatum kPulkovo = SourceDatum::kPulkovo1942;
constexpr SourceDatum kBeijing = SourceDatum::kBeijing1954;

// EPSG's areas of use (the same area has the same box in every entry).
constexpr AreaOfUse kRussia = {"Russian Federation - onshore", 41.19, 19.58,
                               81.91, -168.97};
constexpr AreaOfUse kFormerUssr = {
    "Armenia; Azerbaijan; Belarus; Estonia - onshore; Georgia - onshore; "
    "Kazakhstan; Kyrgyzstan; Latvia - onshore; Lithuania - onshore; "
    "Moldova; Russian Federation - onshore; Tajikistan; Turkmenistan; "
    "Ukraine - onshore; Uzbekistan",
    35.14, 19.57, 81.91, -168.97};
constexpr AreaOfUse kKazakhstan = {"Kazakhstan - onshore including Caspian Sea",
                                   40.59, 46.49, 55.45, 87.35};
constexpr AreaOfUse kKazakhstanCaspian = {"Kazakhstan - Caspian Sea", 41.15,
                                          48.9, 46.97, 53.15};
constexpr AreaOfUse kLatvia = {"Latvia - onshore", 55.67, 20.87, 58.09, 28.24};
constexpr AreaOfUse kLithuania = {"Lithuania - onshore", 53.89, 20.86, 56.45,
                                  26.82};
constexpr AreaOfUse kEstonia = {"Estonia - onshore", 57.52, 21.74, 59.75, 28.2};
// The order is south, west, north, east: latitude 35 to 39, longitude 107 to 110.01. All four are
// plain doubles, so a swapped pair would still compile.
constexpr AreaOfUse kOrdos = {"China - Ordos basin", 35, 107, 39, 110.01};
constexpr AreaOfUse kTarim = {"China - south and west Tarim basin", 37, 77.45,
                              41.99, 88};
constexpr AreaOfUse kYellowSea = {"China - offshore - Huang Hai (Yellow Sea)",
                                  31.23, 119.23, 37.4, 125.06};
constexpr AreaOfUse kPearlRiver = {
    "China - offshore South China Sea - Pearl River basin", 18.31, 110.13,
    22.89, 116.76};
constexpr AreaOfUse kTonkin = {"China - offshore - Bei Bu Wan (Gulf of Tonkin)",
                               17.81, 107.15, 21.69, 110.17};

}  // namespace

// The edges count as inside. The longitude is compared as given, without wrapping: 108 is inside
// kOrdos, 468 is not, although it is the same meridian.
bool Contains(const AreaOfUse& area, double lon, double lat) {
  // Negating the whole condition makes a NaN latitude return false; a NaN longitude fails the
  // comparisons below as well.
  if (!(lat >= area.south && lat <= area.north)) return false;
  // A box with west > east runs through 180 degrees, so passing either bound is enough. For
  // kRussia (19.58 to -168.97), 100 passes the first, -175 the second, and 0 neither.
  return area.west <= area.east ? lon >= area.west && lon <= area.east
                                : lon >= area.west || lon <= area.east;
}

// Translations in metres, rotations in arc-seconds, scale difference in
// parts per million, as EPSG lists them; methods 9603 (translations only),
// 9606 (position vector) and 9607 (coordinate frame).
const Operation kOperations[] = {
    {5044,
     "Pulkovo 1942 to WGS 84 (20)",
     kPulkovo,
     {23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22, kFrame},
     3,
     kRussia},
    {1267,
     "Pulkovo 1942 to WGS 84 (17)",
     kPulkovo,
     {23.92, -141.27, -80.9, 0, -0.35, -0.82, -0.12, kFrame},
     4,
     kRussia},
    {15865,
     "Pulkovo 1942 to WGS 84 (16)",
     kPulkovo,
     {25, -141, -78.5, 0, -0.35, -0.736, 0, kFrame},
     4.5,
     kFormerUssr},
    {1291,
     "Pulkovo 1942 to WGS 84 (7)",
     kPulkovo,
     {15, -130, -84, 0, 0, 0, 0, kVector},
     44,
     kKazakhstan},
    {1303,
     "Pulkovo 1942 to WGS 84 (10)",
     kPulkovo,
     {43.822, -108.842, -119.585, 1.455, -0.761, 0.737, 0.549, kVector},
     2,
     kKazakhstanCaspian},
    {1290,
     "Pulkovo 1942 to WGS 84 (6)",
     kPulkovo,
     {24, -124, -82, 0, 0, 0, 0, kVector},
     4,
     kLatvia},
    {1679,
     "Pulkovo 1942 to WGS 84 (2)",
     kPulkovo,
     {-40.595, -18.55, -69.339, -2.508, -1.832, 2.611, -4.299, kFrame},
     9,
     kLithuania},
    {6899,
     "Pulkovo 1942 to WGS 84 (21)",
     kPulkovo,
     {22, -126, -85, 0, 0, 0, 0, kVector},
     5,
     kEstonia},
    {1334,
     "Pulkovo 1942 to WGS 84 (12)",
     kPulkovo,
     {21.58719, -97.54127, -60.92546, -1.01378, -0.58117, -0.2348, -4.6121,
      kFrame},
     9,
     kEstonia},
    {15918,
     "Beijing 1954 to WGS 84 (1)",
     kBeijing,
     {12.646, -155.176, -80.863, 0, 0, 0, 0, kVector},
     1,
     kOrdos},
    {15936,
     "Beijing 1954 to WGS 84 (6)",
     kBeijing,
     {11.911, -154.833, -80.079, 0, 0, 0, 0, kVector},
     1,
     kOrdos},
    {15921,
     "Beijing 1954 to WGS 84 (4)",
     kBeijing,
     {15.8, -154.4, -82.3, 0, 0, 0, 0, kVector},
     1,
     kTarim},
    {15919,
     "Beijing 1954 to WGS 84 (2)",
     kBeijing,
     {15.53, -113.82, -41.38, 0, 0, 0.814, -0.38, kVector},
     15,
     kYellowSea},
    {15920,
     "Beijing 1954 to WGS 84 (3)",
     kBeijing,
     {31.4, -144.3, -74.8, 0, 0, 0.814, -0.38, kVector},
     15,
     kPearlRiver},
    {15935,
     "Beijing 1954 to WGS 84 (5)",
     kBeijing,
     {18, -136.8, -73.7, 0, 0, 0.814, -0.38, kVector},
     10,
     kTonkin},
};
// Other files see the array declared without a size and need this count to loop over it; a new row
// is counted by itself.
const std::size_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

const Operation* FindOperation(int epsg) {
  // Taken by reference, so the address returned is the table entry's own; message::OutsideArea
  // relies on that to leave the refusing operation out of its list.
  for (const Operation& op : kOperations)
    if (op.epsg == epsg) return &op;
  return nullptr;
}

const Operation* DefaultOperation(SourceDatum datum) {
  // Found by code, not by position, so reordering the rows leaves the default unchanged; without a
  // 5044 row this would return null.
  return datum == SourceDatum::kPulkovo1942 ? FindOperation(5044) : nullptr;
}

}  // namespace vorquen::datum
