/*
 * Builds the errors of map editing and words them on request. Each factory stores a kind and the
 * raw parts of the sentence, mostly through make, and message() picks the wording by that kind.
 * Which fields carry meaning therefore depends on the kind, and a factory and its case in
 * message() have to agree on them: changing one means changing the other.
 */
#include "core/description/map_edit_error.hpp"

#include "support/format.hpp"

namespace korvane::core {

using support::format;

namespace {

// Parts a kind does not use are left empty; the numeric fields and nested errors are filled in
// afterwards by the factories that need them.
MapEditError make(MapEditError::Kind kind, std::string_view subject = {},
                  std::string_view other = {}, std::string_view reason = {}) {
  MapEditError e;
  e.kind = kind;
  e.subject = subject;
  e.other = other;
  e.reason = reason;
  return e;
}

}  // namespace

// The geometry error is kept whole, and its own message() supplies the wording later.
MapEditError MapEditError::from(GeometryError error) {
  MapEditError e = make(Kind::Geometry);
  e.geometry = error;
  return e;
}

MapEditError MapEditError::from(ValueRangeError error) {
  MapEditError e = make(Kind::ValueRange);
  e.value_range = error;
  return e;
}

MapEditError MapEditError::duplicate_identifier(std::string_view id) {
  return make(Kind::DuplicateIdentifier, id);
}
MapEditError MapEditError::no_such_road(std::string_view road) {
  return make(Kind::NoSuchRoad, road);
}
MapEditError MapEditError::no_such_lane(std::string_view lane) {
  return make(Kind::NoSuchLane, lane);
}
MapEditError MapEditError::no_such_junction(std::string_view junction) {
  return make(Kind::NoSuchJunction, junction);
}
MapEditError MapEditError::road_has_no_lanes(std::string_view road) {
  return make(Kind::RoadHasNoLanes, road);
}

// The count is the road's total over its sections, so valid indexes run from 0 to count - 1. Index
// 3 on a road of 3 lanes is the first one refused.
MapEditError MapEditError::no_lane_at_index(std::string_view road, std::uint64_t index,
                                            std::uint64_t count) {
  MapEditError e = make(Kind::NoLaneAtIndex, road);
  e.index = index;
  e.count = count;
  return e;
}

MapEditError MapEditError::cannot_connect(std::string_view from, std::string_view to,
                                          std::string_view reason) {
  return make(Kind::CannotConnect, from, to, reason);
}
MapEditError MapEditError::no_lane_pairs(std::string_view a, std::string_view b) {
  return make(Kind::NoLanePairs, a, b);
}
// The empty braces hold the place of `other`, so that the reason lands in its own field.
MapEditError MapEditError::conflicting_link(std::string_view road, std::string_view reason) {
  return make(Kind::ConflictingLink, road, {}, reason);
}

MapEditError MapEditError::corner_between_roads(std::string_view a, std::string_view b,
                                                double angle_degrees, std::string_view reason) {
  MapEditError e = make(Kind::CornerBetweenRoads, a, b, reason);
  e.angle = angle_degrees;
  return e;
}

MapEditError MapEditError::corner_in_road(std::string_view road, std::uint64_t vertex,
                                          double angle_degrees, std::string_view reason) {
  MapEditError e = make(Kind::CornerInRoad, road, {}, reason);
  // The index field is shared between kinds: a vertex of the road here, a lane index in
  // no_lane_at_index.
  e.index = vertex;
  e.angle = angle_degrees;
  return e;
}

// For refusals with no kind of their own: the whole sentence travels in `reason` and message()
// returns it unchanged.
MapEditError MapEditError::message_text(std::string_view text) {
  return make(Kind::Message, {}, {}, text);
}

std::string MapEditError::message() const {
  switch (kind) {
    case Kind::Geometry:
      return geometry.message();
    case Kind::ValueRange:
      return value_range.message();
    case Kind::DuplicateIdentifier:
      return format("duplicate identifier: {}", subject);
    case Kind::NoSuchRoad:
      return format("no such road: {}", subject);
    case Kind::NoSuchLane:
      return format("no such lane: {}", subject);
    case Kind::NoSuchJunction:
      return format("no such junction: {}", subject);
    case Kind::RoadHasNoLanes:
      return format("road {} has no lanes", subject);
    case Kind::NoLaneAtIndex:
      // The count is printed before the index, so the arguments follow the sentence, not the order
      // of the factory's parameters. Three lanes and index 5 read "has 3 lane(s); there is no lane
      // at index 5".
      return format("road {} has {} lane(s); there is no lane at index {}", subject, count, index);
    case Kind::CannotConnect:
      return format("cannot connect {} to {}: {}", subject, other, reason);
    case Kind::NoLanePairs:
      // Names both ways out, reordering the lanes or joining them one by one, because pairing by
      // side and rank cannot tell which lanes were meant.
      return format(
          "no lane of {} pairs with a lane of {}, though traffic could pass between them: lanes "
          "are paired by side and by rank outwards from the reference line, so the two "
          "cross-sections do not correspond — check that each road's lanes are listed outwards "
          "from the reference line on each side (carriageway before pavement), or join the lanes "
          "you mean with connect_lanes",
          subject, other);
    case Kind::ConflictingLink:
      return format("conflicting link on road {}: {}", subject, reason);
    case Kind::CornerBetweenRoads:
      // The angle is rounded to one decimal for display, so 12.34 appears as 12.3°; the stored
      // value keeps its precision.
      return format(
          "roads {} and {} meet at {:.1}° and the corner cannot be rounded: {}. Join them with an "
          "arc or spiral alignment, or through a junction",
          subject, other, angle, reason);
    case Kind::CornerInRoad:
      return format(
          "road {} bends by {:.1}° at vertex {} and the corner cannot be rounded: {}. Give the "
          "bend an arc or spiral alignment, or more room",
          subject, angle, index, reason);
    case Kind::Message:
      return reason;
  }
  // Reached only by a kind that no case handles, which then gives an empty message. A new kind
  // needs its own case above.
  return {};
}

}  // namespace korvane::core
