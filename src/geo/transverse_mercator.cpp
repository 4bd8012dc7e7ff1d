/*
 * Maps latitude and longitude to scaled metres about a central meridian, and back. Forward, the
 * latitude becomes a conformal tangent through tau_prime, the spherical mapping turns that and the
 * longitude difference into xi' and eta', and the alpha series corrects them for the ellipsoid.
 * Reverse subtracts the beta series and recovers the latitude by Newton's method. Both directions
 * work on absolute values in one quadrant and put the signs back at the end. Nothing is shared
 * between calls but the parameters passed in, whose e2m must match their e.
 */
#include "geo/transverse_mercator.hpp"

#include <cmath>
#include <numbers>

#include "geo/angles.hpp"

namespace korvane::geo {

namespace {

struct Complex {
  double re = 0;
  double im = 0;
};

Complex operator*(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The sum over j = 1..6 of c[j] sin(2 j zeta), zeta = xi + i eta, by Clenshaw's recurrence.
Complex clenshaw_sine_series(const std::array<double, 6>& c, double xi, double eta) {
  const double s2 = std::sin(2 * xi);
  const double c2 = std::cos(2 * xi);
  const double sh2 = std::sinh(2 * eta);
  const double ch2 = std::cosh(2 * eta);
  const Complex twice_cos{2 * c2 * ch2, -2 * s2 * sh2};  // 2 cos(2 zeta)
  const Complex sin2{s2 * ch2, c2 * sh2};                // sin(2 zeta)
  Complex b1;  // b(j + 1)
  Complex b2;  // b(j + 2)
  // Runs from the highest coefficient down, with the two terms above it starting at zero. If only
  // c[0] were nonzero, the loop would end with b1 = c[0] and the result would be c[0] sin(2 zeta).
  for (int j = 5; j >= 0; --j) {
    const Complex m = twice_cos * b1;
    const Complex b{c[static_cast<std::size_t>(j)] + m.re - b2.re, m.im - b2.im};
    b2 = b1;
    b1 = b;
  }
  return b1 * sin2;
}

}  // namespace

TransverseMercator TransverseMercator::on_ellipsoid(const Ellipsoid& ellipsoid, double k0) {
  if (ellipsoid == kWgs84) return wgs84_with_scale(k0);
  // Krueger's series in the third flattening n to sixth order (Karney 2011, eqs. 14, 35, 36).
  const EllipsoidTerms terms = ellipsoid_terms(ellipsoid);
  // A sphere has f = 0, so n = 0, every series coefficient vanishes and A is simply the radius.
  const double n = ellipsoid.f / (2 - ellipsoid.f);
  const double n2 = n * n;
  const double n3 = n2 * n;
  const double n4 = n3 * n;
  const double n5 = n4 * n;
  const double n6 = n5 * n;
  TransverseMercator params;
  params.k0 = k0;
  params.e = terms.e;
  params.e2m = terms.e2m;
  params.A = ellipsoid.a / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
  params.alpha = {
      n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800,
      13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360,
      61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440,
      49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600,
      34729 * n5 / 80640 - 3418889 * n6 / 1995840,
      212378941 * n6 / 319334400};
  params.beta = {
      n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800,
      n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720,
      17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720,
      4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600,
      4583 * n5 / 161280 - 108847 * n6 / 3991680,
      20648693 * n6 / 638668800};
  return params;
}

double tau_prime(double tau, double e) {
  const double t1 = std::hypot(1.0, tau);
  const double z = e * tau / t1;
  // The inverse hyperbolic tangent of z; log1p keeps the digits that 1 + z would lose near the
  // equator, where z is tiny.
  const double atanh_z = 0.5 * std::log1p(2 * z / (1 - z));
  const double sigma = std::sinh(e * atanh_z);
  return std::hypot(1.0, sigma) * tau - sigma * t1;
}

double tau_from_tau_prime(double tau_prime_value, double e, double e2m) {
  const double m = e2m;
  // Near the equator tau' is about (1 - e^2) tau, so dividing by m starts Newton's method close to
  // the root.
  double tau = tau_prime_value / m;
  // Absolute for values up to 1 and relative above, because tau grows without bound towards the
  // pole.
  const double tolerance = 1.4901161193847657e-09 * std::fmax(1.0, std::fabs(tau_prime_value));
  for (int step = 0; step < 5; ++step) {
    const double t = tau_prime(tau, e);
    const double d = (tau_prime_value - t) * (1 + m * tau * tau) /
                     (m * std::hypot(1.0, tau) * std::hypot(1.0, t));
    tau += d;
    // Tested after the step is added, so the last correction is kept.
    if (std::fabs(d) < tolerance) break;
  }
  return tau;
}

GridXY transverse_mercator_forward(const TransverseMercator& params, double lon0, double lat,
                                   double lon) {
  // Wrapping the difference again takes the short way round: longitude 179 about -177 gives -4,
  // not 356.
  double dlon = normalize_angle(normalize_angle(lon) - normalize_angle(lon0));
  double latsign = std::signbit(lat) ? -1 : 1;
  const double lonsign = std::signbit(dlon) ? -1 : 1;
  lat = std::fabs(lat);
  dlon = std::fabs(dlon);
  // More than 90 degrees from the meridian, the point is reached over the pole. A difference of
  // 120 is computed as 60 and xi is mirrored to pi - xi on return.
  const bool backside = dlon > 90;
  if (backside) {
    // On the equator the far side could take either sign of northing; the negative one is chosen,
    // whatever the sign of the zero.
    if (lat == 0) latsign = -1;
    dlon = 180 - dlon;
  }
  const SinCos phi = sincos_degrees(lat);
  const SinCos lam = sincos_degrees(dlon);
  double xip = std::numbers::pi / 2;
  double etap = 0;
  // At the pole the tangent would divide by zero, so the preset xi' = pi/2 and eta' = 0 stand.
  if (lat != 90) {
    const double tau = phi.sin / phi.cos;
    const double taup = tau_prime(tau, params.e);
    xip = std::atan2(taup, lam.cos);
    etap = std::asinh(lam.sin / std::hypot(taup, lam.cos));
  }
  const Complex sum = clenshaw_sine_series(params.alpha, xip, etap);
  const double xi = xip + sum.re;
  const double eta = etap + sum.im;
  const double scale = params.A * params.k0;
  return {scale * eta * lonsign, scale * (backside ? std::numbers::pi - xi : xi) * latsign};
}

LatLon transverse_mercator_reverse(const TransverseMercator& params, double lon0, double x,
                                   double y) {
  const double scale = params.A * params.k0;
  double xi = y / scale;
  double eta = x / scale;
  const double xisign = std::signbit(xi) ? -1 : 1;
  const double etasign = std::signbit(eta) ? -1 : 1;
  xi = std::fabs(xi);
  eta = std::fabs(eta);
  const bool backside = xi > std::numbers::pi / 2;
  if (backside) xi = std::numbers::pi - xi;
  const Complex sum = clenshaw_sine_series(params.beta, xi, eta);
  const double xip = xi - sum.re;
  const double etap = eta - sum.im;
  const double s = std::sinh(etap);
  // Rounding can push the cosine just below zero near the pole, which would swing the longitude
  // past 90 degrees.
  const double c = std::fmax(0.0, std::cos(xip));
  const double r = std::hypot(s, c);
  double lat = 90;
  double lon = 0;
  // At r = 0 the point is the pole, where longitude has no meaning; the presets 90 and 0 are used.
  if (r != 0) {
    lon = atan2_degrees(s, c);
    lat = atan2_degrees(tau_from_tau_prime(std::sin(xip) / r, params.e, params.e2m), 1);
  }
  lat *= xisign;
  // The mirror must come before the sign: 60 on the far side becomes 120, and then -120 when x is
  // negative.
  if (backside) lon = 180 - lon;
  lon *= etasign;
  return {lat, normalize_angle(lon + lon0)};
}

}  // namespace korvane::geo
