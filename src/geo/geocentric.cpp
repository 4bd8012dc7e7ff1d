/*
 * Converts between geodetic and earth-centred coordinates in closed form, with no iteration. The
 * forward direction goes through the radius of curvature at the latitude. The reverse scales the
 * point by the equatorial radius, solves for one ratio k, and takes latitude and height from it,
 * with a separate branch for points where that solution degenerates.
 */
#include "geo/geocentric.hpp"

#include <algorithm>
#include <cmath>

#include "geo/angles.hpp"

namespace korvane::geo {

Geocentric geodetic_to_geocentric(const GeoPoint& p, const EllipsoidTerms& on) {
  const double a = on.a;
  const double e2 = on.e2;
  const double e2m = on.e2m;
  const SinCos phi = sincos_degrees(p.latitude);
  const SinCos lam = sincos_degrees(p.longitude);
  // The distance along the normal from the surface to the polar axis; the z line shortens it by 1
  // - e2 because the normal meets the axis away from the centre.
  const double n = a / std::sqrt(1 - e2 * phi.sin * phi.sin);
  return {(n + p.altitude) * phi.cos * lam.cos, (n + p.altitude) * phi.cos * lam.sin,
          (n * e2m + p.altitude) * phi.sin};
}

GeoPoint geocentric_to_geodetic(const Geocentric& g, const EllipsoidTerms& on) {
  const double a = on.a;
  const double e2 = on.e2;
  const double e4 = on.e4;
  const double e2m = on.e2m;
  const double R = std::hypot(g.x, g.y);
  // On the polar axis the longitude is undefined, and choosing sine 0 and cosine 1 makes it 0
  // instead of dividing by zero.
  const double slam = R != 0 ? g.y / R : 0;
  const double clam = R != 0 ? g.x / R : 1;
  const double p = (R / a) * (R / a);
  const double q = e2m * (g.z / a) * (g.z / a);
  const double r = (p + q - e4) / 6;
  double sphi = 0;
  double cphi = 0;
  double h = 0;
  // On a flattened ellipsoid with z = 0, r <= 0 means R <= a e2, the disc handled by the other
  // branch.
  if (!(e4 * q == 0 && r <= 0)) {
    const double S = e4 * p * q / 4;
    const double r2 = r * r;
    const double r3 = r * r2;
    const double disc = S * (2 * r3 + S);
    double u = r;
    if (disc >= 0) {
      double T3 = S + r3;
      // The root is added with the sign of T3, so the two terms do not cancel and lose digits.
      T3 = T3 < 0 ? T3 - std::sqrt(disc) : T3 + std::sqrt(disc);
      const double T = std::cbrt(T3);
      u += T + (T != 0 ? r2 / T : 0);
    } else {
      // A negative disc means the cubic has three real roots, and the cosine form reaches the
      // wanted one without complex numbers.
      const double angle = std::atan2(std::sqrt(-disc), -(S + r3));
      u += 2 * r * std::cos(angle / 3);
    }
    const double v = std::sqrt(u * u + e4 * q);
    // Both forms equal u + v, since v * v - u * u = e4 * q; the quotient avoids subtracting nearly
    // equal numbers when u is negative.
    const double uv = u < 0 ? e4 * q / (v - u) : u + v;
    const double w = std::max(0.0, e2 * (uv - q) / (2 * v));
    // On the equator at R = a, uv = 1 - e4 and w = e2, so k = 1 - e2 and the height below comes
    // out as 0.
    const double k = uv / (std::sqrt(uv + w * w) + w);
    const double k1 = k;
    const double k2 = k + e2;
    const double d = k1 * R / k2;
    const double H = std::hypot(g.z / k1, R / k2);
    sphi = (g.z / k1) / H;
    cphi = (R / k2) / H;
    h = (1 - e2m / k1) * std::hypot(d, g.z);
  } else {
    // In the equatorial plane inside the evolute the nearest surface points lie off the
    // equator, where the normal meets the plane at N e^2 cos(phi) = R from the axis:
    // cos^2(phi) = p (1 - e^2) / (e^2 (e^2 - p)), and the height is -N (1 - e^2).
    const double c2 = std::clamp(p * e2m / (e2 * (e2 - p)), 0.0, 1.0);
    cphi = std::sqrt(c2);
    sphi = std::copysign(std::sqrt(1 - c2), g.z);
    h = -(a / std::sqrt(1 - e2 * (1 - c2))) * e2m;
  }
  return {atan2_degrees(sphi, cphi), atan2_degrees(slam, clam), h};
}

}  // namespace korvane::geo
