/*
 * Turns an ellipsoid's radius and flattening into the eccentricity terms used in conversions, and
 * looks ellipsoids up by name in a fixed table. The table stores only radius and flattening, so a
 * caller passes the ellipsoid it finds to ellipsoid_terms for the rest.
 */
#include "geo/ellipsoid.hpp"

#include <array>
#include <cmath>

namespace korvane::geo {

namespace {

// From the published radius and inverse flattening, or radius and polar radius.
constexpr Ellipsoid by_inverse_flattening(double a, double rf) { return {a, 1 / rf}; }
constexpr Ellipsoid by_radii(double a, double b) { return {a, (a - b) / a}; }

struct NamedEllipsoid {
  std::string_view name;
  Ellipsoid ellipsoid;
};

// The sphere is written out directly because a flattening of 0 has no finite inverse. Names are
// matched exactly, case included.
constexpr std::array<NamedEllipsoid, 14> kNamed{{
    {"WGS84", kWgs84},
    {"GRS80", by_inverse_flattening(6378137, 298.257222101)},
    {"WGS72", by_inverse_flattening(6378135, 298.26)},
    {"GRS67", by_inverse_flattening(6378160, 298.247167427)},
    {"bessel", by_inverse_flattening(6377397.155, 299.1528128)},
    {"intl", by_inverse_flattening(6378388, 297)},
    {"krass", by_inverse_flattening(6378245, 298.3)},
    {"aust_SA", by_inverse_flattening(6378160, 298.25)},
    {"clrk80", by_inverse_flattening(6378249.145, 293.4663)},
    {"clrk80ign", by_inverse_flattening(6378249.2, 293.4660212936269)},
    {"clrk66", by_radii(6378206.4, 6356583.8)},
    {"airy", by_radii(6377563.396, 6356256.910)},
    {"mod_airy", by_radii(6377340.189, 6356034.446)},
    {"sphere", {6370997, 0}},
}};

}  // namespace

EllipsoidTerms ellipsoid_terms(const Ellipsoid& ellipsoid) {
  // The comparison is exact, and the table's WGS84 entry is kWgs84 itself, so looking it up by
  // name also leads to the stored constants.
  if (ellipsoid == kWgs84) return {};
  const double f = ellipsoid.f;
  // With f = 0 this gives e2 = 0, 1 - e2 = 1 and e4 = 0, so a sphere needs no case of its own.
  const double e2 = f * (2 - f);
  return {ellipsoid.a, std::sqrt(e2), e2, 1 - e2, e2 * e2};
}

double polar_radius(const Ellipsoid& ellipsoid) { return ellipsoid.a * (1 - ellipsoid.f); }

std::optional<Ellipsoid> named_ellipsoid(std::string_view name) {
  for (const NamedEllipsoid& named : kNamed) {
    if (named.name == name) return named.ellipsoid;
  }
  return std::nullopt;
}

}  // namespace korvane::geo
