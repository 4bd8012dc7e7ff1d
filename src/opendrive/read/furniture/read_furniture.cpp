/*
 * Reads the `<signal>` and `<object>` elements of a document into the map: traffic lights, signs,
 * stop lines, crosswalks and buildings, and then the right-of-way rules of its junctions.
 * read_furniture drives it in two passes over the roads: the first gathers signal references, the
 * second reads signals and objects, since a signal's lanes depend on references that may stand on
 * other roads. A Tables value carries what the passes share, and read_priorities runs last because
 * it looks for stop lines among the objects already placed. The roads must be on the map
 * beforehand. What the map cannot hold is mostly left out with a warning, while an attribute that
 * fails to read ends the whole reading with an error.
 */
#include "opendrive/read/furniture/read_furniture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/geometry/rings.hpp"
#include "core/ids/names.hpp"
#include "core/keywords/object_words.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/furniture/controllers.hpp"
#include "opendrive/read/furniture/junction_objects.hpp"
#include "opendrive/read/furniture/object_ids.hpp"
#include "opendrive/read/furniture/placement.hpp"
#include "support/fault.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using Lanes = std::vector<core::LaneId>;

// A `<signalReference>`: the road it stands on, the element, and its place in the file.
struct SignalReference {
  // The road the reference stands on, which may differ from the signal's own; its station and
  // lanes are worked out along this one.
  core::RoadId road;
  // Points into the document tree and owns nothing, so it is good only while context.document
  // stays unchanged.
  const XmlElement* element = nullptr;
  // Kept because the reference is evaluated later, while its signal is being read; warnings raised
  // then should name the reference and not the signal.
  FilePlace place;
};

// Working state of one read_furniture call. signal_references has to be complete before the first
// signal is read; the other members grow as signals and objects are entered, and are handed on
// once the roads are done.
struct Tables {
  // Referenced signal id -> its references in document order.
  std::unordered_map<std::string, std::vector<SignalReference>> signal_references;
  // Signal id -> the object entered for it. A signal that place_furniture left out has no entry,
  // and where an id occurs twice the first one placed stays.
  std::unordered_map<std::string, core::ObjectId> placed_signals;
  // The stop lines placed from `<object>` elements, in the order they were read; read_priorities
  // picks the stop line of a rule with their help.
  std::vector<core::ObjectId> read_stop_lines;
  // The count starts at 0, which stands for the bare label without a suffix (see building_id).
  std::unordered_map<std::string, std::uint64_t> building_suffixes;  // label -> next suffix
};

// Folds just the letters A to Z, independent of locale, and compares other bytes as they are:
// "YES" equals "yes". The four-iterator std::equal also compares lengths, so a mere prefix such as
// "ye" does not match.
bool ascii_equal(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// An empty result covers both a missing attribute and an unknown word, and the comparison is
// exact, so "None" is unknown. Callers pass the result straight to governed_lanes;
// note_orientation tells the two cases apart for the warning.
std::optional<Facing> orientation_of(const XmlElement& element) {
  const std::optional<std::string> word = attribute_text(element, "orientation");
  if (word == "+") return Facing::Plus;
  if (word == "-") return Facing::Minus;
  if (word == "none") return Facing::None;
  return std::nullopt;  // absent, or a word the standard does not have (note_orientation)
}

// An `orientation` that is none of the standard's words faces both ways, as "none" does: named
// with the file's word, at `place` (the scope's when empty).
void note_orientation(ReadWarnings& warnings, const XmlElement& element, FilePlace place = {}) {
  const std::optional<std::string> word = attribute_text(element, "orientation");
  if (!word || orientation_of(element)) return;
  // The word comes from the file, so it goes through verbatim: a brace in it must not be taken for
  // one of the message's own counters.
  warnings.note(support::format(
                    "an `orientation` is \"+\", \"-\" or \"none\", so {{n}} {{signal, "
                    "reference or stop line|signals, references or stop lines}} whose "
                    "`orientation` is {} {{is|are}} read as facing both ways, as \"none\" says",
                    support::verbatim(support::quoted_literal(*word))),
                std::move(place));
}

// Gives the entries in document order. An empty list means the element has no `validity` child, in
// which case governed_lanes falls back on the orientation. A fromLane greater than toLane is kept
// as written, since LaneValidity allows either order.
support::Result<std::vector<LaneValidity>, OpenDriveReadError> validity_of(
    const XmlElement& element) {
  std::vector<LaneValidity> out;
  for (const XmlElement* entry : children_named(element, "validity")) {
    KORVANE_TRY_ASSIGN(const std::int64_t from, integer(*entry, "fromLane"));
    KORVANE_TRY_ASSIGN(const std::int64_t to, integer(*entry, "toLane"));
    out.push_back({from, to});
  }
  return out;
}

// Stations along `road` as the map measures them (map_station).
support::Result<FurniturePlacement, OpenDriveReadError> placement_of(const ReadContext& context,
                                                                     const core::RoadId& road,
                                                                     const XmlElement& element) {
  FurniturePlacement placement;
  // The station is the one value that must be there; t and zOffset count as 0 when absent.
  KORVANE_TRY_ASSIGN(const double s, number(element, "s"));
  placement.s = map_station(context, road, s);
  KORVANE_TRY_ASSIGN(placement.t, number_or(element, "t", 0));
  KORVANE_TRY_ASSIGN(placement.z_offset, number_or(element, "zOffset", 0));
  // Left empty when the file gives no width, because place_furniture makes a bar of a positive
  // width and a point otherwise.
  KORVANE_TRY_ASSIGN(placement.width, optional_number(element, "width"));
  return placement;
}

// Appends in order and skips what is already there, so lanes named by several sources are entered
// once: [1, 2] with [2, 3] becomes [1, 2, 3]. The scan is linear, which suits the short lists used
// here.
void append_new(Lanes& lanes, const Lanes& more) {
  for (const core::LaneId& lane : more) {
    if (std::find(lanes.begin(), lanes.end(), lane) == lanes.end()) lanes.push_back(lane);
  }
}

// A lane or road that the map does not have counts as outside a junction, so light_lanes keeps
// such a lane as it stands.
bool lane_in_junction(const core::Map& map, const core::LaneId& id) {
  const core::Lane* lane = map.lanes.get(id);
  if (lane == nullptr) return false;
  const core::Road* road = map.roads.get(lane->road);
  return road != nullptr && road->junction.has_value();
}

// A light's lanes inside a junction replaced by the lanes that approach them.
Lanes light_lanes(ReadContext& context, const Lanes& lanes) {
  Lanes out;
  // Set by the first replacement and reported after the loop, so a light that names several
  // junction lanes raises that note once.
  bool replaced = false;
  for (const core::LaneId& lane : lanes) {
    if (!lane_in_junction(context.map, lane)) {
      append_new(out, {lane});
      continue;
    }
    const Lanes approaches = junction_approaches(context, lane);
    if (approaches.empty()) {
      context.warnings.note(
          "{n} traffic {light governs|lights govern} a lane inside a junction that no lane outside "
          "it leads into, and {governs|govern} that lane as written");
      append_new(out, {lane});
    } else {
      append_new(out, approaches);
      replaced = true;
    }
  }
  if (replaced) {
    context.warnings.note(
        "{n} traffic {light names|lights name} the lanes inside a junction {it switches|they "
        "switch}, and {is|are} read as governing the approaches that enter it, where traffic "
        "stops for {it|them}");
  }
  return out;
}

// Collects the light's height and its lamps, the latter in document order. The height is taken
// only when finite and above 0; otherwise the head keeps its default. A lamp that read_lamp
// rejects is skipped and the remaining ones are still read.
core::LightHead light_head(ReadContext& context, const XmlElement& signal,
                           std::optional<double> height) {
  core::LightHead head;
  if (height && std::isfinite(*height) && *height > 0) head.height = height;
  bool unreadable = false;
  for (const XmlElement* data : children_named(signal, "userData")) {
    // Other user data is passed over without a warning; it is not meant for lamps.
    if (attribute_text(*data, "code") != "lightBulb") continue;
    if (std::optional<core::LightBulb> bulb = read_lamp(attribute_text(*data, "value"))) {
      head.bulbs.push_back(*bulb);
    } else {
      unreadable = true;
    }
  }
  if (unreadable) {
    context.warnings.note(
        "{n} `<userData code=\"lightBulb\">` of traffic lights {does|do} not say a lamp's colour "
        "and position the way the writer does, and {is|are} not read");
  }
  return head;
}

// Builds the kind, the placement and the lanes of one signal, then enters a single object on the
// signal's own road. References add lanes to that object and never create further ones. Expects
// tables.signal_references to hold the references of all roads already.
support::Result<void, OpenDriveReadError> read_signal(ReadContext& context, Tables& tables,
                                                      const core::RoadId& road,
                                                      const XmlElement& signal) {
  KORVANE_TRY_ASSIGN(const std::string id, required_text(signal, "id"));
  const auto found = tables.signal_references.find(id);
  // Null when nothing refers to this signal. The pointer stays good because the table is not
  // changed while signals are being read.
  const auto* references = found != tables.signal_references.end() ? &found->second : nullptr;

  const std::optional<std::string> type = attribute_text(signal, "type");
  const std::optional<std::string> dynamic = attribute_text(signal, "dynamic");
  // Either mark is enough: dynamic="Yes" makes a light of any type, and type 1000001 is a light
  // even with dynamic="no".
  const bool light = (dynamic && ascii_equal(*dynamic, "yes")) || type == "1000001";
  KORVANE_TRY_ASSIGN(const std::optional<double> height, optional_number(signal, "height"));
  core::ObjectKind kind;
  if (light) {
    kind = core::TrafficLightObject{light_head(context, signal, height)};
  } else {
    kind = core::TrafficSignObject{sign_code(type.value_or(""), attribute_text(signal, "subtype"))};
  }

  KORVANE_TRY_ASSIGN(const FurniturePlacement placement, placement_of(context, road, signal));
  KORVANE_TRY_ASSIGN(const std::vector<LaneValidity> validity, validity_of(signal));
  note_orientation(context.warnings, signal);
  // The lanes of its own road by its orientation and validity, then those each reference
  // names by its own; a reference that names none is left out, never the signal with it.
  Lanes lanes = governed_lanes(context, road, placement.s, validity, orientation_of(signal));
  if (references != nullptr) {
    for (const SignalReference& reference : *references) {
      // While this scope lives, warnings are placed at the reference; at the end of each turn they
      // go back to the signal's place set by read_furniture.
      const ReadWarnings::Scope at(context.warnings, reference.place);
      KORVANE_TRY_ASSIGN(const double s, number(*reference.element, "s"));
      KORVANE_TRY_ASSIGN(const std::vector<LaneValidity> own, validity_of(*reference.element));
      // The reference's s is measured along the road it stands on, so both the station and the
      // lanes are looked up there and not on the signal's road.
      const Lanes named = governed_lanes(context, reference.road,
                                         map_station(context, reference.road, s), own,
                                         orientation_of(*reference.element));
      if (named.empty()) {
        context.warnings.note(
            "{n} {`<signalReference>` governs|`<signalReference>`s govern} no lane of the road "
            "{it stands|they stand} on, and {is|are} left out; the {signal it refers to is|"
            "signals they refer to are} read without {it|them}");
      }
      append_new(lanes, named);
    }
  }
  // Has to follow the merge above, so that junction lanes named by a reference are replaced by
  // their approaches too.
  if (light) lanes = light_lanes(context, lanes);

  KORVANE_TRY_ASSIGN(const std::optional<core::ObjectId> placed,
                     place_furniture(context, road, kind, placement, std::move(lanes),
                                     attribute_text(signal, "name"), id));
  // Nothing is recorded for a signal that was left out for want of lanes. try_emplace leaves an
  // earlier entry alone when the id was placed before.
  if (placed) tables.placed_signals.try_emplace(id, *placed);
  return {};
}

// The name a warning gives an object type: the standard's words capitalised, others as found.
std::string type_name(const std::optional<std::string>& type) {
  // A missing type gets the same text as type="none".
  if (!type) return "None";
  static const std::unordered_map<std::string_view, std::string_view> kNames = {
      {"none", "None"},           {"obstacle", "Obstacle"},
      {"car", "Car"},             {"pole", "Pole"},
      {"tree", "Tree"},           {"vegetation", "Vegetation"},
      {"barrier", "Barrier"},     {"building", "Building"},
      {"parkingSpace", "ParkingSpace"}, {"patch", "Patch"},
      {"railing", "Railing"},     {"trafficIsland", "TrafficIsland"},
      {"crosswalk", "Crosswalk"}, {"streetLamp", "StreetLamp"},
      {"gantry", "Gantry"},       {"soundBarrier", "SoundBarrier"},
      {"van", "Van"},             {"bus", "Bus"},
      {"trailer", "Trailer"},     {"bike", "Bike"},
      {"motorbike", "Motorbike"}, {"tram", "Tram"},
      {"train", "Train"},         {"pedestrian", "Pedestrian"},
      {"wind", "Wind"},           {"roadMark", "RoadMark"},
  };
  const auto found = kNames.find(*type);
  return found != kNames.end() ? std::string(found->second) : *type;
}

void note_unsupported(ReadContext& context, const std::optional<std::string>& type) {
  // The file's type word is put in as it stands, its braces never read as the warning's own.
  context.warnings.note("the IR has no object of type " + support::verbatim(type_name(type)) +
                        ", so {n} of them {is|are} not read");
}

// The counterpart of placement_of for things with an outline: it reads the heading that turns the
// local corners, and no width. Only s is required; the other values default to 0.
support::Result<OutlineFrame, OpenDriveReadError> outline_frame(const ReadContext& context,
                                                                const core::RoadId& road,
                                                                const XmlElement& object) {
  OutlineFrame frame;
  KORVANE_TRY_ASSIGN(const double s, number(object, "s"));
  frame.s = map_station(context, road, s);
  KORVANE_TRY_ASSIGN(frame.t, number_or(object, "t", 0));
  KORVANE_TRY_ASSIGN(frame.z_offset, number_or(object, "zOffset", 0));
  KORVANE_TRY_ASSIGN(frame.hdg, number_or(object, "hdg", 0));
  return frame;
}

// Turns the corner children into OutlineCorner values in document order, which is the order of the
// ring. The two spellings share the fields a and b, with kind telling outline_points how to read
// them; children with other names are skipped.
support::Result<std::vector<OutlineCorner>, OpenDriveReadError> corners_of(
    const ReadContext& context, const core::RoadId& road, const XmlElement& outline) {
  std::vector<OutlineCorner> out;
  for (const XmlElement& child : outline.children) {
    OutlineCorner corner;
    if (child.name == "cornerLocal") {
      corner.kind = OutlineCorner::Kind::Local;
      KORVANE_TRY_ASSIGN(corner.a, number(child, "u"));
      KORVANE_TRY_ASSIGN(corner.b, number(child, "v"));
      KORVANE_TRY_ASSIGN(corner.z, number_or(child, "z", 0));
    } else if (child.name == "cornerRoad") {
      corner.kind = OutlineCorner::Kind::Road;
      KORVANE_TRY_ASSIGN(const double s, number(child, "s"));
      // A road corner's s is a station and must be converted like the object's own; u and v of a
      // local corner are lengths in the object's frame and are taken as they are.
      corner.a = map_station(context, road, s);
      KORVANE_TRY_ASSIGN(corner.b, number(child, "t"));
      KORVANE_TRY_ASSIGN(corner.z, number_or(child, "dz", 0));
    } else {
      continue;
    }
    KORVANE_TRY_ASSIGN(corner.height, number_or(child, "height", 0));
    out.push_back(corner);
  }
  return out;
}

// Finds an id no building on the map has: three buildings labelled "a" become "a", "a-1" and
// "a-2". The id is not reserved here, so it must be inserted before the next call with the same
// label, or that call returns it again.
core::BuildingId building_id(const core::Map& map, Tables& tables, const std::string& label) {
  // A reference into the table, so the suffix reached is remembered and a later building with this
  // label does not start over from the bare name. It is not raised on return; the next call finds
  // that id taken and moves on.
  std::uint64_t& next = tables.building_suffixes[label];
  while (true) {
    core::BuildingId id =
        core::BuildingId::named(next == 0 ? label : support::format("{}-{}", label, next));
    if (!map.buildings.contains(id)) return id;
    ++next;
  }
}

// Storeys of a wall height: h / 3 to the nearest whole number, at least 1, held to 32 bits.
std::uint32_t levels_of(double height) {
  // 10 m gives 3.33 and so 3 storeys; 4.5 m gives 1.5, which std::round takes away from zero to 2;
  // 1 m gives 0 and is raised to 1 below.
  const double levels = std::round(height / 3.0);
  // Written as a negation so that NaN, for which each comparison is false, also ends up as 1.
  if (!(levels >= 1)) return 1;
  // Must come before the cast, since converting a double that does not fit the integer type is
  // undefined behaviour.
  if (levels >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(levels);
}

// Makes one building part of each usable outline, and enters the building only if at least one
// part remains. The parts are built in a local list first, so a building whose outlines all fall
// away leaves nothing on the map and its id stays free.
support::Result<void, OpenDriveReadError> read_building(ReadContext& context, Tables& tables,
                                                        const core::Road& road,
                                                        const XmlElement& object,
                                                        const std::string& id) {
  std::vector<const XmlElement*> outlines;
  // An `outlines` group takes precedence; a direct `outline` child is looked at only when there is
  // no group.
  if (const XmlElement* group = object.child("outlines")) {
    outlines = children_named(*group, "outline");
  } else if (const XmlElement* single = object.child("outline")) {
    outlines.push_back(single);
  } else {
    context.warnings.note("{n} {building has|buildings have} no outline and {is|are} not read");
    return {};
  }
  const std::optional<std::string> name = attribute_text(object, "name");
  constexpr std::string_view kPrefix = "building/";
  // A name such as "building/12" gives the label "12"; with another name, or none, the object's id
  // is the label.
  const std::string label = name && std::string_view(*name).substr(0, kPrefix.size()) == kPrefix
                                ? name->substr(kPrefix.size())
                                : id;
  const core::BuildingId building = building_id(context.map, tables, label);
  KORVANE_TRY_ASSIGN(const OutlineFrame frame, outline_frame(context, road.id, object));

  std::vector<core::BuildingPart> parts;
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    KORVANE_TRY_ASSIGN(const std::vector<OutlineCorner> corners,
                       corners_of(context, road.id, *outlines[i]));
    KORVANE_TRY_ASSIGN(const std::vector<CornerPoint> points,
                       outline_points(context, road, frame, corners));
    // The wall height is the greatest corner height, as the part has a single one: corners of 3, 5
    // and 4 m give 5. Starting at 0 means that negative heights never count.
    double height = 0;
    std::vector<core::Point3> ring;
    for (const CornerPoint& corner : points) {
      // A height that is not finite is no height (an infinite one would win the maximum).
      if (std::isfinite(corner.height)) height = std::fmax(height, corner.height);
      ring.push_back(corner.point);
    }
    auto footprint = core::polygon_from_ring(ring);
    if (!footprint.ok()) {
      context.warnings.push_plain(
          support::format("building {}: outline {} is not a footprint ({}) and is not read", id,
                          i, footprint.error().message()));
      continue;
    }
    // Reached when no corner has a finite height above 0, for instance when the height attributes
    // are missing and default to 0.
    if (!(height > 0)) {
      context.warnings.push_plain(
          support::format("building {}: outline {} has no height and is not read", id, i));
      continue;
    }
    core::BuildingPart part;
    // Numbered by the outline's place in the file and not by the parts kept: if outline 0 is
    // dropped, the part of outline 1 still carries index 1, matching the index used in the
    // warnings.
    part.id = core::part_id(building, i);
    part.building = building;
    part.solid.footprint.ring = std::move(footprint).value();
    part.solid.wall_height = height;
    part.levels = levels_of(height);
    parts.push_back(std::move(part));
  }
  // Each dropped outline has had its own warning, so nothing more is said here.
  if (parts.empty()) return {};
  context.warnings.note(
      "an outline is a ring of corner heights and has no ridge in it, so {n} {building is|"
      "buildings are} read with {a flat roof|flat roofs}");
  core::Building record;
  record.id = building;
  record.kind = attribute_text(object, "subtype").value_or("building");
  // The frontage side follows the sign of t: negative is right of the road, while 0 and above is
  // left.
  record.frontage = core::Frontage{road.id, frame.t < 0 ? core::Side::Right : core::Side::Left,
                                   frame.s};
  // The ids have to be copied into the record before the loop further down moves the parts into
  // the map.
  for (const core::BuildingPart& part : parts) record.parts.push_back(part.id);
  context.trace.link(building, "object:" + id, trace::LinkRel::Exact);
  core::BuildingId key = building;
  context.map.buildings.insert(std::move(key), std::move(record));
  for (core::BuildingPart& part : parts) {
    core::BuildingPartId part_key = part.id;
    context.map.building_parts.insert(std::move(part_key), std::move(part));
  }
  return {};
}

// Reads a crosswalk as a band between two edges taken from its four corners. An outline of another
// size, or one that governs no lane, is left out with a warning.
support::Result<void, OpenDriveReadError> read_crosswalk(ReadContext& context,
                                                         const core::Road& road,
                                                         const XmlElement& object,
                                                         const std::string& id) {
  const XmlElement* outline = object.child("outline");
  if (outline == nullptr) {
    context.warnings.note("{n} {crosswalk has|crosswalks have} no outline and {is|are} not read");
    return {};
  }
  KORVANE_TRY_ASSIGN(const OutlineFrame frame, outline_frame(context, road.id, object));
  KORVANE_TRY_ASSIGN(const std::vector<OutlineCorner> corners,
                     corners_of(context, road.id, *outline));
  KORVANE_TRY_ASSIGN(std::vector<CornerPoint> points,
                     outline_points(context, road, frame, corners));
  // An outline may close itself by repeating its first corner; that copy, within 1e-6, is dropped,
  // so five corners become four. The size test keeps front and back off an empty list and a lone
  // corner from being compared with itself.
  if (points.size() >= 2 && core::distance(points.back().point, points.front().point) <= 1e-6) {
    points.pop_back();
  }
  if (points.size() != 4) {
    context.warnings.note(
        "a crosswalk is a band with two edges in the IR, so {n} {crosswalk|crosswalks} whose "
        "outline is not four corners {is|are} not read");
    return {};
  }
  // The corners run round the ring, 0-1-2-3, so the edge opposite 0→1 is taken backwards, 3→2.
  // Both edges then run the same way; taking 2→3 would cross the band over.
  KORVANE_TRY_ASSIGN(core::Curve left, two_point_polyline(points[0].point, points[1].point));
  KORVANE_TRY_ASSIGN(core::Curve right, two_point_polyline(points[3].point, points[2].point));
  KORVANE_TRY_ASSIGN(const std::vector<LaneValidity> validity, validity_of(object));
  // No orientation is passed: without a validity entry a crosswalk applies to lanes of both
  // directions.
  Lanes lanes = governed_lanes(context, road.id, frame.s, validity, std::nullopt);
  if (lanes.empty()) {
    context.warnings.note("{n} {crosswalk crosses|crosswalks cross} no lane and {is|are} not read");
    return {};
  }
  insert_furniture_object(context, core::CrosswalkObject{},
                          core::BandGeometry{std::move(left), std::move(right)},
                          std::move(lanes), attribute_text(object, "name"), id);
  return {};
}

// Accepts both spellings in any mix of upper and lower case; a missing word is no match.
bool names_stop_line(const std::optional<std::string>& word) {
  return word && (ascii_equal(*word, "stopline") || ascii_equal(*word, "stop_line"));
}

// Sends an object to its reader by type, and reports the types that have none. The id is required
// only in the branches that use it, so an unsupported object without one is still just a warning.
support::Result<void, OpenDriveReadError> read_object(ReadContext& context, Tables& tables,
                                                      const core::Road& road,
                                                      const XmlElement& object) {
  const std::optional<std::string> type = attribute_text(object, "type");
  const std::optional<std::string> subtype = attribute_text(object, "subtype");
  // Passed over without a warning, unlike other barriers, which reach note_unsupported.
  if (type == "barrier" && subtype == "parapet") return {};
  if (type == "building") {
    KORVANE_TRY_ASSIGN(const std::string id, required_text(object, "id"));
    return read_building(context, tables, road, object, id);
  }
  if (type == "crosswalk") {
    KORVANE_TRY_ASSIGN(const std::string id, required_text(object, "id"));
    return read_crosswalk(context, road, object, id);
  }
  const std::optional<std::string> name = attribute_text(object, "name");
  // A road mark counts as a stop line if either its subtype or its name says so; other road marks
  // are reported as unsupported.
  if (type == "roadMark" && (names_stop_line(subtype) || names_stop_line(name))) {
    KORVANE_TRY_ASSIGN(const std::string id, required_text(object, "id"));
    KORVANE_TRY_ASSIGN(const FurniturePlacement placement,
                       placement_of(context, road.id, object));
    KORVANE_TRY_ASSIGN(const std::vector<LaneValidity> validity, validity_of(object));
    note_orientation(context.warnings, object);
    Lanes lanes = governed_lanes(context, road.id, placement.s, validity, orientation_of(object));
    KORVANE_TRY_ASSIGN(const std::optional<core::ObjectId> placed,
                       place_furniture(context, road.id, core::StopLineObject{}, placement,
                                       std::move(lanes), name, id));
    if (placed) tables.read_stop_lines.push_back(*placed);
    return {};
  }
  note_unsupported(context, type);
  return {};
}

// The road must be on the map: a missing one is a broken precondition and is asserted, not
// returned as an error. Roads in left_out_roads must therefore be filtered out before the call.
const core::Road& map_road(const ReadContext& context, const core::RoadId& id) {
  const core::Road* road = context.map.roads.get(id);
  KORVANE_ASSERT(road != nullptr, "roads are read first");
  return *road;
}

// Turns the priorities of each junction into right-of-way rules, one for each distinct `high`
// road. For example, high 5 over low 7 and high 5 over low 8 give one rule, in which the
// approaches of road 5 go before those of 7 and 8 together.
support::Result<void, OpenDriveReadError> read_priorities(
    ReadContext& context, const std::vector<core::ObjectId>& stop_lines) {
  // The rules made here put no object on the map.
  const ServingIndex serving(context.map, stop_lines);
  for (const XmlElement* junction : children_named(context.document, "junction")) {
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    const ReadWarnings::Scope at(context.warnings, element_place(*junction, "junction"));
    // Lasts for one junction, so a connecting road named by several of its priorities has its
    // approaches worked out once.
    std::unordered_map<std::string, Lanes> cache;
    // A vector and not a map, so that the rules come out in the order in which the `high` roads
    // are first named.
    std::vector<std::pair<std::string, Lanes>> groups;
    for (const XmlElement* priority : children_named(*junction, "priority")) {
      const std::optional<std::string> high = attribute_text(*priority, "high");
      const std::optional<std::string> low = attribute_text(*priority, "low");
      // A priority that lacks either road cannot make a rule and is skipped without a warning.
      if (!high || !low) continue;
      const Lanes low_lanes = road_approaches(context, cache, *low);
      const auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const auto& g) { return g.first == *high; });
      if (group == groups.end()) {
        groups.emplace_back(*high, low_lanes);
      } else {
        append_new(group->second, low_lanes);
      }
    }
    for (auto& [high, low_lanes] : groups) {
      Lanes high_lanes = road_approaches(context, cache, high);
      if (high_lanes.empty() || low_lanes.empty()) {
        context.warnings.note(
            "{n} junction {priority names|priorities name} a connecting road no lane approaches, "
            "and {is|are} dropped");
        continue;
      }
      // Has to come before low_lanes is moved into the rule below.
      const std::vector<core::ObjectId> stops = serving.serving(low_lanes);
      core::RightOfWayRule rule;
      rule.right_of_way = std::move(high_lanes);
      rule.yielding = std::move(low_lanes);
      // A rule holds at most one stop line, so the first one found is taken; with none the field
      // stays empty.
      if (!stops.empty()) rule.stop_line = stops.front();
      context.map.rules.push_back(std::move(rule));
    }
  }
  return {};
}

}  // namespace

// Parses "key=value" pieces separated by ";". The colour and x, y and z are needed and the arrow
// is optional; keys may come in any order, unknown ones are ignored, and a repeated key takes its
// last readable value. An empty result means the text as a whole is not a lamp.
std::optional<core::LightBulb> read_lamp(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::optional<core::LampColor> color;
  std::optional<core::Arrow> arrow;
  std::optional<double> x, y, z;
  std::string_view rest = *value;
  while (true) {
    const std::size_t cut = rest.find(';');
    const std::string_view piece = rest.substr(0, cut);
    const std::size_t equals = piece.find('=');
    // This also rejects empty pieces: "x=1;" leaves an empty piece after the semicolon, and so the
    // whole value fails.
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim_xml_space(piece.substr(0, equals));
    const std::string_view word = trim_xml_space(piece.substr(equals + 1));
    if (key == "color") {
      color = core::parse_bulb_color(word);
      // An unknown colour or arrow word rejects the lamp at once, so a wrong lamp is not made from
      // the rest.
      if (!color) return std::nullopt;
    } else if (key == "arrow") {
      arrow = core::parse_bulb_arrow(word);
      if (!arrow) return std::nullopt;
    } else if (key == "x" || key == "y" || key == "z") {
      const std::optional<double> number = decimal_number(word);
      std::optional<double>& slot = key == "x" ? x : key == "y" ? y : z;
      // A coordinate that does not parse leaves its slot as it was; if no other piece fills it,
      // the check after the loop rejects the lamp.
      if (number) slot = number;
    }
    if (cut == std::string_view::npos) break;
    rest = rest.substr(cut + 1);
  }
  if (!color || !x || !y || !z) return std::nullopt;
  if (!std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*z)) return std::nullopt;
  return core::LightBulb{{*x, *y, *z}, *color, arrow};
}

// Joins type and subtype with a hyphen: type "100" with subtype " 12 " gives "100-12". A subtype
// that is missing, blank or "-1" adds nothing, and the type stands alone.
std::string sign_code(const std::string& type, const std::optional<std::string>& subtype) {
  const std::string_view trimmed = subtype ? trim_xml_space(*subtype) : std::string_view();
  if (trimmed.empty() || trimmed == "-1") return type;
  return support::format("{}-{}", type, trimmed);
}

support::Result<void, OpenDriveReadError> read_furniture(ReadContext& context) {
  Tables tables;
  const auto roads = children_named(context.document, "road");
  // First pass: gathers the references of all roads, since a signal may be referred to from a road
  // that comes before or after its own. No signal may be read until this loop is finished.
  for (const XmlElement* road : roads) {
    const XmlElement* signals = road->child("signals");
    if (signals == nullptr) continue;
    KORVANE_TRY_ASSIGN(const std::string id, required_text(*road, "id"));
    const core::RoadId road_id = core::RoadId::named(id);
    if (context.left_out_roads.contains(road_id)) continue;
    // Called for its assertion alone: a road that was not left out must be on the map before its
    // references are used.
    map_road(context, road_id);
    for (const XmlElement* reference : children_named(*signals, "signalReference")) {
      KORVANE_TRY_ASSIGN(const std::string target, required_text(*reference, "id"));
      FilePlace place = element_place(*reference, support::format("road {}, signalReference", id));
      // Takes its own copy of the place, so it must run before the place is moved into the table.
      note_orientation(context.warnings, *reference, place);
      tables.signal_references[target].push_back({road_id, reference, std::move(place)});
    }
  }
  // Second pass: enters the signals of each road and then its objects. A stop request is checked
  // once per road, before anything of that road is read.
  for (const XmlElement* road : roads) {
    KORVANE_TRY_ASSIGN(const std::string id, required_text(*road, "id"));
    const core::RoadId road_id = core::RoadId::named(id);
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    // The furniture of a road left out goes with it.
    if (context.left_out_roads.contains(road_id)) continue;
    if (const XmlElement* signals = road->child("signals")) {
      for (const XmlElement* signal : children_named(*signals, "signal")) {
        const FilePlace place = element_place(*signal, support::format("road {}, signal", id));
        const ReadWarnings::Scope at(context.warnings, place);
        auto read = read_signal(context, tables, road_id, *signal);
        // The readers below do not know where their element stands, so the place is added to the
        // error here.
        if (!read) return support::fail(std::move(read).error().at(place));
      }
    }
    if (const XmlElement* objects = road->child("objects")) {
      for (const XmlElement* object : children_named(*objects, "object")) {
        const FilePlace place = element_place(*object, support::format("road {}, object", id));
        const ReadWarnings::Scope at(context.warnings, place);
        auto read = read_object(context, tables, map_road(context, road_id), *object);
        if (!read) return support::fail(std::move(read).error().at(place));
      }
    }
  }
  note_junction_objects(context);
  // Runs after the loop because it needs the signals and stop lines of all roads, whichever road
  // they stand on.
  KORVANE_TRY(read_stop_lines_and_controllers(context, tables.placed_signals,
                                              tables.read_stop_lines));
  return read_priorities(context, tables.read_stop_lines);
}

}  // namespace korvane::opendrive
