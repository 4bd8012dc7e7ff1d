/*
 * Turns a solid into a list of faces: the base, a wall for each footprint edge, then the roof. The
 * wall tops form a raised copy of the footprint ring, and the roof helpers build on that ring and
 * append to the same list, so base and walls come first. Faces keep the ring's direction along
 * each edge, which is what makes them face outwards.
 */
#include "core/map/building_shell.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/geometry/rings.hpp"

namespace korvane::core {

namespace {

Point3 raised(const Point3& p, double dz) { return {p.x, p.y, p.z + dz}; }

// Side faces between the top ring and a plane rising along the roof's direction, then that
// plane.
void skillion(const std::vector<Point3>& top, const Roof& roof, std::vector<ShellFace>& faces) {
  const double c = std::cos(roof.direction);
  const double s = std::sin(roof.direction);
  const std::size_t n = top.size();
  std::vector<double> along(n);
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < n; ++i) {
    // The vertex's distance along the roof's direction; only differences from the lowest matter,
    // so the origin is of no account.
    along[i] = top[i].x * c + top[i].y * s;
    low = std::min(low, along[i]);
    high = std::max(high, along[i]);
  }
  const double range = high - low;
  std::vector<double> rise(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Rise grows linearly from 0 at the lowest vertex to the full height at the furthest: with
    // distances 0 to 10 and height 2, a vertex at 5 rises 1. A ring with almost no extent would
    // divide by nearly zero, so it gets no rise.
    rise[i] = range > 1e-12 ? (along[i] - low) / range * roof.height : 0 * roof.height;
  }
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t ia = i - 1;
    const std::size_t ib = i % n;
    const Point3 side[4] = {top[ia], top[ib], raised(top[ib], rise[ib]), raised(top[ia], rise[ia])};
    ShellFace face = dedup_ring_points(side);
    // Where both ends have no rise the side has only two distinct points and is dropped; where one
    // end has none it is a triangle.
    if (face.size() > 2) faces.push_back(std::move(face));
  }
  ShellFace plane;
  plane.reserve(n);
  for (std::size_t i = 0; i < n; ++i) plane.push_back(raised(top[i], rise[i]));
  faces.push_back(std::move(plane));
}

// One face per edge, from the edge up to a ridge along the roof's direction through the
// centroid: full length for gabled, pulled in by the half-width for hipped, a point for
// pyramidal.
void ridged(const std::vector<Point3>& top, const Roof& roof, std::vector<ShellFace>& faces) {
  const std::size_t n = top.size();
  if (n == 0) return;
  const double c = std::cos(roof.direction);
  const double s = std::sin(roof.direction);
  double cx = 0;
  double cy = 0;
  for (const Point3& p : top) {
    cx += p.x;
    cy += p.y;
  }
  // The centroid is the mean of the vertices, not of the area, so extra vertices on one side pull
  // the ridge towards it.
  cx /= static_cast<double>(n);
  cy /= static_cast<double>(n);
  double along = 0;
  double across = 0;
  double top_z = -std::numeric_limits<double>::infinity();
  for (const Point3& p : top) {
    const double a = std::fabs((p.x - cx) * c + (p.y - cy) * s);
    const double b = std::fabs((p.y - cy) * c - (p.x - cx) * s);
    if (a > along) along = a;  // a value that is not a number is skipped
    if (b > across) across = b;
    top_z = std::fmax(top_z, p.z);
  }
  double inset = 0;
  // A 12 by 8 m ring with the roof along its length has along 6 and across 4: hipped leaves k = 2,
  // a 4 m ridge, while gabled keeps k = 6. The smaller extent is taken so that the inset never
  // passes the centre.
  if (roof.shape == RoofShape::Hipped) inset = std::min(across, along);
  if (roof.shape == RoofShape::Pyramidal) inset = along;
  const double k = std::max(along - inset, 0.0);
  const Point3 e1{cx + k * c, cy + k * s, roof.height + top_z};
  const Point3 e2{cx - k * c, cy - k * s, roof.height + top_z};
  const auto nearer_end = [&](const Point3& p) {
    return plan_distance(p, e1) < plan_distance(p, e2) ? e1 : e2;
  };
  for (std::size_t j = 0; j < n; ++j) {
    const Point3& a = top[j];
    const Point3& b = top[(j + 1) % n];
    const Point3 ra = nearer_end(a);
    const Point3 rb = nearer_end(b);
    // An edge whose ends go to the same ridge end closes in a triangle; otherwise a quad spans the
    // ridge.
    if (plan_distance(ra, rb) <= kPointEpsilon) {
      faces.push_back({a, b, ra});
    } else {
      faces.push_back({a, b, rb, ra});
    }
  }
}

}  // namespace

std::vector<ShellFace> shell(const Solid& solid) {
  const std::vector<Point3>& base = solid.footprint.ring;
  const std::size_t n = base.size();
  std::vector<ShellFace> faces;
  // Base, n walls and at most n + 1 roof faces, the skillion's sides and plane.
  faces.reserve(n + 2 + n);
  faces.emplace_back(base.rbegin(), base.rend());

  std::vector<Point3> top;
  top.reserve(n);
  for (const Point3& p : base) top.push_back(raised(p, solid.wall_height));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t next = (i + 1) % n;
    faces.push_back({base[i], base[next], top[next], top[i]});
  }

  const Roof& roof = solid.roof;
  // A roof without height is flat whatever its shape, and the raised ring itself closes the shell.
  if (roof.shape == RoofShape::Flat || roof.height <= 0) {
    faces.push_back(std::move(top));
  } else if (roof.shape == RoofShape::Skillion) {
    skillion(top, roof, faces);
  } else {
    ridged(top, roof, faces);
  }
  return faces;
}

std::vector<ShellFace> shell(const BuildingPart& part) { return shell(part.solid); }

}  // namespace korvane::core
