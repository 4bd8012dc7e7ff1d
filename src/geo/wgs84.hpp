// The WGS84 ellipsoid's constants and the UTM grid's, stored rather than computed.
#pragma once

#include <array>

namespace korvane::geo {

namespace wgs84 {
inline constexpr double kEquatorialRadius = 6378137;
inline constexpr double kFlattening = 1 / 298.257223563;
inline constexpr double kE2 = 0.0066943799901413165;   // e squared
inline constexpr double kE = 0.08181919084262149;      // first eccentricity
inline constexpr double kOneMinusE2 = 0.9933056200098587;
inline constexpr double kE4 = 4.481472345240445e-05;   // e to the fourth
inline constexpr double kRectifyingRadius = 6367449.145823414;
inline constexpr std::array<double, 6> kAlpha = {
    0.0008377318206244698,  7.608527773572309e-07, 1.1976455033294525e-09,
    2.429170607201359e-12,  5.711757677865804e-15, 1.4911177312583895e-17};
inline constexpr std::array<double, 6> kBeta = {
    0.0008377321640579486,  5.9058701522202026e-08, 1.6734826652839968e-10,
    2.1647980400627056e-13, 3.787978046168606e-16,  7.2487488906941545e-19};
}  // namespace wgs84

namespace utm {
inline constexpr double kScale = 0.9996;
inline constexpr double kFalseEasting = 500000;
inline constexpr double kFalseNorthingSouth = 10000000;
}  // namespace utm

}  // namespace korvane::geo
