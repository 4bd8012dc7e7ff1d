/*
 * Turns each controller that switches at least one placed traffic light into one traffic-light
 * rule, in three passes. The first gathers every controller's lights, lanes and stops, a stop
 * being either a stop line of the file or a junction mouth that has none. The second merges equal
 * mouths across controllers and draws one line for each. The third replaces the mouths by the
 * drawn lines and appends the rules to the map. Lanes, roads and the placed signals must be on the
 * map beforehand, since everything is looked up there by id.
 */
#include "opendrive/read/furniture/controllers.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>

#include "core/ids/names.hpp"
#include "core/map/road_frame.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/furniture/object_ids.hpp"
#include "opendrive/read/furniture/placement.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using Lanes = std::vector<core::LaneId>;

// One end of a road, compared by value so that lanes and controllers that meet at the same end are
// recognised as sharing it.
struct Mouth {
  core::RoadId road;
  core::End end = core::End::End;
  friend bool operator==(const Mouth&, const Mouth&) = default;
};

// A stop of a controller: a stop line of the file, or a mouth still without one.
using Stop = std::variant<core::ObjectId, Mouth>;

// What one controller contributes, held between the passes because its rule can be written only
// once the missing stop lines are drawn. `lights` and `lanes` hold no duplicates; `stops` may,
// when one stop line serves two mouths, and is thinned out in the last pass.
struct ControllerReading {
  std::string reference;
  std::vector<core::ObjectId> lights;
  Lanes lanes;
  std::vector<Stop> stops;
};

// A mouth without a stop line of the file, with the lanes of all controllers that stop there.
// `stop_line` stays empty when nothing could be drawn, and the rules then go without a line for
// this mouth.
struct MergedMouth {
  Mouth mouth;
  Lanes lanes;
  std::optional<core::ObjectId> stop_line;
};

// A linear search rather than a set, so that the list keeps the order in which its items first
// came.
template <typename T>
void add_once(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The mouth a lane's traffic leaves its road by into a junction, if any.
std::optional<Mouth> mouth_of(const core::Map& map, const core::LaneId& id) {
  const core::Lane* lane = map.lanes.get(id);
  if (lane == nullptr) return std::nullopt;
  const core::Road* road = map.roads.get(lane->road);
  // A road belonging to a junction has no mouth: its lanes are already inside.
  if (road == nullptr || road->junction) return std::nullopt;
  // A backward lane's traffic leaves at the start of the reference line, so its way out is the
  // predecessor link; a forward lane's is the successor.
  const bool backward = lane->direction == core::Direction::Backward;
  const auto& link = backward ? road->link.predecessor : road->link.successor;
  if (!link || !std::holds_alternative<core::JunctionId>(*link)) return std::nullopt;
  return Mouth{road->id, backward ? core::End::Start : core::End::End};
}

// Gathers one controller's lights and the union of their lanes, then finds a stop for each mouth
// those lanes leave by. Controls without a signal id, with a signal that was not placed, or with
// an object that is no traffic light are passed over.
ControllerReading read_controller(
    ReadContext& context, const XmlElement& controller,
    const std::unordered_map<std::string, core::ObjectId>& placed_signals,
    const ServingIndex& read_stop_lines) {
  ControllerReading reading;
  reading.reference =
      support::format("controller:{}", attribute_text(controller, "id").value_or(""));
  for (const XmlElement* control : children_named(controller, "control")) {
    const std::optional<std::string> signal = attribute_text(*control, "signalId");
    if (!signal) continue;
    const auto placed = placed_signals.find(*signal);
    if (placed == placed_signals.end()) continue;
    const core::MapObject* object = context.map.objects.get(placed->second);
    if (object == nullptr || !std::holds_alternative<core::TrafficLightObject>(object->kind)) {
      continue;
    }
    add_once(reading.lights, object->id);
    for (const core::LaneId& lane : object->lanes) add_once(reading.lanes, lane);
  }
  // The caller drops a reading without lights, so nothing is traced or looked up for it.
  if (reading.lights.empty()) return reading;
  for (const core::ObjectId& light : reading.lights) {
    context.trace.link(light, reading.reference, trace::LinkRel::Merged, "controller");
  }
  // Lanes are grouped by mouth so that each mouth is asked for its own stop lines. If a controller
  // governs mouths A and B and the file has a line only at A, A keeps that line and B still gets
  // one drawn.
  std::vector<std::pair<Mouth, Lanes>> groups;
  Lanes loose;
  for (const core::LaneId& lane : reading.lanes) {
    const std::optional<Mouth> mouth = mouth_of(context.map, lane);
    if (!mouth) {
      loose.push_back(lane);
      continue;
    }
    const auto group = std::find_if(groups.begin(), groups.end(),
                                     [&](const auto& g) { return g.first == *mouth; });
    if (group == groups.end()) {
      groups.emplace_back(*mouth, Lanes{lane});
    } else {
      group->second.push_back(lane);
    }
  }
  for (const auto& [mouth, lanes] : groups) {
    const std::vector<core::ObjectId> serving =
        read_stop_lines.serving(lanes);
    if (serving.empty()) {
      reading.stops.emplace_back(mouth);
    } else {
      for (const core::ObjectId& id : serving) reading.stops.emplace_back(id);
    }
  }
  // Lanes that lead into no junction take the stop lines the file gives them but never get one
  // drawn, as there is no mouth to draw it at.
  if (!loose.empty()) {
    for (const core::ObjectId& id : read_stop_lines.serving(loose)) {
      reading.stops.emplace_back(id);
    }
  }
  return reading;
}

// The two ends, in travel direction, of the lane's left and right boundaries.
struct LaneEnds {
  core::Point3 left;
  core::Point3 right;
};

// Where traffic leaves the lane: the last points of the boundaries for a forward lane, the first
// points for a backward one.
LaneEnds travel_ends(const core::Lane& lane) {
  if (lane.direction == core::Direction::Forward) {
    return {core::Curve::end(lane.left_boundary), core::Curve::end(lane.right_boundary)};
  }
  // Travelling against the reference line, the lane's right boundary is on its left.
  return {core::Curve::start(lane.right_boundary), core::Curve::start(lane.left_boundary)};
}

// Draws the stop line of one merged mouth, if its road and a lane are on the map.
support::Result<void, OpenDriveReadError> draw_stop_line(ReadContext& context,
                                                         MergedMouth& merged) {
  const core::Road* road = context.map.roads.get(merged.mouth.road);
  if (road == nullptr) return {};
  const bool at_end = merged.mouth.end == core::End::End;
  const double station = at_end ? core::Curve::length(road->reference_line) : 0.0;
  KORVANE_TRY_ASSIGN(const core::Frame frame,
                     core::road_frame_at(*road, station,
                                         context.map.metadata.sampling.max_segment_length));
  // The line spans from the leftmost to the rightmost lane edge as the traffic sees them. Offsets
  // are measured along the frame's left: at the road's end the traffic's left is the largest
  // offset, at its start the smallest. Two forward lanes with edges at 0 and -3.5, and at -3.5 and
  // -7, give a line from 0 to -7.
  std::optional<std::pair<double, core::Point3>> left, right;
  // Of equal offsets the later lane's left point and the earlier lane's right point win.
  const auto better = [](double a, double b, bool larger) {
    // `std::strong_order` is total over doubles, placing -0 below +0 and giving NaN a place too,
    // so the choice is settled for every value.
    return larger ? std::strong_order(a, b) >= 0 : std::strong_order(a, b) <= 0;
  };
  const auto strictly = [](double a, double b, bool larger) {
    return larger ? std::strong_order(a, b) > 0 : std::strong_order(a, b) < 0;
  };
  for (const core::LaneId& id : merged.lanes) {
    const core::Lane* lane = context.map.lanes.get(id);
    if (lane == nullptr) continue;
    const LaneEnds ends = travel_ends(*lane);
    const double left_offset = core::dot(ends.left - frame.origin, frame.left);
    const double right_offset = core::dot(ends.right - frame.origin, frame.left);
    if (!left || better(left_offset, left->first, at_end)) left = {left_offset, ends.left};
    if (!right || strictly(right->first, right_offset, at_end)) {
      right = {right_offset, ends.right};
    }
  }
  // The first lane found sets both `left` and `right`, so this test covers the two; it is empty
  // only when none of the lanes is on the map.
  if (!left) return {};
  context.warnings.note_str(
      "{n} junction {mouth has|mouths have} traffic lights and no stop line, and {is|are} read "
      "with one drawn across the end of the lanes that stop there");
  // The end of road "road/5" gets "object/stopline/5/end", with a number added if that id is
  // taken.
  const core::ObjectId id = unique_object_id(
      context.map, context.object_id_suffixes, std::nullopt,
      support::format("stopline/{}/{}", core::strip_prefix(road->id.text(), "road/"),
                      at_end ? "end" : "start"));
  // Fails when the two points are not finite or practically coincide, which fails the whole read.
  KORVANE_TRY_ASSIGN(core::Curve line, two_point_polyline(left->second, right->second));
  insert_read_object(context.map, id, core::StopLineObject{}, merged.lanes,
                     core::LineGeometry{std::move(line)});
  merged.stop_line = id;
  return {};
}

}  // namespace

support::Result<void, OpenDriveReadError> read_stop_lines_and_controllers(
    ReadContext& context, const std::unordered_map<std::string, core::ObjectId>& placed_signals,
    const std::vector<core::ObjectId>& read_stop_lines) {
  std::vector<ControllerReading> readings;
  // The map's objects do not change while the controllers are read.
  const ServingIndex serving(context.map, read_stop_lines);
  for (const XmlElement* controller : children_named(context.document, "controller")) {
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    ControllerReading reading = read_controller(context, *controller, placed_signals, serving);
    if (!reading.lights.empty()) readings.push_back(std::move(reading));
  }

  // The second pass: controllers that share a mouth must share one line, so their lanes are
  // collected under one entry before anything is drawn.
  std::vector<MergedMouth> mouths;
  for (const ControllerReading& reading : readings) {
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    for (const Stop& stop : reading.stops) {
      const auto* mouth = std::get_if<Mouth>(&stop);
      if (mouth == nullptr) continue;
      auto merged = std::find_if(mouths.begin(), mouths.end(),
                                 [&](const MergedMouth& m) { return m.mouth == *mouth; });
      if (merged == mouths.end()) {
        mouths.push_back(MergedMouth{*mouth, {}, std::nullopt});
        // The `push_back` may have moved the vector's storage, so the iterator is taken anew.
        merged = mouths.end() - 1;
      }
      for (const core::LaneId& lane : reading.lanes) {
        // The reading's lanes cover all of its mouths, so only those that leave by this one are
        // added. A lane with no mouth compares unequal and is left out.
        if (mouth_of(context.map, lane) == *mouth) add_once(merged->lanes, lane);
      }
    }
  }
  // Drawing waits until every controller is merged: if one governs the first lane of a mouth and
  // another the second, the line spans both lanes and serves both.
  for (MergedMouth& merged : mouths) {
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    KORVANE_TRY(draw_stop_line(context, merged));
  }

  // The third pass goes through the controllers in document order, which is therefore the order of
  // their rules.
  for (ControllerReading& reading : readings) {
    std::vector<core::ObjectId> stop_lines;
    for (const Stop& stop : reading.stops) {
      if (const auto* file = std::get_if<core::ObjectId>(&stop)) {
        add_once(stop_lines, *file);
        continue;
      }
      const Mouth& mouth = std::get<Mouth>(stop);
      const auto merged = std::find_if(mouths.begin(), mouths.end(),
                                       [&](const MergedMouth& m) { return m.mouth == mouth; });
      // Nothing was drawn at this mouth, so the rule is written without a line for it.
      if (merged == mouths.end() || !merged->stop_line) continue;
      // Several controllers may link to the same drawn line, each under its own reference.
      context.trace.link(*merged->stop_line, reading.reference, trace::LinkRel::Collapsed,
                         "stop_line");
      add_once(stop_lines, *merged->stop_line);
    }
    // The index the rule is about to take, so it must be read before the `push_back`.
    const std::uint64_t position = context.map.rules.size();
    context.trace.link(core::RuleIndex{position}, reading.reference, trace::LinkRel::Exact);
    // Moves the lists out of `reading`, which must not be used for them afterwards.
    context.map.rules.push_back(core::TrafficLightRule{
        std::move(reading.lights), std::move(stop_lines), std::move(reading.lanes)});
  }
  return {};
}

}  // namespace korvane::opendrive
