/*
 * Lays out lots along both sides of the roads outside junctions. For a road it works out how many
 * lots fit and where the centred run starts, then takes two stations per lot. `corners_at` turns a
 * station into a front corner on either side, using the lane widths and the road's frame, and
 * `lot_between` joins two such corners into a lot.
 */
#include "buildings/lots.hpp"

#include <cmath>

#include "core/geometry/frames.hpp"
#include "core/map/road_frame.hpp"

namespace korvane::buildings {

namespace {

// One front corner of a lot on each side at a station.
struct Corners {
  core::Point3 left;
  core::Point3 right;
};

std::optional<Corners> corners_at(const core::Map& map, const core::Road& road,
                                  const core::RoadFrameLocator& frames, double s,
                                  double setback) {
  const std::optional<RoadEdges> edges = road_edges_at(map, road, s);
  if (!edges) return std::nullopt;
  auto frame = frames.frame_at(s);
  if (!frame) return std::nullopt;
  // Offsets are positive to the left, so the setback is added on the left and subtracted on the
  // right: edges 3.5 and -3.5 with setback 2 give 5.5 and -5.5.
  return Corners{frame->origin + (edges->left + setback) * frame->left,
                 frame->origin + (edges->right - setback) * frame->left};
}

// The lot from `origin` to `other` along the frontage; nothing when they meet in plan.
std::optional<BuildingLot> lot_between(const core::Road& road, std::uint64_t number,
                                       double station, const core::Point3& origin,
                                       const core::Point3& other, double depth,
                                       core::Side side) {
  const double dx = other.x - origin.x;
  const double dy = other.y - origin.y;
  // Measured in plan, so slope does not count; on a curve this chord can differ from the requested
  // lot width.
  const double width = std::hypot(dx, dy);
  // Written as a negation so that NaN is refused too, before the division.
  if (!(width > 1e-9)) return std::nullopt;
  const core::PlanPoint u{dx / width, dy / width};
  return BuildingLot{road.id,
                     number,
                     station,
                     core::Point3{origin.x, origin.y, (origin.z + other.z) / 2},
                     u,
                     core::PlanPoint{u.y, -u.x},
                     width,
                     depth,
                     side};
}

}  // namespace

std::optional<RoadEdges> road_edges_at(const core::Map& map, const core::Road& road, double s) {
  std::optional<std::size_t> section;
  for (std::size_t k = 0; k < road.sections.size(); ++k) {
    // The last match wins, which relies on sections being in station order. The tolerance lets a
    // station rounded just below a boundary use the section that starts there.
    if (road.sections[k].station <= s + 1e-9) section = k;
  }
  if (!section) return std::nullopt;
  double left = 0;
  double right = 0;
  for (const core::LaneId& id : road.lanes) {
    const core::Lane* lane = map.lanes.get(id);
    if (lane == nullptr || lane->section != *section) continue;
    const double width = core::WidthProfile::width_at(lane->width, s);
    (lane->side == core::Side::Left ? left : right) += width;
  }
  // Lane offset 0.5 with 3.5 of lanes on the left and 7 on the right gives edges 4 and -6.5.
  const double offset = core::Poly3Profile::value_at(road.lane_offset, s);
  return RoadEdges{offset + left, offset - right};
}

std::vector<BuildingLot> lay_out_lots(const core::Map& map, const LotAttributes& attributes) {
  std::vector<BuildingLot> lots;
  const double width = attributes.lot_width;
  const double depth = attributes.lot_depth;
  const double pitch = width + attributes.lot_gap;
  const double clearance = attributes.corner_clearance;
  // The negated tests also refuse NaN. A negative gap is accepted as long as the pitch stays
  // positive, which the division below needs.
  if (!(depth > 0) || !(width > 0) || !(pitch > 0)) return lots;
  std::vector<BuildingLot> right_side;
  for (const core::Road& road : map.roads) {
    if (road.junction) continue;
    const double length = core::Curve::length(road.reference_line);
    if (!std::isfinite(length)) continue;
    const double usable = length - 2 * clearance;
    if (!(usable >= width)) continue;
    // n lots take n * pitch - gap. Length 100, clearance 10, width 15 and gap 5 leave 80 usable:
    // 85 / 20 gives 4 lots taking 75, so the run starts at 12.5 and ends at 87.5.
    const double count = std::fmax(std::floor((attributes.lot_gap + usable) / pitch), 0.0);
    const double start = clearance + (usable - (count * pitch - attributes.lot_gap)) / 2;
    right_side.clear();
    const core::RoadFrameLocator frames(road, map.metadata.sampling.max_segment_length);
    // Both sides share their stations, so each pair of frames is found once.
    for (std::uint64_t i = 0; static_cast<double>(i) < count; ++i) {
      const double s0 = start + static_cast<double>(i) * pitch;
      const double s1 = s0 + width;
      const auto p0 = corners_at(map, road, frames, s0, attributes.setback);
      // A station without corners costs both sides this lot, but the numbering moves on.
      if (!p0) continue;
      const auto p1 = corners_at(map, road, frames, s1, attributes.setback);
      if (!p1) continue;
      const double station = (s0 + s1) / 2;
      // The left side swaps the corners so that v points away from the road. For a road along +x,
      // u is (-1, 0) and v is (0, 1); on the right they are (1, 0) and (0, -1).
      if (auto lot = lot_between(road, i, station, p1->left, p0->left, depth, core::Side::Left)) {
        lots.push_back(std::move(*lot));
      }
      if (auto lot =
              lot_between(road, i, station, p0->right, p1->right, depth, core::Side::Right)) {
        right_side.push_back(std::move(*lot));
      }
    }
    // Right-hand lots wait in their own buffer so that they follow the road's whole left run.
    lots.insert(lots.end(), std::make_move_iterator(right_side.begin()),
                std::make_move_iterator(right_side.end()));
  }
  return lots;
}

}  // namespace korvane::buildings
