// The road-object stage: stop lines, lights and signs across a lane near one of its ends,
// barriers along a whole lane and crosswalks across a whole road.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "core/builder/section_layout.hpp"
#include "core/builder/objects/rule_lanes.hpp"
#include "core/builder/stages.hpp"
#include "core/geometry/curve_from_points.hpp"
#include "core/geometry/curve_walk.hpp"
#include "core/geometry/frames.hpp"
#include "core/geometry/overload.hpp"
#include "core/map/lane_lines.hpp"
#include "core/map/queries.hpp"
#include "core/map/road_frame.hpp"
#include "support/fault.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

using support::fail;

// The standard three-lamp head: its housing height and the lamps' heights above the housing's
// bottom edge, each one unit in the last place below the round figure where so stated.
constexpr double kStandardHeadHeight = 1.0499999999999998;
constexpr double kRedLamp = 0.825;
constexpr double kAmberLamp = 0.5249999999999999;
constexpr double kGreenLamp = 0.22499999999999998;
// Half the length of a standard light's line across its lane.
constexpr double kHalfLightLine = 0.19;
// How far a crosswalk reaches past the carriageway on each side.
constexpr double kCrosswalkMargin = 0.3;

// What each of the three makers returns: an object still without its identifier, which
// place_road_objects adds.
struct Made {
  ObjectKind kind;
  ObjectGeometry geometry;
  std::vector<LaneId> lanes;
};

// Resolves a reference to a lane in the map. On success the pointer is never null, so callers
// dereference it without a check.
EditResult<const Lane*> built_lane(const Map& map, const LaneRef& reference) {
  const LaneId id = lane_id(reference);
  const Lane* lane = map.lanes.get(id);
  if (!lane) return fail(MapEditError::no_such_lane(id.text()));
  return lane;
}

// True for a traffic light given neither a housing height nor bulbs; at_lane_end then fills in the
// standard head. Either one alone keeps the head as described.
bool has_empty_head(const ObjectKind& kind) {
  const auto* light = std::get_if<TrafficLightObject>(&kind);
  return light && !light->head.height && light->head.bulbs.empty();
}

// Finds the points at the setback on both of the lane's lines, lifts them along the road's up
// vector and joins them. A light with an empty head gets a short line around the middle instead.
EditResult<Made> at_lane_end(const Map& map, const ObjectAtLaneEnd& spec) {
  const double step = map.metadata.sampling.max_segment_length;
  KORVANE_TRY_ASSIGN(auto found, built_lane(map, spec.lane));
  const Lane& lane = *found;

  KORVANE_TRY_ASSIGN(auto lines, lane_centerline(lane, step));
  // A forward lane is measured from the end of its lines for End::End, a backward lane from their
  // start. The station below depends on the requested end alone.
  const bool from_end = (lane.direction == Direction::Forward) == (spec.end == End::End);
  KORVANE_TRY_ASSIGN(auto p, point_at_distance(lines.left, step, from_end, spec.setback));
  KORVANE_TRY_ASSIGN(auto q, point_at_distance(lines.right, step, from_end, spec.setback));

  const auto [a, b] = lane.station_range;
  // Clamped to the lane's range. For stations 10 to 50, a setback of 5 from the end gives 45, and
  // a setback of 60 gives 10 rather than -10.
  const double s = spec.end == End::End ? std::max(a, b - spec.setback)
                                        : std::min(b, a + spec.setback);
  const Road* road = map.roads.get(lane.road);
  if (!road) return fail(MapEditError::no_such_road(lane.road.text()));
  KORVANE_TRY_ASSIGN(auto frame, road_frame_at(*road, s, step));
  const Point3 up = frame.up;
  const Point3 left_end = p + up * spec.height;
  const Point3 right_end = q + up * spec.height;

  ObjectKind kind = spec.kind;
  Point3 line_start = left_end;
  Point3 line_end = right_end;
  if (has_empty_head(spec.kind)) {
    const Point3 across = right_end - left_end;
    const double length = norm(across);
    // Written as a negated comparison so that a NaN length fails too. The length is a divisor
    // below, hence the check comes first.
    if (!(length >= kDirectionEpsilon) || !std::isfinite(length)) {
      return fail(MapEditError::from(GeometryError::zero_length_vector()));
    }
    const Point3 middle = left_end + across / 2;
    LightHead head;
    head.height = kStandardHeadHeight;
    // The middle already includes the described height. With a height of 5, the red lamp sits
    // 5.825 along the up vector from the lane's lines.
    head.bulbs = {LightBulb{middle + up * kRedLamp, LampColor::Red, std::nullopt},
                  LightBulb{middle + up * kAmberLamp, LampColor::Yellow, std::nullopt},
                  LightBulb{middle + up * kGreenLamp, LampColor::Green, std::nullopt}};
    kind = TrafficLightObject{std::move(head)};
    // Scales the vector across the lane to a length of 0.19, so the line is 0.38 long whatever the
    // lane's width.
    const Point3 half = across * (kHalfLightLine / length);
    line_start = middle - half;
    line_end = middle + half;
  }
  KORVANE_TRY_ASSIGN(auto line, segment_curve(line_start, line_end));
  KORVANE_TRY_ASSIGN(auto lanes, collect_rule_lanes(map, spec.lanes));
  return Made{std::move(kind), LineGeometry{std::move(line)}, std::move(lanes)};
}

// Uses the lane's boundaries over their full length and lists just that lane, so unlike the other
// two makers it gathers no rule lanes.
EditResult<Made> along_lane(const Map& map, const ObjectAlongLane& spec) {
  KORVANE_TRY_ASSIGN(auto found, built_lane(map, spec.lane));
  const Lane& lane = *found;
  return Made{spec.kind, BandGeometry{lane.left_boundary, lane.right_boundary}, {lane.id}};
}

// Lateral extent, positive to the left, of a set of edges.
struct Extent {
  // Starts inverted, so the first offset sets both ends: widening by -3.5 gives -3.5 for each.
  // Until then the values are infinite, and any tells whether they may be used.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  bool any = false;

  void widen(double offset) {
    lo = std::min(lo, offset);
    hi = std::max(hi, offset);
    any = true;
  }
};

// Places a band square to the road at one station. Its lateral reach comes from the lanes present
// there, measured through the section layouts, which must still be in the builder.
EditResult<Made> across_road(const MapBuilder& builder, const ObjectAcrossRoad& spec) {
  const Map& map = builder.map;
  const double step = map.metadata.sampling.max_segment_length;
  const Road* road = map.roads.get(spec.road);
  if (!road) return fail(MapEditError::no_such_road(spec.road.text()));
  const double length = Curve::length(road->reference_line);
  const double half = spec.width / 2;
  // Half the crosswalk's width, limited to half the road so that the clamp below has room. A width
  // of 4 on a road of length 3 gives a margin of 1.5, which leaves 1.5 as the only station.
  const double margin = std::isnan(length / 2) ? half : std::min(half, length / 2);
  KORVANE_ASSERT(!(margin > length - margin), "a crosswalk's margin fits on its road");
  double s = spec.station;
  if (s < margin) {
    s = margin;
  } else if (s > length - margin) {
    s = length - margin;
  }
  KORVANE_TRY_ASSIGN(auto frame, road_frame_at(*road, s, step));

  const auto layouts = builder.section_layouts.find(spec.road);
  KORVANE_ASSERT(layouts != builder.section_layouts.end(),
                 "lane layout recorded every road's section layouts");
  Extent all;
  Extent carriageway;
  for (const Lane* lane : road_lanes(map, spec.road)) {
    const auto [a, b] = lane->station_range;
    // Both range ends count, so at a station where two sections meet the lanes of both widen the
    // extents.
    if (!(a <= s && s <= b) || lane->section >= layouts->second.size()) continue;
    const SectionLayout& layout = layouts->second[lane->section];
    const double e1 = section_edge_offset(layout, lane->left_edge, s);
    const double e2 = section_edge_offset(layout, lane->right_edge, s);
    all.widen(e1);
    all.widen(e2);
    // Sidewalks and lanes of type None widen the full extent only, so the carriageway covers the
    // remaining types.
    if (lane->lane_type != LaneType::Sidewalk && lane->lane_type != LaneType::None) {
      carriageway.widen(e1);
      carriageway.widen(e2);
    }
  }
  double lo = 0;
  double hi = 0;
  // With only sidewalks or None lanes, the band spans everything there is. With no lanes at all,
  // both limits stay 0.
  if (all.any && !carriageway.any) {
    lo = all.lo;
    hi = all.hi;
  } else if (carriageway.any) {
    // The margin never reaches past the outermost lanes. A carriageway from -3.5 to 3.5 with
    // sidewalks out to 5.5 on both sides gives -3.8 to 3.8; without sidewalks it stays at 3.5.
    lo = std::max(all.lo, carriageway.lo - kCrosswalkMargin);
    hi = std::min(all.hi, carriageway.hi + kCrosswalkMargin);
  }

  // These use the full half width, not the limited margin, so the band keeps its described width
  // on a short road as well.
  const Point3 back = frame.origin - frame.tangent * half;
  const Point3 ahead = frame.origin + frame.tangent * half;
  // Both edges run from the left limit to the right one, so the two sides of the band point the
  // same way.
  KORVANE_TRY_ASSIGN(auto left, segment_curve(back + frame.left * hi, back + frame.left * lo));
  KORVANE_TRY_ASSIGN(auto right, segment_curve(ahead + frame.left * hi, ahead + frame.left * lo));
  KORVANE_TRY_ASSIGN(auto lanes, collect_rule_lanes(map, spec.lanes));
  return Made{spec.kind, BandGeometry{std::move(left), std::move(right)},
              std::move(lanes)};
}

// Picks the maker by the kind of placement. Only across_road gets the whole builder, because it
// needs the section layouts besides the map.
EditResult<Made> make_object(const MapBuilder& builder, const ObjectSpec& spec) {
  return std::visit(Overload{
                        [&](const ObjectAtLaneEnd& at) { return at_lane_end(builder.map, at); },
                        [&](const ObjectAlongLane& along) { return along_lane(builder.map, along); },
                        [&](const ObjectAcrossRoad& across) { return across_road(builder, across); },
                    },
                    spec);
}

}  // namespace

// Makes and enters the objects in description order, so the first one that fails is the one
// reported. Lanes, roads and section layouts must be in the builder beforehand.
BuildResult<void> place_road_objects(MapBuilder& builder) {
  builder.map.objects.reserve(builder.map.objects.size() + builder.description->objects.size());
  for (const ObjectEntry& entry : builder.description->objects) {
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY_ASSIGN(auto made, building(make_object(builder, entry.spec), entry.id.text()));
    MapObject object{entry.id, std::move(made.kind), std::move(made.geometry),
                     std::move(made.lanes)};
    // A truthy result means the identifier was already held; the stage then fails, with the
    // objects before it still entered.
    if (builder.map.objects.insert(entry.id, std::move(object))) {
      return fail(MapEditError::duplicate_identifier(entry.id.text()));
    }
  }
  // Crosswalks were the last to read the section layouts.
  decltype(builder.section_layouts)().swap(builder.section_layouts);
  return {};
}

}  // namespace korvane::core
