/*
 * Turns one lot into buildings by running the grammar and sorting its finished shapes into solids
 * and flat faces. Solids become plan rings with a height range; those near the ground each start a
 * building, and the higher ones are stacked onto these. Faces come last, as they need the complete
 * set of parts to find the one they rest on. Without a ground mass the result is empty, not an
 * error.
 */
#include "buildings/derive_lot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "buildings/derivation.hpp"
#include "buildings/map_frame.hpp"
#include "buildings/roof_recognition.hpp"
#include "buildings/shape_points.hpp"
#include "core/geometry/convex_hull.hpp"

namespace korvane::buildings {

namespace {

// A ground mass stands at most this far above the lot's front corner.
constexpr double kGroundReach = 0.5;
// A face rests on a part whose top lies at most this far from its foot.
constexpr double kFaceReach = 0.5;

struct Mass {
  std::string label;
  PlanRing ring;
  core::PlanPoint centroid;
  double low = 0;
  double high = 0;
};

// Zero width or depth passes. The arctangent is not finite only when a component of `u` is NaN.
bool valid_lot(const BuildingLot& lot) {
  return core::is_finite(lot.origin) && std::isfinite(lot.width) && std::isfinite(lot.depth) &&
         lot.width >= 0 && lot.depth >= 0 && std::isfinite(std::atan2(lot.u.y, lot.u.x));
}

DerivedPart part_of(Mass mass) {
  return DerivedPart{std::move(mass.label), std::move(mass.ring), core::Roof{}, mass.low,
                     mass.high};
}

// Each stacked mass joins the building with the smallest ground ring (the earliest of equal
// ones) that holds its centroid; none drops it.
void stack(std::vector<DerivedBuilding>& buildings, std::vector<Mass> stacked) {
  std::vector<double> ground_area;
  ground_area.reserve(buildings.size());
  for (const DerivedBuilding& b : buildings) {
    // The ground part is the first of each building here, and stacking only appends behind it.
    ground_area.push_back(std::fabs(plan_signed_area(b.parts.front().ring)));
  }
  for (Mass& mass : stacked) {
    std::size_t best = buildings.size();
    for (std::size_t k = 0; k < buildings.size(); ++k) {
      if (!inside_convex(buildings[k].parts.front().ring, mass.centroid)) continue;
      if (best == buildings.size() || ground_area[k] < ground_area[best]) best = k;
    }
    if (best < buildings.size()) buildings[best].parts.push_back(part_of(std::move(mass)));
  }
}

// Each face rests on the part whose top lies nearest its foot (within the reach, below its
// highest point, and under its centroid); then every part with faces gets its roof.
void put_roofs(std::vector<DerivedBuilding>& buildings, const std::vector<ShapePoints>& faces) {
  // These pointers hold only while no part is added, removed or reordered, so stacking and sorting
  // must be over.
  std::vector<DerivedPart*> parts;
  for (DerivedBuilding& b : buildings) {
    for (DerivedPart& p : b.parts) parts.push_back(&p);
  }
  std::vector<std::vector<const ShapePoints*>> resting(parts.size());
  for (const ShapePoints& face : faces) {
    std::size_t best = parts.size();
    double best_gap = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const DerivedPart& part = *parts[k];
      const double gap = std::fabs(face.low - part.top);
      // On a top of 6.4, a face from 6.4 to 9 fits; one lying flat at 6.4 does not rise above it
      // and is passed over.
      if (!(gap <= kFaceReach) || !(face.high - part.top > 1e-6)) continue;
      if (!inside_convex(part.ring, face.centroid)) continue;
      if (best == parts.size() || gap < best_gap) {
        best = k;
        best_gap = gap;
      }
    }
    if (best < parts.size()) resting[best].push_back(&face);
  }
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (!resting[k].empty()) fit_roof(*parts[k], resting[k]);
  }
}

}  // namespace

support::Result<std::vector<DerivedBuilding>, GrammarError> derive_lot(CompiledRules& rules,
                                                                       const BuildingLot& lot,
                                                                       std::string_view start_rule,
                                                                       std::uint64_t seed) {
  if (!valid_lot(lot)) return support::fail(GrammarError::non_finite());
  // The seed is written into the caller's rules and stays there, so concurrent calls must not
  // share one CompiledRules.
  rules.grammar.seed = seed;
  auto shapes = derive(rules.grammar, start_rule, lot_scope(lot));
  if (!shapes) return support::fail(std::move(shapes).error());

  std::vector<Mass> masses;
  std::vector<ShapePoints> faces;
  for (TerminalShape& shape : *shapes) {
    ShapePoints points = shape_points(shape);
    if (!is_solid(shape.scope)) {
      faces.push_back(std::move(points));
      continue;
    }
    PlanRing plan;
    plan.reserve(points.points.size());
    for (const core::Point3& p : points.points) plan.push_back({p.x, p.y});
    PlanRing hull = core::convex_hull(std::move(plan));
    // Fewer than three corners enclose no area, so such a solid is dropped.
    if (hull.size() < 3) continue;
    masses.push_back(
        Mass{std::move(shape.label), std::move(hull), points.centroid, points.low, points.high});
  }

  std::vector<DerivedBuilding> buildings;
  std::vector<Mass> stacked;
  // For a lot at height 10, a mass starting at 10.5 founds a building and one at 10.6 is stacked.
  const double ground = lot.origin.z + kGroundReach;
  for (Mass& mass : masses) {
    if (mass.low <= ground) {
      // Copied first, because the label is then moved into the part.
      std::string kind = mass.label;
      buildings.push_back(DerivedBuilding{std::move(kind), {part_of(std::move(mass))}});
    } else {
      stacked.push_back(std::move(mass));
    }
  }
  stack(buildings, std::move(stacked));
  for (DerivedBuilding& b : buildings) {
    // Orders the parts from the bottom up; stable, so parts with equal bases keep the order they
    // were derived in.
    std::stable_sort(b.parts.begin(), b.parts.end(),
                     [](const DerivedPart& x, const DerivedPart& y) { return x.base < y.base; });
  }
  put_roofs(buildings, faces);
  return buildings;
}

}  // namespace korvane::buildings
