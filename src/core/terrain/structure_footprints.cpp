#include "core/terrain/structure_footprints.hpp"

#include <cmath>

namespace korvane::core {

namespace {

// A vertex this near the point in height belongs to the same level: the deck, not the ground.
constexpr double kSameLevel = 2.0;

bool on_footprint(const StructureFootprint& f, const Point3& p) {
  if (!f.bounds.contains(p.x, p.y)) return false;
  if (!point_in_ring(PlanPoint{p.x, p.y}, std::span<const PlanPoint>(f.plan_ring))) return false;
  const Point3* nearest = nullptr;
  double best = 0;
  for (const Point3& v : f.ring) {
    const double dx = v.x - p.x;
    const double dy = v.y - p.y;
    const double d2 = dx * dx + dy * dy;
    if (!nearest || d2 < best) {
      nearest = &v;
      best = d2;
    }
  }
  return nearest && std::fabs(nearest->z - p.z) < kSameLevel;
}

}  // namespace

std::vector<StructureFootprint> structure_footprints(const Map& map) {
  std::vector<StructureFootprint> out;
  out.reserve(map.structures.size());
  for (const Structure& structure : map.structures) {
    StructureFootprint f;
    f.ring = structure.outline.ring;
    f.plan_ring.reserve(f.ring.size());
    for (const Point3& p : f.ring) {
      f.plan_ring.push_back({p.x, p.y});
      f.bounds.add(p.x, p.y);
    }
    out.push_back(std::move(f));
  }
  return out;
}

bool point_on_structure(std::span<const StructureFootprint> footprints, const Point3& point) {
  for (const StructureFootprint& f : footprints) {
    if (on_footprint(f, point)) return true;
  }
  return false;
}

}  // namespace korvane::core
