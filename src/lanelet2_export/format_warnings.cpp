#include "lanelet2_export/format_warnings.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/keywords/lane_words.hpp"
#include "core/map/lane_lines.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::lanelet2_export {

namespace {

constexpr double kGapTolerance = 1e-6;  // metres

// The word of a lane type the export does not write; nothing for one it writes.
std::optional<std::string_view> unwritten_word(core::LaneType type) {
  switch (type) {
    case core::LaneType::Driving:
    case core::LaneType::Sidewalk:
    case core::LaneType::Biking: return std::nullopt;
    case core::LaneType::Shoulder:
    case core::LaneType::Border:
    case core::LaneType::Parking:
    case core::LaneType::Restricted:
    case core::LaneType::None: break;
  }
  return core::lane_type_word(type);
}

void append_surroundings(const core::Map& map, std::vector<std::string>& out) {
  if (!map.tin_surfaces.empty() || !map.land_covers.empty()) {
    out.push_back(support::format(
        "Lanelet2 has no terrain and no land cover, so the map's {} TIN surfaces and {} land "
        "covers are not written",
        map.tin_surfaces.size(), map.land_covers.size()));
  }
  if (!map.buildings.empty()) {
    out.push_back(support::format(
        "Lanelet2 describes the road and what governs it, not what stands beside it, so the "
        "map's {} buildings ({} parts) are not written",
        map.buildings.size(), map.building_parts.size()));
  }
  if (!map.structures.empty()) {
    out.push_back(support::format(
        "Lanelet2 has no tag for a bridge or a tunnel, so the map's {} structures survive only "
        "as the heights of the lanelets they carry, and their decks, piers and portals are not "
        "written",
        map.structures.size()));
  }
}

// False when a lane falls outside the square: the warning list ends there.
bool append_mgrs_square(const core::Map& map, std::vector<std::string>& out) {
  auto frame = lanelet2_frame(map.metadata);
  if (!frame) {
    out.push_back(frame.error().message());
    return true;
  }
  for (const core::Lane& lane : map.lanes) {
    for (const core::Curve* curve : {&lane.left_boundary, &lane.right_boundary}) {
      for (const core::Point3& point : {core::Curve::start(*curve), core::Curve::end(*curve)}) {
        if (auto local = to_lanelet2_frame(*frame, point); !local) {
          out.push_back(support::format("lane {}: {}", lane.id, local.error().message()));
          return false;
        }
      }
    }
  }
  return true;
}

void append_lane_types(const core::Map& map, std::vector<std::string>& out) {
  // Alphabetical by word.
  constexpr std::array<std::string_view, 5> kWords = {"border", "none", "parking", "restricted",
                                                      "shoulder"};
  std::array<std::size_t, kWords.size()> counts{};
  for (const core::Lane& lane : map.lanes) {
    if (const auto word = unwritten_word(lane.lane_type)) {
      for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (kWords[i] == *word) ++counts[i];
      }
    }
  }
  std::string items;
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    if (counts[i] == 0) continue;
    if (!items.empty()) items += ", ";
    items += support::format("{} {}", counts[i], kWords[i]);
  }
  if (items.empty()) return;
  out.push_back(support::format(
      "a lanelet is a lane traffic or pedestrians move along, so the map's {} lanes are not "
      "written; the road surface they occupy is not in the map",
      items));
}

// A lane's two boundary points at one of its ends, told in the road's stations (a backward
// lane's travel starts at the road's end).
std::pair<core::Point3, core::Point3> boundary_ends(const core::LaneLines& lines,
                                                    const core::Lane& lane, core::End end) {
  const bool travel_start = (lane.direction == core::Direction::Forward) == (end == core::End::Start);
  const auto at = [&](const core::Curve& curve) {
    return travel_start ? core::Curve::start(curve) : core::Curve::end(curve);
  };
  return {at(lines.left), at(lines.right)};
}

// How far apart the ends a connection joins lie: the boundaries of the two lanes at the ends it
// names, paired the way that fits best (a lane may be entered or left against its direction,
// as pedestrians walk a sidewalk), the farther pair counting.
double end_gap(const core::LaneLines& a, const core::Lane& from, core::End from_end,
               const core::LaneLines& b, const core::Lane& to, core::End to_end) {
  const auto [a_left, a_right] = boundary_ends(a, from, from_end);
  const auto [b_left, b_right] = boundary_ends(b, to, to_end);
  const double same = std::fmax(core::distance(a_left, b_left), core::distance(a_right, b_right));
  const double crossed =
      std::fmax(core::distance(a_left, b_right), core::distance(a_right, b_left));
  return std::fmin(same, crossed);
}

void append_connection_gaps(const core::Map& map, std::vector<std::string>& out) {
  const double step = map.metadata.sampling.max_segment_length;
  // Each lane's lines in travel order, made once; nothing for a lane whose lines fail.
  std::unordered_map<core::LaneId, std::optional<core::LaneLines>> lines_by_lane;
  const auto lines_of = [&](const core::Lane& lane) -> const std::optional<core::LaneLines>& {
    auto [it, inserted] = lines_by_lane.try_emplace(lane.id);
    if (inserted) {
      if (auto lines = core::lane_centerline(lane, step)) it->second = std::move(lines).value();
    }
    return it->second;
  };
  for (const core::LaneConnection& connection : map.connections) {
    const core::Lane* from = map.lanes.get(connection.from.lane);
    const core::Lane* to = map.lanes.get(connection.to.lane);
    if (from == nullptr || to == nullptr) continue;
    const std::optional<core::LaneLines>& a = lines_of(*from);
    const std::optional<core::LaneLines>& b = lines_of(*to);
    if (!a || !b) continue;
    const double gap = end_gap(*a, *from, connection.from.end, *b, *to, connection.to.end);
    if (gap > kGapTolerance) {
      out.push_back(support::format(
          "connection {} joins boundaries that are {:.9} m apart; Lanelet2 expresses continuity "
          "through shared points, so the lanelets will not be continuous",
          connection.id, gap));
    }
  }
}

}  // namespace

std::vector<std::string> lanelet2_format_warnings(const core::Map& map) {
  std::vector<std::string> out;
  append_surroundings(map, out);
  if (map.metadata.projection == core::Projection::Mgrs && !append_mgrs_square(map, out)) {
    return out;
  }
  append_lane_types(map, out);
  append_connection_gaps(map, out);
  return out;
}

}  // namespace korvane::lanelet2_export
