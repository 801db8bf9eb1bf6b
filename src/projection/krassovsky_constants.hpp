// Ellipsoid and angle constants shared by the forward and inverse series.
//
// These are the traditional Krassovsky 1940 figures of this projection, kept
// bit for bit: results in stored survey files were computed with them, and
// changing any of them moves answers by millimetres.  The eccentricities are
// the squares of the rounded eccentricities 0.081813332 and 0.08208852, not
// values derived from the flattening 1/298.3 or from each other.  The two
// angle factors rest on two different truncations of pi (3.141592654 and
// 3.14159265); they are not reciprocals, and each direction uses only its own.
#ifndef VORQUEN_PROJECTION_KRASSOVSKY_CONSTANTS_HPP
#define VORQUEN_PROJECTION_KRASSOVSKY_CONSTANTS_HPP

namespace vorquen::projection {

// a, semi-major axis of the Krassovsky 1940 ellipsoid, metres.
constexpr double kSemiMajorAxis = 6378245;
// e^2 = 0.081813332^2, first eccentricity squared.
constexpr double kEccentricitySq = 0.006693421292942224;
// e'^2 = 0.08208852^2, second eccentricity squared.
constexpr double kSecondEccentricitySq = 0.006738525115790399;
// 3.141592654 / 180: degrees to radians, forward direction only.
constexpr double kDegToRad = 0.017453292522222223;
// 180 / 3.14159265: radians to degrees, inverse direction only.
constexpr double kRadToDeg = 57.29577957855229;

}  // namespace vorquen::projection

#endif  // VORQUEN_PROJECTION_KRASSOVSKY_CONSTANTS_HPP
