/*
 * Classifies a roof by its highest points. The face points at the apex height give a ridge, the
 * farthest pair among them, and the part's ring is then measured along and across that ridge.
 * Where the ridge lies over the base and how much of its length it covers decide the shape. The
 * outcome is written into the part, as a roof or as a higher top.
 */
#include "buildings/roof_recognition.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace korvane::buildings {

namespace {

constexpr double kPi = std::numbers::pi;

struct Extent {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();

  void add(double v) {
    min = std::fmin(min, v);
    max = std::fmax(max, v);
  }
  double length() const { return max - min; }
};

// The plan positions of the face points at the apex, in face and point order.
std::vector<core::PlanPoint> apex_points(std::span<const ShapePoints* const> faces,
                                         double apex) {
  std::vector<core::PlanPoint> out;
  for (const ShapePoints* face : faces) {
    for (const core::Point3& p : face->points) {
      // Faces that meet at the apex each add their own copy of a point. Copies are harmless, as a
      // pair at distance 0 never becomes the ridge.
      if (std::fabs(p.z - apex) <= 1e-6) out.push_back({p.x, p.y});
    }
  }
  return out;
}

struct Ridge {
  core::PlanPoint from;
  core::PlanPoint to;
  double length = 0;
};

// The first pair farthest apart, each point against the ones after it.
Ridge farthest_pair(const std::vector<core::PlanPoint>& points) {
  Ridge ridge;
  // A single apex point, or several equal ones, leaves a ridge of length 0, which fit_roof takes
  // as a point.
  if (!points.empty()) ridge.from = ridge.to = points.front();
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const double d = std::hypot(points[j].x - points[i].x, points[j].y - points[i].y);
      // Strictly greater, so among equal distances the first pair stays and the result follows
      // face order.
      if (d > ridge.length) ridge = Ridge{points[i], points[j], d};
    }
  }
  return ridge;
}

}  // namespace

double reduce_roof_direction(double angle) {
  double r = std::fmod(angle, kPi);
  // fmod keeps the sign of the angle: -π/4 stays -π/4 and becomes 3π/4 here.
  if (r < 0) r += kPi;
  // A tiny negative angle lands just under π after the addition, though it is the same direction
  // as 0; both ends are folded to 0.
  if (std::fabs(r) <= 1e-12 || std::fabs(r - kPi) <= 1e-12) return 0;
  return r;
}

void fit_roof(DerivedPart& part, std::span<const ShapePoints* const> faces) {
  double apex = -std::numeric_limits<double>::infinity();
  for (const ShapePoints* face : faces) apex = std::fmax(apex, face->high);
  // Taken before part.top can change further down.
  const double rise = apex - part.top;
  const std::vector<core::PlanPoint> tops = apex_points(faces, apex);
  const Ridge ridge = farthest_pair(tops);
  // Must come before the divisions by ridge.length below.
  if (ridge.length < 1e-6) {
    part.roof = core::Roof{core::RoofShape::Pyramidal, rise, 0};
    return;
  }
  const double ux = (ridge.to.x - ridge.from.x) / ridge.length;
  const double uy = (ridge.to.y - ridge.from.y) / ridge.length;
  // Along the ridge (u) and across it (n = u turned left).
  const auto along_of = [&](core::PlanPoint p) { return ux * p.x + uy * p.y; };
  const auto across_of = [&](core::PlanPoint p) { return ux * p.y - uy * p.x; };

  bool on_ridge = true;
  for (const core::PlanPoint& p : tops) {
    const double off = std::fabs(ux * (p.y - ridge.from.y) - uy * (p.x - ridge.from.x));
    // Apex points may stray less than 0.2 from the ridge line; the negated test also rejects NaN.
    if (!(off < 0.2)) on_ridge = false;
  }
  Extent along;
  Extent across;
  double mean_x = 0;
  double mean_y = 0;
  for (const core::PlanPoint& p : part.ring) {
    along.add(along_of(p));
    across.add(across_of(p));
    mean_x += p.x;
    mean_y += p.y;
  }
  // An empty ring leaves here, before its size is used as a divisor for the mean.
  if (!on_ridge || part.ring.empty() || !(along.length() >= 1e-6) ||
      !(across.length() >= 1e-6)) {
    // No roof the faces make sense as: they count as wall.
    part.top = apex;
    return;
  }
  const auto n = static_cast<double>(part.ring.size());
  const core::PlanPoint mean{mean_x / n, mean_y / n};
  double offset = 0;
  for (const core::PlanPoint& p : tops) {
    offset = std::fmax(offset, std::fabs(across_of({p.x - mean.x, p.y - mean.y})));
  }
  const double angle = std::atan2(ridge.to.y - ridge.from.y, ridge.to.x - ridge.from.x);
  core::Roof roof{core::RoofShape::Hipped, rise, angle};
  // On a base 10 by 6, a high edge along one long side lies 3 from the mean, over the limit of
  // 1.5, so it is a skillion. A ridge over the middle has offset 0; at length 10 it passes 9 and
  // is gabled, at length 4 it stays hipped. The skillion test comes first because a high edge also
  // spans the full length.
  if (offset > 0.25 * across.length()) {
    roof.shape = core::RoofShape::Skillion;
    // A skillion slopes across its high edge, so its direction is a quarter turn from it.
    roof.direction = angle + kPi / 2;
  } else if (ridge.length > 0.9 * along.length()) {
    roof.shape = core::RoofShape::Gabled;
  }
  // The ridge's sense depends on the order of the points, so opposite angles must reduce to the
  // same one.
  roof.direction = reduce_roof_direction(roof.direction);
  part.roof = roof;
}

}  // namespace korvane::buildings
