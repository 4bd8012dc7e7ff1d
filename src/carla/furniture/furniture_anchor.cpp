/*
 * Finds the road and station that a traffic light or sign belongs to, then a spot beside that road
 * for its pole. furniture_anchor settles the road from the object's first lane and projects the
 * reference point onto it; place_pole takes that anchor and steps upstream until the foot keeps
 * clear of those in PlacedPoles. place_pole only reads that index, so the caller has to add each
 * accepted foot before placing the next pole. Lateral offsets are positive to the left of the
 * reference line.
 */
#include "carla/furniture/furniture_anchor.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "carla/section_lanes.hpp"
#include "core/geometry/grid_cells.hpp"
#include "core/geometry/curve.hpp"
#include "core/map/road_frame.hpp"
#include "opendrive/placement.hpp"

namespace korvane::carla {

namespace {

constexpr double kEps = 1e-9;

// How far out from the outermost boundary a structure puts the pole, and at what height.
struct StructureStand {
  double half = 0;
  double height = 0;
};

// The tallest parapet on the structure that stands on this road (0 without one).
double parapet_height(const core::Map& map, const core::StructureId& structure,
                      const core::RoadId& road) {
  double out = 0;
  for (const core::MapObject& object : map.objects) {
    const auto* barrier = std::get_if<core::BarrierObject>(&object.kind);
    if (barrier == nullptr || barrier->structure != structure) continue;
    const bool on_road = std::any_of(object.lanes.begin(), object.lanes.end(), [&](const auto& id) {
      const core::Lane* lane = map.lanes.get(id);
      return lane != nullptr && lane->road == road;
    });
    if (on_road) out = std::max(out, barrier->height);
  }
  return out;
}

std::optional<StructureStand> structure_at(const core::Map& map, const core::Road& road,
                                           double s) {
  for (const core::StructureSpan& span : road.structure.spans) {
    if (s < span.from - kEps || s > span.to + kEps) continue;
    const core::Structure* structure = map.structures.get(span.structure);
    // An id the map does not hold ends the search, and place_pole then treats the road as having
    // no structure here.
    if (structure == nullptr) return std::nullopt;
    if (const auto* bridge = std::get_if<core::Bridge>(&structure->kind)) {
      return StructureStand{bridge->curb / 2, parapet_height(map, span.structure, road.id)};
    }
    return StructureStand{std::get<core::Tunnel>(structure->kind).walkway / 2, 0};
  }
  return std::nullopt;
}

// std::fmod keeps the sign, leaving (-2pi, 2pi); the two shifts bring that into (-pi, pi]. So
// 3pi/2 becomes -pi/2, and -pi becomes pi.
double normalised_heading(double h) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  h = std::fmod(h, kTwoPi);
  if (h < 0) h += kTwoPi;
  if (h > std::numbers::pi) h -= kTwoPi;
  return h;
}

}  // namespace

PlacedPoles::PlacedPoles(double spacing) : spacing_(spacing) {
  // Without a grid, collides scans the whole list: no distance is below a zero, negative or NaN
  // spacing, and every finite distance is below an infinite one.
  if (spacing > 0 && std::isfinite(spacing)) grid_.emplace(spacing);
}

PlacedPoles::PlacedPoles(double spacing, std::span<const core::Point3> feet)
    : PlacedPoles(spacing) {
  for (const core::Point3& foot : feet) add(foot);
}

void PlacedPoles::add(const core::Point3& foot) {
  // The grid stores the foot's index in feet_, so size() must be read before the push_back.
  if (grid_) grid_->insert(static_cast<std::uint32_t>(feet_.size()), foot.x, foot.y, foot.x, foot.y);
  feet_.push_back(foot);
}

bool PlacedPoles::collides(const core::Point3& p) const {
  const auto near = [&](const core::Point3& foot) {
    return core::plan_distance(foot, p) < spacing_;
  };
  if (!grid_) return std::any_of(feet_.begin(), feet_.end(), near);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  bool found = false;
  // The box reaches spacing_ each way from p, so it covers every foot that could collide; near
  // rejects those too far off in its corners.
  grid_->visit(core::grid_cell_range(p.x - spacing_, p.y - spacing_, p.x + spacing_,
                                     p.y + spacing_, spacing_),
               [&](std::uint32_t i) { found = found || near(feet_[i]); });
  return found;
}

std::optional<std::size_t> furniture_section_at(const core::Road& road, double s) {
  std::optional<std::size_t> out;
  for (std::size_t k = 0; k < road.sections.size(); ++k) {
    // There is no break, so a shared station falls in the later section: with sections at 0, 40
    // and 90, s = 40 gives index 1.
    if (road.sections[k].station <= s + kEps) out = k;
  }
  return out;
}

std::optional<FurnitureAnchor> furniture_anchor(const core::Map& map,
                                                const core::MapObject& object) {
  if (object.lanes.empty()) return std::nullopt;
  const core::Lane* first = map.lanes.get(object.lanes.front());
  if (first == nullptr) return std::nullopt;
  const core::Road* road = map.roads.get(first->road);
  if (road == nullptr) return std::nullopt;
  FurnitureAnchor anchor;
  anchor.road = road->id;
  for (const core::LaneId& id : object.lanes) {
    const core::Lane* lane = map.lanes.get(id);
    // Lanes of other roads and unknown ids are dropped; the first lane passes, so anchor.lanes is
    // never empty.
    if (lane != nullptr && lane->road == road->id) anchor.lanes.push_back(id);
  }
  const core::Point3 reference = opendrive::object_center_and_length(object.geometry).center;
  const auto projected = opendrive::project_onto_road(map, *road, reference);
  if (!projected) return std::nullopt;
  anchor.station = projected->s;
  anchor.height = projected->h;
  anchor.direction = first->direction;
  // Forward traffic in right-hand driving and backward traffic in left-hand driving both give
  // true; the other two pairings put the pole on the left.
  anchor.on_right = (first->direction == core::Direction::Forward) ==
                    (map.metadata.handedness == core::Handedness::RightHand);
  return anchor;
}

std::optional<PolePlacement> place_pole(const core::Map& map, const FurnitureAnchor& anchor,
                                        const core::SurfaceOptions& options,
                                        std::span<const core::Point3> placed_poles,
                                        double pole_setback, double pole_spacing,
                                        double station) {
  return place_pole(map, anchor, options, PlacedPoles(pole_spacing, placed_poles), pole_setback,
                    pole_spacing, station);
}

std::optional<PolePlacement> place_pole(const core::Map& map, const FurnitureAnchor& anchor,
                                        const core::SurfaceOptions& options,
                                        const PlacedPoles& placed_poles, double pole_setback,
                                        double pole_spacing, double station) {
  const core::Road* road = map.roads.get(anchor.road);
  if (road == nullptr) return std::nullopt;
  const double length = core::Curve::length(road->reference_line);
  if (!std::isfinite(length)) return std::nullopt;
  const double side = anchor.on_right ? -1.0 : 1.0;
  const bool forward = anchor.direction == core::Direction::Forward;
  // Upstream means lower stations for forward traffic and higher ones for backward: a spacing of
  // 10 gives steps of -15 and +15.
  const double step = (forward ? -1.5 : 1.5) * pole_spacing;
  double s = station;
  std::optional<PolePlacement> out;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // s itself stays unclamped, so that the test at the end of the loop can tell when a step has
    // left the road.
    const double sc = std::clamp(s, 0.0, length);
    const auto k = furniture_section_at(*road, sc);
    // A failure on a later try also returns none, dropping the foot an earlier try found.
    if (!k) return std::nullopt;
    const auto section = section_lanes(map, road->id, *k, options);
    if (!section) return std::nullopt;
    const std::vector<double> b = boundaries(*section, sc);
    const auto extent = carriageway_extent(*section, sc);
    if (!extent) return std::nullopt;
    const double edge = anchor.on_right ? extent->second : extent->first;

    double t = 0;
    double base = 0;
    bool on_sidewalk = false;
    for (std::size_t i = 0; i < section->lanes.size(); ++i) {
      const core::Lane& lane = *section->lanes[i];
      if (lane.lane_type != core::LaneType::Sidewalk) continue;
      // Lane i lies between b[i] on its left and b[i + 1] on its right, so offsets fall from left
      // to right. With the right edge at -3.5, a sidewalk from -3.5 to -5.5 counts as outside, and
      // a setback of 0.6 puts t at -4.1.
      const bool outside = anchor.on_right ? edge - b[i] >= -kEps : b[i + 1] - edge >= -kEps;
      const double inner = anchor.on_right ? b[i] : b[i + 1];
      const double outer = anchor.on_right ? b[i + 1] : b[i];
      const double w = std::fabs(outer - inner);
      if (!outside || !(w > kEps)) continue;
      t = inner + side * std::min(w / 2, pole_setback);
      if (lane.height.knots.empty()) {
        base = options.kerb_height;
      } else {
        // The height is read at the middle of the section, not at sc, and averaged across the
        // lane.
        const auto h = core::LaneHeight::at(lane.height, (section->from + section->to) / 2);
        base = (h.inner + h.outer) / 2;
      }
      on_sidewalk = true;
      break;
    }
    if (!on_sidewalk) {
      if (const auto structure = structure_at(map, *road, sc)) {
        t = (anchor.on_right ? b.back() : b.front()) + side * structure->half;
        base = structure->height;
      } else {
        t = edge + side * pole_setback;
      }
    }

    const auto frame = core::road_frame_at(*road, sc, map.metadata.sampling.max_segment_length);
    if (!frame) return std::nullopt;
    PolePlacement placement;
    placement.position = frame->origin + t * frame->left + base * frame->up;
    // The pole faces oncoming traffic: with the tangent along +x, forward traffic gives pi and
    // backward traffic 0.
    placement.heading = normalised_heading(std::atan2(frame->tangent.y, frame->tangent.x) +
                                           (forward ? std::numbers::pi : 0.0));
    placement.base_height = base;
    const bool collides = placed_poles.collides(placement.position);
    out = placement;
    // A clamped station ends the search even on a collision, since further steps would clamp to
    // the same end: from station 10 a step of -15 is tried at 0 and kept. After the eighth try the
    // last foot is returned whether or not it collides.
    if (std::fabs(sc - s) > kEps || !collides) break;
    s += step;
  }
  return out;
}

}  // namespace korvane::carla
