/*
 * Gathers the plan geometry that counts as town from a map description and its environment. Road
 * ids tied to sites, corridors or plan crossroads go into one set first, then the roads outside
 * that set are sampled into streets, and last the outlines of pads with building rules are copied.
 * Heights are dropped throughout, and the result holds its own points.
 */
#include "corridors/planner/town_features.hpp"

#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>

#include "core/geometry/curve.hpp"
#include "core/ids/id.hpp"

namespace korvane::environment {

namespace {

constexpr double kStreetStep = 5.0;  // m between a street's samples, at most

// The lane's widest knot, 0 when none is wider; NaN widths ignored.
double widest(const core::LaneSpec& lane) {
  double most = 0;
  for (const core::WidthKnot& knot : lane.width.knots) most = std::fmax(most, knot.width);
  return most;
}

// Lane widths add up per side within one cross section, and the largest side over the sections
// wins: two 3.5 m lanes on the left and one on the right give 7 m. Each lane adds its widest knot
// wherever that lies, so the sum can exceed the width at any single station.
double half_width(const core::RoadSpec& road, core::Handedness handedness) {
  double most = 0;
  for (const core::SectionSpec& section : road.cross_sections) {
    double left = 0;
    double right = 0;
    for (const core::LaneSpec& lane : section.lanes) {
      (core::resolved_side(lane, handedness) == core::Side::Left ? left : right) += widest(lane);
    }
    most = std::fmax(most, std::fmax(left, right));
  }
  return most;
}

// The street a road makes: its reference line sampled in plan and its wider side's half-width;
// none when the line cannot be sampled.
std::optional<TownStreet> town_street(const core::RoadEntry& road, core::Handedness handedness) {
  auto samples = core::Curve::sample(road.spec.reference_line, kStreetStep);
  // A road that cannot be sampled is left out by the caller, and the other roads are still
  // collected.
  if (!samples) return std::nullopt;
  TownStreet street;
  street.points.reserve(samples->size());
  for (const core::CurveSample& sample : *samples) {
    street.points.push_back({sample.point.x, sample.point.y});
  }
  street.half_width = half_width(road.spec, handedness);
  return street;
}

}  // namespace

TownFeatures find_town_stretches(const core::MapDescription& description,
                                 const EnvironmentSpec& environment) {
  // An id listed by more than one source is held once, so the three loops may overlap freely.
  std::unordered_set<core::RoadId> skipped;
  for (const SiteRoad& road : environment.site_roads) skipped.insert(road.road);
  for (const CorridorRoad& road : environment.corridor_roads) skipped.insert(road.road);
  for (const core::RoadId& road : environment.plan_crossroads) skipped.insert(road);
  TownFeatures town;
  for (const core::RoadEntry& road : description.roads) {
    if (skipped.contains(road.id)) continue;
    if (auto street = town_street(road, description.metadata.handedness)) {
      town.streets.push_back(std::move(*street));
    }
  }
  for (const PadSpec& pad : environment.pads) {
    // A pad without building rules does not make a place town.
    if (!pad.building_rules) continue;
    std::vector<core::PlanPoint> outline;
    outline.reserve(pad.outline.size());
    for (const core::Point3& p : pad.outline) outline.push_back({p.x, p.y});
    town.pads.push_back(std::move(outline));
  }
  return town;
}

}  // namespace korvane::environment
