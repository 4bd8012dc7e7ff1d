// An ellipsoid of revolution (a sphere when its flattening is 0), the terms the mappings and
// the geocentric conversions take from it, and the ellipsoids PROJ texts name.
//
//   const Ellipsoid bessel = *named_ellipsoid("bessel");
//   const EllipsoidTerms terms = ellipsoid_terms(bessel);  // e², 1 − e², e⁴ once
#pragma once

#include <optional>
#include <string_view>

#include "geo/wgs84.hpp"

namespace korvane::geo {

struct Ellipsoid {
  double a = wgs84::kEquatorialRadius;  // equatorial radius, metres
  double f = wgs84::kFlattening;        // flattening; 0 for a sphere

  friend bool operator==(const Ellipsoid&, const Ellipsoid&) = default;
};

inline constexpr Ellipsoid kWgs84{};

// WGS84's are its stored constants, so that every WGS84 result is the one it always was.
struct EllipsoidTerms {
  double a = wgs84::kEquatorialRadius;
  double e = wgs84::kE;           // first eccentricity
  double e2 = wgs84::kE2;         // e squared
  double e2m = wgs84::kOneMinusE2;  // 1 - e squared
  double e4 = wgs84::kE4;         // e to the fourth
};

EllipsoidTerms ellipsoid_terms(const Ellipsoid& ellipsoid);

// Semi-minor axis, metres.
double polar_radius(const Ellipsoid& ellipsoid);

// An ellipsoid by the name a PROJ text gives it ("+ellps=bessel"): the common ones, with their
// published radius and flattening; nothing for a name not among them.
std::optional<Ellipsoid> named_ellipsoid(std::string_view name);

}  // namespace korvane::geo
