// The transverse Mercator mapping: Krueger's series to sixth order in the third flattening,
// summed by Clenshaw's recurrence, with Newton's method for the conformal latitude. On WGS84
// its coefficients are stored constants; on any other ellipsoid (a sphere included) they are
// the series' polynomials in the third flattening.
#pragma once

#include <array>

#include "geo/ellipsoid.hpp"
#include "geo/wgs84.hpp"

namespace korvane::geo {

// One mapping; the central meridian is passed to every call.
struct TransverseMercator {
  double k0 = utm::kScale;
  double e = wgs84::kE;
  double e2m = wgs84::kOneMinusE2;  // 1 - e squared
  double A = wgs84::kRectifyingRadius;
  std::array<double, 6> alpha = wgs84::kAlpha;
  std::array<double, 6> beta = wgs84::kBeta;

  static TransverseMercator wgs84_with_scale(double k0) {
    TransverseMercator params;
    params.k0 = k0;
    return params;
  }
  // WGS84's stored constants for WGS84 itself.
  static TransverseMercator on_ellipsoid(const Ellipsoid& ellipsoid, double k0);
};

inline constexpr TransverseMercator kUtmMapping{};

struct GridXY {
  double x = 0;
  double y = 0;
};

struct LatLon {
  double lat = 0;
  double lon = 0;
};

// tau' (tangent of the conformal latitude) from tau (tangent of the geographic latitude), on
// the ellipsoid of eccentricity e.
double tau_prime(double tau, double e);
// tau from tau' by Newton's method: at most five steps, the last one is the result. `e2m` is
// 1 - e squared.
double tau_from_tau_prime(double tau_prime_value, double e, double e2m);

// Metres east of lon0 and north of the equator, scaled by k0. Never fails; NaN in, NaN out.
GridXY transverse_mercator_forward(const TransverseMercator& params, double lon0, double lat,
                                   double lon);
// The inverse. Never fails.
LatLon transverse_mercator_reverse(const TransverseMercator& params, double lon0, double x,
                                   double y);

}  // namespace korvane::geo
