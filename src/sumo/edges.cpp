#include "sumo/edges.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <compare>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/map/lane_lines.hpp"
#include "core/map/queries.hpp"
#include "export/lane_line.hpp"
#include "export/shape_folds.hpp"
#include "sumo/curve_pieces.hpp"
#include "sumo/folded_roads.hpp"
#include "sumo/nodes.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/short_sections.hpp"
#include "sumo/winding_cuts.hpp"
#include "sumo/winding_lanes.hpp"
#include "sumo/written_lanes.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

using core::Direction;
using core::LineStyle;

double default_speed(core::RoadType type) {
  switch (type) {
    case core::RoadType::Town:
      return 13.89;
    case core::RoadType::Rural:
      return 22.22;
    case core::RoadType::Motorway:
      return 36.11;
    case core::RoadType::LowSpeed:
      return 8.33;
    case core::RoadType::Pedestrian:
      return 2.78;
  }
  return 13.89;
}

std::int32_t base_priority(const core::Road& road) {
  if (road.form == core::RoadForm::Motorway) return 14;
  if (road.form == core::RoadForm::SlipRoad) return 12;
  switch (road.road_type) {
    case core::RoadType::Town:
      return 5;
    case core::RoadType::Rural:
      return 10;
    case core::RoadType::Motorway:
      return 14;
    case core::RoadType::LowSpeed:
      return 4;
    case core::RoadType::Pedestrian:
      return 2;
  }
  return 5;
}

// One side of a lane as its traffic sees it: the boundary's number and the lane's marking.
struct SideLine {
  std::int32_t edge = 0;
  LineStyle marking = LineStyle::None;
};

// `direction` is the edge's: a sidewalk may walk with the other side's traffic.
SideLine left_side(const core::Lane& lane, Direction direction) {
  return direction == Direction::Forward ? SideLine{lane.left_edge, lane.left_marking.marking}
                                         : SideLine{lane.right_edge, lane.right_marking.marking};
}

SideLine right_side(const core::Lane& lane, Direction direction) {
  return direction == Direction::Forward ? SideLine{lane.right_edge, lane.right_marking.marking}
                                         : SideLine{lane.left_edge, lane.left_marking.marking};
}

// Whether the lane's own marking on a shared boundary forbids crossing it towards that side.
bool marking_blocks(LineStyle marking, bool towards_left, Direction direction) {
  const bool forward = direction == Direction::Forward;
  switch (marking) {
    case LineStyle::None:
    case LineStyle::Broken:
      return false;
    case LineStyle::Solid:
    case LineStyle::SolidSolid:
    case LineStyle::Curbstone:
      return true;
    case LineStyle::BrokenSolid:
      return towards_left ? forward : !forward;
    case LineStyle::SolidBroken:
      return towards_left ? !forward : forward;
  }
  return true;
}

bool blocked(const core::Lane& lane, const core::Lane* neighbour, bool towards_left,
             Direction direction) {
  if (!neighbour) return false;
  const SideLine own = towards_left ? left_side(lane, direction) : right_side(lane, direction);
  const SideLine facing =
      towards_left ? right_side(*neighbour, direction) : left_side(*neighbour, direction);
  if (own.edge != facing.edge) return true;
  return marking_blocks(own.marking, towards_left, direction);
}

// The lane's centre line as the map has it, stepping where the plan view turns.
support::Result<core::Polyline3, SumoError> lane_shape(const core::Lane& lane, double step) {
  KORVANE_TRY_ASSIGN(core::LaneLines lines, core::lane_centerline(lane, step));
  KORVANE_TRY_ASSIGN(core::Polyline3 shape, core::Curve::to_polyline(lines.centre, step));
  return shape;
}

// The line written for a lane or an edge: never running back where the plan view turns
// (export/lane_line.hpp), nor folding where a lane curls round behind a tight joint
// (export/shape_folds.hpp). A line the rules would leave without a length stays as it was.
// `written_off`, where given, takes the plan metres both rules took off.
core::Polyline3 written_line(core::Polyline3 shape, double* written_off = nullptr) {
  const std::vector<core::Point3> joined = exports::lane_line(shape.points);
  std::vector<core::Point3> line = exports::unfolded_line(joined);
  if (line.size() < 2) return shape;
  if (written_off != nullptr) {
    // Neither rule changes a line without a step back or a fold.
    *written_off = line.size() == shape.points.size() && line == shape.points
                       ? 0.0
                       : std::fmax(plan_length(shape) - plan_length(core::Polyline3{line}), 0.0);
  }
  shape.points = std::move(line);
  return shape;
}

// The road's samples, taken once per road and only when a lane's width needs them.
class RoadSamples {
 public:
  RoadSamples(const core::Map& map, const core::RoadId& road) : map_(map), road_(road) {}

  support::Result<std::span<const core::CurveSample>, SumoError> get() {
    if (!samples_) {
      KORVANE_TRY_ASSIGN(std::vector<core::CurveSample> samples, core::road_samples(map_, road_));
      samples_ = std::move(samples);
    }
    return std::span<const core::CurveSample>(*samples_);
  }

 private:
  const core::Map& map_;
  const core::RoadId& road_;
  std::optional<std::vector<core::CurveSample>> samples_;
};

bool constant_width(const core::Lane& lane) {
  const auto& knots = lane.width.knots;
  return std::all_of(knots.begin(), knots.end(), [&](const core::WidthKnot& knot) {
    return std::abs(knot.width - knots.front().width) < 1e-12;
  });
}

// netconvert refuses a lane of no width, and one written narrower than its millimetres shows
// as "0.000": a lane narrower than a centimetre (a read file's lane of no width, held at a
// tenth of a millimetre) is written a centimetre wide.
constexpr double kLeastLaneWidth = 0.01;

support::Result<double, SumoError> lane_width(const core::Lane& lane, RoadSamples& samples) {
  const auto [s0, s1] = lane.station_range;
  if (constant_width(lane) || s1 - s0 <= 0) {
    return std::fmax(core::WidthProfile::width_at(lane.width, s0), kLeastLaneWidth);
  }
  KORVANE_TRY_ASSIGN(const std::span<const core::CurveSample> road, samples.get());
  return std::fmax(mean_lane_width(lane, road), kLeastLaneWidth);
}

// The edge's priority: its road's base, one more when a lane it writes (its own or one merged
// into it) is a right-of-way rule's priority lane, one less when one yields.
std::int32_t edge_priority(const SumoNetwork& network, const core::Road& road,
                           const SumoEdge& edge) {
  bool priority = false, yielding = false;
  const auto count = [&](const core::LaneId& lane) {
    priority = priority || network.priority_lanes.contains(lane);
    yielding = yielding || network.yielding_lanes.contains(lane);
  };
  for (const SumoLane& lane : edge.lanes) {
    count(lane.lane);
    for (const core::LaneId& merged : lane.merged) count(merged);
  }
  return base_priority(road) + (priority ? 1 : 0) - (yielding ? 1 : 0);
}

struct SectionEnds {
  std::string start;
  std::string end;
};

// The ends of the edges of written section k: the road's start for the first written section
// (short sections before it are merged into it), else where k starts; the road's end for the
// last, else where the next written section starts (short ones between are merged into k).
support::Result<SectionEnds, SumoError> section_ends(SumoNetwork& network, const core::Road& road,
                                                     const std::vector<std::uint64_t>& written,
                                                     std::size_t w,
                                                     const JunctionParts& parts) {
  SectionEnds ends;
  if (w == 0) {
    ends.start = road_end_node(network, road, core::End::Start, &parts);
  } else {
    KORVANE_TRY_ASSIGN(ends.start, section_node(network, road, written[w]));
  }
  if (w + 1 == written.size()) {
    ends.end = road_end_node(network, road, core::End::End, &parts);
  } else {
    KORVANE_TRY_ASSIGN(ends.end, section_node(network, road, written[w + 1]));
  }
  return ends;
}

std::vector<core::LaneId> lane_ids(const std::vector<const core::Lane*>& group) {
  std::vector<core::LaneId> out;
  out.reserve(group.size());
  for (const core::Lane* lane : group) out.push_back(lane->id);
  return out;
}

// The edge of one group, appended to the network's edges with its lanes' slots: its position
// there. Nothing is added when the geometry kernel cannot make it.
support::Result<std::uint64_t, SumoError> add_edge(SumoNetwork& network, const core::Road& road,
                                          std::uint64_t k, Direction direction,
                                          const std::vector<const core::Lane*>& group,
                                          const SectionEnds& ends, RoadSamples& samples) {
  if (group.empty()) return support::fail(SumoError::unbuilt("an edge with no lanes"));
  const core::Handedness handedness = network.map.metadata.handedness;
  const std::uint64_t position = network.edges.size();

  SumoEdge edge;
  edge.lanes.reserve(group.size());
  for (std::size_t i = 0; i < group.size(); ++i) {
    const core::Lane& lane = *group[i];
    SumoLane out;
    KORVANE_TRY_ASSIGN(out.shape, lane_shape(lane, network.sampling_step));
    // A sidewalk on the edge of the other direction is walked the way that edge runs.
    if (lane.direction != direction) std::reverse(out.shape.points.begin(), out.shape.points.end());
    KORVANE_TRY_ASSIGN(out.width, lane_width(lane, samples));
    if (const auto rule = network.lane_speeds.find(lane.id); rule != network.lane_speeds.end()) {
      out.speed = rule->second.limit;
    } else if (lane.speed_limit) {
      out.speed = lane.speed_limit->value;
    }
    out.permission = lane_permission(lane.lane_type);
    const ChangeBlocks blocks = change_blocks(group, i, handedness, direction);
    out.block_change_left = blocks.left;
    out.block_change_right = blocks.right;
    out.lane = lane.id;
    edge.lanes.push_back(std::move(out));
  }

  KORVANE_TRY_ASSIGN(edge.shape, edge_shape(edge.lanes, handedness));
  for (SumoLane& lane : edge.lanes) {
    lane.shape = written_line(std::move(lane.shape), &lane.written_off);
  }
  edge.id = sumo_road_name(network.names, road.id) + edge_suffix(road.sections.size(), k, direction);
  const bool forward = direction == Direction::Forward;
  edge.from = forward ? ends.start : ends.end;
  edge.to = forward ? ends.end : ends.start;
  // An empty name is no name: SUMO refuses an empty name attribute.
  if (road.name && !road.name->empty()) edge.name = road.name;
  edge.road = road.id;
  edge.section = k;
  edge.speed = road.speed_limit ? road.speed_limit->value : default_speed(road.road_type);
  edge.priority = edge_priority(network, road, edge);
  edge.direction = direction;
  KORVANE_TRY(check_pieces(edge, network.curve_lateral_acceleration));
  for (std::size_t i = 0; i < group.size(); ++i) {
    network.lane_slots.insert_or_assign(group[i]->id, LaneSlot{position, i});
  }
  network.edges.push_back(std::move(edge));
  return position;
}

// Whether the road's reference line winds round onto itself (winding_parts): its lanes'
// lines, once their folds are left out, may not.
bool road_winds(const core::Road& road, const SumoNetwork& network) {
  const auto line = core::Curve::to_polyline(road.reference_line, network.sampling_step);
  return line && winding_parts(*line) > 1;
}

// The position of the edge add_edge made, or none where the geometry kernel could not make it:
// that edge is left out and noted. Any other error ends the build. An edge the kernel cannot
// make with lanes whose lines fold round onto themselves is made without them, its folding
// lanes given up from its sides (winding_lanes.hpp), and those noted.
support::Result<std::optional<std::uint64_t>, SumoError> add_edge_or_note(
    SumoNetwork& network, const core::Road& road, std::uint64_t k, Direction direction,
    std::vector<const core::Lane*> group,
    const support::Result<SectionEnds, SumoError>& ends, RoadSamples& samples) {
  std::vector<const core::Lane*> folded;
  const auto note_folded = [&](std::string edge) {
    if (folded.empty()) return;
    network.edge_notes.push_back(EdgeNote{EdgeNote::Kind::Folded, road.id, k,
                                          road.sections[k].station, section_end(road, k),
                                          lane_ids(folded), std::move(edge), {}});
  };
  for (;;) {
    if (group.empty()) {
      note_folded(std::string());
      return std::optional<std::uint64_t>();
    }
    auto added = ends ? add_edge(network, road, k, direction, group, *ends, samples)
                      : support::Result<std::uint64_t, SumoError>(support::fail(ends.error()));
    if (added) {
      // On an edge that winds, a lane whose line folds no longer runs beside it once its folds
      // are left out, and where the edge is cut into parts its pieces turn back.
      const bool winds = edge_parts(network.edges[*added]) > 1 || road_winds(road, network);
      const std::optional<std::size_t> end =
          winds ? folded_end(network.map, group, network.sampling_step) : std::nullopt;
      if (!end) {
        note_folded(network.edges[*added].id);
        return std::optional<std::uint64_t>(*added);
      }
      for (const core::Lane* lane : group) network.lane_slots.erase(lane->id);
      network.edges.pop_back();
      folded.push_back(group[*end]);
      group.erase(group.begin() + static_cast<std::ptrdiff_t>(*end));
      continue;
    }
    const SumoError& error = added.error();
    if (error.kind != SumoError::Kind::Shared ||
        error.shared.kind != exports::ExportError::Kind::Geometry) {
      return support::fail(error);
    }
    if (ends) {
      if (const auto end = folded_end(network.map, group, network.sampling_step)) {
        folded.push_back(group[*end]);
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(*end));
        continue;
      }
    }
    group.insert(group.end(), folded.begin(), folded.end());
    network.edge_notes.push_back(EdgeNote{EdgeNote::Kind::LeftOut, road.id, k,
                                          road.sections[k].station, section_end(road, k),
                                          lane_ids(group), {}, error});
    return std::optional<std::uint64_t>();
  }
}

// The point of the lane's centre line where it starts, if it has one.
std::optional<core::Point3> lane_start(const core::Lane& lane, double step) {
  auto lines = core::lane_centerline(lane, step);
  if (!lines) return std::nullopt;
  const core::Point3 start = core::Curve::start(lines->centre);
  if (!core::is_finite(start)) return std::nullopt;
  return start;
}

// The lanes of short section k written as lanes of the edge of their direction that carries it
// (at position `edge`, or none): each as the lane of that edge whose shape ends (or starts)
// nearest its start, the edge's priority then counting them as its own.
void merge_short_section(SumoNetwork& network, const core::Road& road, std::uint64_t k,
                         const std::vector<const core::Lane*>& group,
                         std::optional<std::uint64_t> edge) {
  EdgeNote note{EdgeNote::Kind::NoCarrier, road.id, k, road.sections[k].station,
                section_end(road, k), lane_ids(group), {}, {}};
  if (edge) {
    SumoEdge& carrier = network.edges[*edge];
    note.kind = EdgeNote::Kind::Merged;
    note.edge = carrier.id;
    for (const core::Lane* lane : group) {
      const std::optional<core::Point3> start = lane_start(*lane, network.sampling_step);
      std::uint64_t nearest = 0;
      double best = std::numeric_limits<double>::infinity();
      for (std::uint64_t l = 0; start && l < carrier.lanes.size(); ++l) {
        const auto& points = carrier.lanes[l].shape.points;
        for (const core::Point3& end : {points.front(), points.back()}) {
          const double d = core::distance(*start, end);
          if (d < best) {
            best = d;
            nearest = l;
          }
        }
      }
      carrier.lanes[nearest].merged.push_back(lane->id);
      network.lane_slots.insert_or_assign(lane->id, LaneSlot{*edge, nearest});
    }
    carrier.priority = edge_priority(network, road, carrier);
  }
  network.edge_notes.push_back(std::move(note));
}

// A section's nodes are made before its edges: where none of them could be made, a node may
// be left that no edge ends at, which the files would carry to no purpose.
void drop_unused_nodes(SumoNetwork& network) {
  std::unordered_set<std::string_view> ends;
  for (const SumoEdge& edge : network.edges) {
    ends.insert(edge.from);
    ends.insert(edge.to);
  }
  std::erase_if(network.nodes, [&](const auto& node) { return !ends.contains(node.first); });
}

}  // namespace

std::vector<const core::Lane*> lane_group(const core::Map& map, const core::Road& road,
                                          std::uint64_t section, Direction direction) {
  std::vector<const core::Lane*> group;
  const std::vector<const core::Lane*> lanes = core::section_lanes(map, road.id, section);
  for (const core::Lane* lane : lanes) {
    if (written_lane_type(lane->lane_type) &&
        edge_direction(*lane, lanes, map.metadata.handedness) == direction) {
      group.push_back(lane);
    }
  }
  const double m = direction == Direction::Forward ? 1.0 : -1.0;
  const auto key = [m](const core::Lane* lane) {
    return (lane->left_offset + lane->right_offset) / 2 * m;
  };
  std::sort(group.begin(), group.end(), [&](const core::Lane* a, const core::Lane* b) {
    const std::strong_ordering order = std::strong_order(key(a), key(b));
    return order != 0 ? order < 0 : a->index < b->index;
  });
  if (map.metadata.handedness == core::Handedness::LeftHand) {
    std::reverse(group.begin(), group.end());
  }
  return group;
}

double mean_lane_width(const core::Lane& lane, std::span<const core::CurveSample> road_samples) {
  const auto [s0, s1] = lane.station_range;
  std::vector<double> stations;
  for (const core::CurveSample& sample : road_samples) {
    if (sample.station >= s0 - 1e-9 && sample.station <= s1 + 1e-9) {
      stations.push_back(sample.station);
    }
  }
  if (stations.size() < 2) return core::WidthProfile::width_at(lane.width, (s0 + s1) / 2);
  double sum = 0;
  for (std::size_t j = 0; j + 1 < stations.size(); ++j) {
    const double a = stations[j], b = stations[j + 1];
    sum += (core::WidthProfile::width_at(lane.width, a) +
            core::WidthProfile::width_at(lane.width, b)) /
           2 * (b - a);
  }
  return sum / (stations.back() - stations.front());
}

ChangeBlocks change_blocks(std::span<const core::Lane* const> group, std::size_t i,
                           core::Handedness handedness, Direction direction) {
  const core::Lane* higher = i + 1 < group.size() ? group[i + 1] : nullptr;
  const core::Lane* lower = i > 0 ? group[i - 1] : nullptr;
  const bool right_hand = handedness == core::Handedness::RightHand;
  const core::Lane* left = right_hand ? higher : lower;
  const core::Lane* right = right_hand ? lower : higher;
  return ChangeBlocks{blocked(*group[i], left, true, direction),
                      blocked(*group[i], right, false, direction)};
}

support::Result<core::Polyline3, SumoError> edge_shape(const std::vector<SumoLane>& lanes,
                                                       core::Handedness handedness) {
  const bool right_hand = handedness == core::Handedness::RightHand;
  const core::Polyline3& rightmost = right_hand ? lanes.front().shape : lanes.back().shape;
  const core::Polyline3& leftmost = right_hand ? lanes.back().shape : lanes.front().shape;
  const core::Polyline3 first = written_line(lanes.front().shape);
  if (rightmost.points.size() != leftmost.points.size()) return first;
  core::Polyline3 shape;
  shape.points.reserve(rightmost.points.size());
  for (std::size_t j = 0; j < rightmost.points.size(); ++j) {
    const core::Point3& r = rightmost.points[j];
    const core::Point3 mid = r + (leftmost.points[j] - r) * 0.5;
    if (!core::is_finite(mid)) return support::fail(core::GeometryError::non_finite_coordinate());
    if (!shape.points.empty() && core::distance(shape.points.back(), mid) < core::kPointEpsilon) {
      continue;
    }
    shape.points.push_back(mid);
  }
  // Lanes that meet in the middle, as two mirrored sidewalks may: lane 0's line.
  if (shape.points.size() < 2) return first;
  return written_line(std::move(shape));
}

support::Result<void, SumoError> build_edges(SumoNetwork& network) {
  const core::Map& map = network.map;
  network.junction_parts = junction_parts(map, network.names, network.sampling_step);
  const JunctionParts& parts = network.junction_parts;
  for (const core::Road& road : map.roads) {
    if (road.junction || road.sections.empty()) continue;
    if (folded_road(map, road) || network.inner_roads.contains(road.id)) {
      network.folded_roads.emplace(road.id, std::string());
      continue;
    }
    RoadSamples samples(map, road.id);
    const std::vector<std::uint64_t> written = written_sections(road);
    // Each written section's edges by direction (forward, backward), where made.
    std::vector<std::array<std::optional<std::uint64_t>, 2>> made(road.sections.size());
    for (std::size_t w = 0; w < written.size(); ++w) {
      const std::uint64_t k = written[w];
      std::vector<const core::Lane*> forward = lane_group(map, road, k, Direction::Forward);
      std::vector<const core::Lane*> backward = lane_group(map, road, k, Direction::Backward);
      if (forward.empty() && backward.empty()) continue;
      const auto ends = section_ends(network, road, written, w, parts);
      if (!forward.empty()) {
        KORVANE_TRY_ASSIGN(made[k][0], add_edge_or_note(network, road, k, Direction::Forward,
                                                        forward, ends, samples));
      }
      if (!backward.empty()) {
        KORVANE_TRY_ASSIGN(made[k][1], add_edge_or_note(network, road, k, Direction::Backward,
                                                        backward, ends, samples));
      }
    }
    for (std::uint64_t k = 0; k < road.sections.size(); ++k) {
      const std::vector<std::uint64_t> carriers = carrier_sections(written, k);
      if (carriers.empty()) continue;
      for (const Direction direction : {Direction::Forward, Direction::Backward}) {
        const std::vector<const core::Lane*> group = lane_group(map, road, k, direction);
        if (group.empty()) continue;
        std::optional<std::uint64_t> edge;
        for (const std::uint64_t carrier : carriers) {
          edge = made[carrier][direction == Direction::Forward ? 0 : 1];
          if (edge) break;
        }
        merge_short_section(network, road, k, group, edge);
      }
    }
  }
  drop_unused_nodes(network);
  return {};
}

}  // namespace korvane::sumo
