/*
 * Decides which lanes a signal or object governs, computes where it stands and puts it on the map.
 * Positions come from a frame on the road at a station, with offsets along the frame's left and
 * up. `place_furniture` builds a point or a line that way and passes it to
 * `insert_furniture_object`, which picks the id, records the trace and inserts. The approach
 * queries walk the lane connections backwards out of a junction, over an index built on first use
 * and kept in the context, so all connections must be on the map before the first query.
 */
#include "opendrive/read/furniture/placement.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <variant>

#include "core/geometry/frames.hpp"
#include "core/keywords/object_words.hpp"
#include "core/map/queries.hpp"
#include "core/map/road_frame.hpp"
#include "opendrive/read/furniture/object_ids.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// A station short of a section's start by no more than this counts as in that section, so that
// rounding does not put it in the one before.
constexpr double kSectionTolerance = 1e-9;
// Two points closer than this count as one, as a line between them has no usable direction.
constexpr double kShortestEdge = 1e-9;

// The signed number that a validity range is compared with: ordinal 2 is 2 on the left side and -2
// on the right.
std::int64_t lane_number(const core::Lane& lane) {
  const auto ordinal = static_cast<std::int64_t>(lane.ordinal);
  return lane.side == core::Side::Left ? ordinal : -ordinal;
}

bool finite(const core::Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Empty for a road outside any junction and equally for a lane or road that is not on the map, so
// the callers treat a missing lane as lying outside.
std::optional<core::JunctionId> lane_junction(const core::Map& map, const core::LaneId& id) {
  const core::Lane* lane = map.lanes.get(id);
  if (lane == nullptr) return std::nullopt;
  const core::Road* road = map.roads.get(lane->road);
  return road != nullptr ? road->junction : std::nullopt;
}

// Turns the connections round, from each lane to the lanes leading into it. The index is set even
// when there are no connections, so it is not built again; connections added later do not appear
// in it.
void build_lane_predecessors(ReadContext& context) {
  auto& index = context.lane_predecessors.emplace();
  for (const core::LaneConnection& connection : context.map.connections) {
    index[connection.to.lane].push_back(connection.from.lane);
  }
}

// A frame made from the reference line's point and tangent alone, taking nothing else from the
// road.
support::Result<core::Frame, core::GeometryError> reference_frame_at(const core::Road& road,
                                                                     double s, double step) {
  KORVANE_TRY_ASSIGN(const core::CurveSample sample,
                     core::Curve::sample_at(road.reference_line, s, step));
  return core::frame_from_tangent(sample.point, sample.tangent);
}

}  // namespace

std::string_view kind_word(const core::ObjectKind& kind) {
  return core::object_kind_words(kind).spoken;
}

std::vector<core::LaneId> governed_lanes(ReadContext& context, const core::RoadId& road_id,
                                         double s, const std::vector<LaneValidity>& validity,
                                         std::optional<Facing> orientation) {
  std::vector<core::LaneId> out;
  const core::Road* road = context.map.roads.get(road_id);
  if (road == nullptr) return out;
  std::optional<std::uint64_t> section;
  // Keeps the last section that starts at or before `s`, which relies on the sections being in
  // ascending order. With starts 0, 30 and 70, `s` = 45 gives section 1; an `s` before the first
  // start gives none, and so no lanes.
  for (std::uint64_t i = 0; i < road->sections.size(); ++i) {
    if (road->sections[i].station <= s + kSectionTolerance) section = i;
  }
  if (!section) return out;
  const std::vector<const core::Lane*> lanes = core::section_lanes(context.map, road_id, *section);
  // Lanes named by a validity are taken whichever way they run; the orientation counts only when
  // there is no validity. The result may be empty if the ranges match no lane of this section.
  if (!validity.empty()) {
    for (const core::Lane* lane : lanes) {
      const std::int64_t n = lane_number(*lane);
      // A range may be written either way round: -1 to -3 and -3 to -1 both name lanes -1, -2 and
      // -3.
      const bool named = std::any_of(validity.begin(), validity.end(), [&](const LaneValidity& v) {
        return std::min(v.from_lane, v.to_lane) <= n && n <= std::max(v.from_lane, v.to_lane);
      });
      if (named && std::find(out.begin(), out.end(), lane->id) == out.end()) {
        out.push_back(lane->id);
      }
    }
    return out;
  }
  context.warnings.note(
      "{n} {signal or object names|signals or objects name} no lanes, and {is|are} read as "
      "governing every lane of {its|their} section that runs the way {it faces|they face}");
  for (const core::Lane* lane : lanes) {
    // Without an orientation, or with `None`, both directions are kept. `Plus` keeps forward
    // lanes, and the remaining facing keeps those that are not forward.
    const bool kept = !orientation || *orientation == Facing::None ||
                      (*orientation == Facing::Plus) ==
                          (lane->direction == core::Direction::Forward);
    if (kept) out.push_back(lane->id);
  }
  return out;
}

support::Result<std::optional<core::ObjectId>, core::GeometryError> place_furniture(
    ReadContext& context, const core::RoadId& road_id, const core::ObjectKind& kind,
    const FurniturePlacement& placement, std::vector<core::LaneId> lanes,
    const std::optional<std::string>& name, std::string_view document_id) {
  const core::Road* road = context.map.roads.get(road_id);
  KORVANE_ASSERT(road != nullptr, "roads are read first");
  KORVANE_TRY_ASSIGN(const core::Frame frame,
                     core::road_frame_at(*road, placement.s,
                                         context.map.metadata.sampling.max_segment_length));
  // Raised along the frame's own up direction, which need not be the map's vertical.
  const core::Point3 raised = frame.origin + frame.up * placement.z_offset;
  core::ObjectGeometry geometry;
  // A positive width gives a line across the road centred on `t`, its left end first: `t` = -5 and
  // width 4 run from -3 to -7. A missing, zero or negative width gives a point.
  if (placement.width && *placement.width > 0) {
    const double h = *placement.width * 0.5;
    KORVANE_TRY_ASSIGN(core::Curve line,
                       two_point_polyline(raised + frame.left * (placement.t + h),
                                          raised + frame.left * (placement.t - h)));
    geometry = core::LineGeometry{std::move(line)};
  } else {
    geometry = core::PointGeometry{raised + frame.left * placement.t};
  }
  // Checked only after the geometry is made, so a geometry error is returned even for an object
  // that governs no lane.
  if (lanes.empty()) {
    // "{n}" and "{one|many}" are the warning's own placeholders, so the kind word is put in
    // by hand.
    context.warnings.note("{n} " + std::string(kind_word(kind)) +
                          "{ governs|s govern} no lane of the road {it is|they are} on, and "
                          "{is|are} not read");
    return std::optional<core::ObjectId>();
  }
  return std::optional(insert_furniture_object(context, kind, std::move(geometry),
                                               std::move(lanes), name, document_id));
}

core::ObjectId insert_furniture_object(ReadContext& context, core::ObjectKind kind,
                                       core::ObjectGeometry geometry,
                                       std::vector<core::LaneId> lanes,
                                       const std::optional<std::string>& name,
                                       std::string_view document_id) {
  // The id is not on the map yet, so the insertion below cannot meet an object already there and
  // be ignored.
  const core::ObjectId id =
      unique_object_id(context.map, context.object_id_suffixes, name, document_id);
  // `kind` must be examined before it is moved into the map below.
  const bool signal = std::holds_alternative<core::TrafficLightObject>(kind) ||
                      std::holds_alternative<core::TrafficSignObject>(kind);
  context.trace.link(id, support::format("{}:{}", signal ? "signal" : "object", document_id),
                     trace::LinkRel::Exact);
  insert_read_object(context.map, id, std::move(kind), std::move(lanes), std::move(geometry));
  return id;
}

support::Result<std::vector<CornerPoint>, core::GeometryError> outline_points(
    const ReadContext& context, const core::Road& road, const OutlineFrame& object,
    const std::vector<OutlineCorner>& corners) {
  const double step = context.map.metadata.sampling.max_segment_length;
  // One frame at the object's station serves all local corners; road corners each get their own
  // below.
  KORVANE_TRY_ASSIGN(const core::Frame frame, reference_frame_at(road, object.s, step));
  const double cos_h = std::cos(object.hdg);
  const double sin_h = std::sin(object.hdg);
  std::vector<CornerPoint> out;
  out.reserve(corners.size());
  for (const OutlineCorner& corner : corners) {
    if (corner.kind == OutlineCorner::Kind::Local) {
      const double u = corner.a;
      const double v = corner.b;
      // A local corner is turned by the heading and then shifted by the object's `t` along the
      // left. With a heading of a quarter turn, u = 2 and v = 0 land at 0 along the tangent and
      // `t` + 2 to the left.
      out.push_back({frame.origin + frame.tangent * (u * cos_h - v * sin_h) +
                         frame.left * (object.t + u * sin_h + v * cos_h) +
                         frame.up * (corner.z + object.z_offset),
                     corner.height});
    } else {
      // Here `a` is a station and `b` an offset to the left of the reference line, so the object's
      // own `t`, heading and `z_offset` do not enter.
      KORVANE_TRY_ASSIGN(const core::Frame at, reference_frame_at(road, corner.a, step));
      out.push_back({at.origin + at.left * corner.b + at.up * corner.z, corner.height});
    }
  }
  return out;
}

// Finds the lanes outside any junction that lead into `lane`, directly or through other lanes of
// its junction, by a depth-first walk against the connections.
std::vector<core::LaneId> junction_approaches(ReadContext& context, const core::LaneId& lane) {
  const std::optional<core::JunctionId> junction = lane_junction(context.map, lane);
  if (!context.lane_predecessors) build_lane_predecessors(context);
  const auto& index = *context.lane_predecessors;
  // Marking lanes as visited ends the walk on connections that form a loop, and starting with
  // `lane` itself keeps it out of its own approaches.
  std::unordered_set<core::LaneId> visited{lane};
  std::vector<core::LaneId> stack{lane};
  std::vector<core::LaneId> out;
  while (!stack.empty()) {
    const core::LaneId x = std::move(stack.back());
    stack.pop_back();
    const auto found = index.find(x);
    if (found == index.end()) continue;
    for (const core::LaneId& p : found->second) {
      if (!visited.insert(p).second) continue;
      const std::optional<core::JunctionId> own = lane_junction(context.map, p);
      if (!own) {
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
      } else if (junction && *own == *junction) {
        // The walk goes on only through the junction of the starting lane; a lane of another
        // junction is neither listed nor passed through. If the starting lane is in no junction,
        // only its direct predecessors are examined.
        stack.push_back(p);
      }
    }
  }
  return out;
}

// The approaches of all of a road's lanes, each listed once in the order first found.
std::vector<core::LaneId> road_approaches(
    ReadContext& context, std::unordered_map<std::string, std::vector<core::LaneId>>& cache,
    const std::string& road) {
  // An answer is kept under the road's name for as long as the caller keeps `cache`, so the lanes
  // and connections must not change in between.
  if (const auto found = cache.find(road); found != cache.end()) return found->second;
  std::vector<core::LaneId> out;
  std::unordered_set<core::LaneId> seen;
  const core::RoadId road_id = core::RoadId::named(road);
  std::vector<core::LaneId> lanes;
  for (const core::Lane* lane : core::road_lanes(context.map, road_id)) lanes.push_back(lane->id);
  for (const core::LaneId& lane : lanes) {
    for (core::LaneId& approach : junction_approaches(context, lane)) {
      if (seen.insert(approach).second) out.push_back(std::move(approach));
    }
  }
  // An empty answer is stored as well, so such a road is not walked again.
  cache.emplace(road, out);
  return out;
}

support::Result<core::Curve, core::GeometryError> two_point_polyline(const core::Point3& a,
                                                                     const core::Point3& b) {
  // Must come before the distance test: a NaN distance compares false with the limit and would let
  // the points through.
  if (!finite(a) || !finite(b)) return support::fail(core::GeometryError::non_finite_coordinate());
  if (core::distance(a, b) < kShortestEdge) {
    // Two coinciding points are reported as a single one.
    return support::fail(core::GeometryError::too_few_points(1));
  }
  return core::Curve{core::Polyline3{{a, b}}};
}

}  // namespace korvane::opendrive
