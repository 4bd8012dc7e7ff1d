/*
 * Turns the masses of a derived building into a building record and its part records. Each mass
 * passes a wall check and then `footprint`, and those that fail are left out. The building's own
 * fields are filled in last, once at least one part is known to exist.
 */
#include "buildings/make_building.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/rings.hpp"
#include "core/ids/names.hpp"
#include "core/keywords/lane_words.hpp"
#include "support/format.hpp"
#include "support/saturating_cast.hpp"

namespace korvane::buildings {

namespace {

// The footprint at `base`, anticlockwise; nothing when it is not finite or encloses no area.
std::optional<std::vector<core::Point3>> footprint(const PlanRing& ring, double base) {
  std::vector<core::Point3> points;
  points.reserve(ring.size());
  for (const core::PlanPoint& p : ring) {
    const core::Point3 point{p.x, p.y, base};
    // One bad point rejects the whole ring; it is not dropped from the outline.
    if (!core::is_finite(point)) return std::nullopt;
    points.push_back(point);
  }
  // Repeated points go before the count, so they cannot make up the three corners needed.
  points = core::dedup_ring_points(points);
  if (points.size() < 3) return std::nullopt;
  const double area = core::ring_signed_area(points);
  // The negated test also refuses a NaN area.
  if (!(std::fabs(area) >= 1e-9)) return std::nullopt;
  if (area < 0) std::reverse(points.begin(), points.end());
  return points;
}

std::uint32_t levels_of(double wall_height, double floor_height) {
  // Wall 9 over floor 3.2 is 2.81 and gives 3 levels; wall 1 over floor 3 rounds to 0 and is
  // raised to 1. The saturating cast keeps a huge quotient in range until the clamp.
  const auto rounded =
      support::saturating_cast<std::int64_t>(std::round(wall_height / floor_height));
  const std::int64_t most = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(rounded, 1, most));
}

}  // namespace

std::optional<MadeBuilding> make_building(DerivedBuilding derived, const BuildingLot& lot,
                                          std::uint64_t index, double floor_height) {
  const core::BuildingId id(support::format("building/{}/{}/{}/{}",
                                            core::road_short_name(lot.road), core::kSides.word(lot.side),
                                            lot.number, index));
  MadeBuilding made;
  for (DerivedPart& part : derived.parts) {
    const double wall = part.top - part.base;
    if (!std::isfinite(wall) || !(wall > 0)) continue;
    auto ring = footprint(part.ring, part.base);
    if (!ring) continue;
    core::BuildingPart record;
    // The count of parts kept so far is the number, so skipped masses leave no gap. It must be
    // read before the push below.
    record.id = core::part_id(id, made.parts.size());
    record.building = id;
    // A part's kind is stored only where it differs from the building's. `derived.kind` must stay
    // intact during the loop, so it is moved out afterwards.
    if (part.kind != derived.kind) record.kind = std::move(part.kind);
    record.solid = core::Solid{core::Footprint{std::move(*ring)}, wall, part.roof};
    record.levels = levels_of(wall, floor_height);
    made.building.parts.push_back(record.id);
    made.parts.push_back(std::move(record));
  }
  if (made.parts.empty()) return std::nullopt;
  made.building.id = id;
  made.building.kind = std::move(derived.kind);
  made.building.frontage = core::Frontage{lot.road, lot.side, lot.station};
  return made;
}

}  // namespace korvane::buildings
