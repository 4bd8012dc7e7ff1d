/*
 * Gathers the sentences on what the SUMO export leaves out or changes, by running a fixed series
 * of checks over the map and over one network built from it. Each check appends to the same list,
 * so the order of the blocks in collect_sumo_warnings is the order a reader sees. The network is
 * optional: blocks that read it are guarded, while those that read the map alone run either way.
 * Small helpers count objects, test lanes and roads, and word the longer sentences; other modules
 * supply theirs ready-made, and append moves them into the list.
 */
#include "sumo/warnings/sumo_warnings.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <variant>

#include "core/keywords/lane_words.hpp"
#include "export/plane_warnings.hpp"
#include "sumo/assemble.hpp"
#include "sumo/export/build_sumo_export.hpp"
#include "sumo/folded_roads.hpp"
#include "sumo/network_queries.hpp"
#include "sumo/signal_programs.hpp"
#include "sumo/sumo_names.hpp"
#include "sumo/trace_lookups.hpp"
#include "sumo/warnings/crossing_movements.hpp"
#include "sumo/warnings/crossing_stop_line_warnings.hpp"
#include "sumo/warnings/built_lanes.hpp"
#include "sumo/warnings/driven_length_warnings.hpp"
#include "sumo/warnings/edge_note_warnings.hpp"
#include "sumo/warnings/junction_node_warnings.hpp"
#include "sumo/warnings/lane_fold_warnings.hpp"
#include "sumo/warnings/node_cut_warnings.hpp"
#include "sumo/warnings/placement_warnings.hpp"
#include "sumo/warnings/shared_program_warnings.hpp"
#include "sumo/warnings/speed_junction_warnings.hpp"
#include "sumo/warnings/warning_text.hpp"
#include "sumo/warnings/winding_cut_warnings.hpp"
#include "sumo/written_lanes.hpp"
#include "support/counts.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

using support::format;

// Kind must be one of the alternatives of the object's variant, or the call does not compile. Each
// call scans all objects, and several callers need just whether the count is above 0.
template <class Kind>
std::size_t objects_of(const core::Map& map) {
  std::size_t n = 0;
  for (const core::MapObject& object : map.objects) {
    if (std::holds_alternative<Kind>(object.kind)) ++n;
  }
  return n;
}

// Compares each knot with the first, not with its neighbour, so a lane that narrows and widens
// again still tapers: widths 3.5, 3.0, 3.5 differ by 0.5 at the second knot. A lane with one knot
// does not taper.
bool tapers(const core::Lane& lane) {
  const auto& knots = lane.width.knots;
  // front() below is undefined on an empty list, so the rule is checked before the loop.
  KORVANE_ASSERT(!knots.empty(), "every lane of a built map has a width knot");
  for (const core::WidthKnot& knot : knots) {
    const double difference = std::abs(knot.width - knots.front().width);
    // Written as a negated "less than" so that a width that is not a number counts as tapering;
    // `difference >= 1e-12` would be false for it. The small tolerance lets rounding noise pass as
    // a constant width.
    if (!(difference < 1e-12)) return true;
  }
  return false;
}

// A constant tilt counts as well as a changing one: a piece with a = 0.02 and b, c and d at 0 is
// banked. A road without superelevation pieces is not.
bool banked(const core::Road& road) {
  for (const core::Poly3Piece& piece : road.superelevation.pieces) {
    // A coefficient that is not a number counts as not 0.
    if (!(piece.a == 0) || !(piece.b == 0) || !(piece.c == 0) || !(piece.d == 0)) return true;
  }
  return false;
}

// `lights` picks singular or plural for the lights and the junctions alike and is printed as the
// number of lights; both callers pass more than 0. The times come from the constants the sentence
// names, so a change to those changes the text too.
std::string signal_timing(const core::Map& map, std::size_t lights) {
  std::string out = format(
      "the IR holds no signal timing, so the {} of the {} a fixed-time program of the export's "
      "own: opposing approaches green together for {} s ({} s where a junction has more than two "
      "groups of them), then {} s yellow and {} s all-red, with turns across oncoming traffic "
      "permissive",
      support::of_count(lights, "junction", "junctions"),
      support::counted(lights, "traffic light gets", "traffic lights get"), kGreenTwoGroups,
      kGreenManyGroups, kYellow, kAllRed);
  // Hangs on the map holding a crosswalk object anywhere, not on one standing at a junction with a
  // light, so the clause is worded as a condition: "at a junction with pedestrian crossings".
  if (objects_of<core::CrosswalkObject>(map) > 0) {
    out += "; at a junction with pedestrian crossings netconvert appends the crossings' links "
           "after the vehicle links and splits each green to add a pedestrian clearance — the "
           "vehicle links and their indices stay the export's";
  }
  return out;
}

// An id the map has no lane for gives false rather than a fault, so a connection with such an end
// is not counted as a footway link.
bool sidewalk(const core::Map& map, const core::LaneId& id) {
  const core::Lane* lane = map.lanes.get(id);
  return lane && lane->lane_type == core::LaneType::Sidewalk;
}

// The traffic lights the network's programs carry, and each of the others with why it governs
// nothing, in the order of the map's objects.
struct LightsCarried {
  // Together with the size of left_out this is the number of traffic lights in the map: each light
  // goes into exactly one of the two.
  std::size_t carried = 0;
  std::vector<std::string> left_out;  // "{light} ({reason})"
};

LightsCarried lights_carried(const SumoNetwork& network) {
  const core::Map& map = network.map;
  const std::set<core::ObjectId> carried = carried_lights(network);
  LightsCarried out;
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::TrafficLightObject>(object.kind)) continue;
    if (carried.contains(object.id)) {
      ++out.carried;
      continue;
    }
    // The reason is narrowed step by step. A light with no entry, or with an empty one, stands on
    // no lane; if one or more of its lanes lead into a junction, what is lacking is a movement;
    // otherwise it is the junction.
    const auto lanes = network.light_lanes.find(object.id);
    const char* reason = "it stands on no lane";
    if (lanes != network.light_lanes.end() && !lanes->second.empty()) {
      const bool into_junction = std::any_of(
          lanes->second.begin(), lanes->second.end(),
          [&](const core::LaneId& lane) { return lane_junction(map, lane).has_value(); });
      reason = into_junction ? "no movement leaves its lanes" : "its lanes lead into no junction";
    }
    out.left_out.push_back(format("{} ({})", object.id, reason));
  }
  return out;
}

// The lane-change blocks lifted so that routed traffic is not stranded, and the ways a route
// may take that no lifting opened.
std::vector<std::string> lifted_ban_sentences(const SumoNetwork& network) {
  std::vector<std::string> out;
  // Keyed by the lane's text, which lists a lane once and sorts by characters, not by number:
  // "lane/10/1" comes before "lane/2/1".
  std::map<std::string, std::string_view> lanes;
  for (const auto& [slot, ban] : network.lifted_bans) {
    // The last case takes it that at least one side is set: an entry with neither would read "to
    // the right". The views point at string literals, so they stay valid in the map.
    const std::string_view side = ban.left && ban.right ? "either way"
                                  : ban.left              ? "to the left"
                                                          : "to the right";
    lanes.emplace(std::string(network.edges[slot.edge].lanes[slot.lane].lane.str()), side);
  }
  if (!lanes.empty()) {
    std::vector<std::string> items;
    for (const auto& [lane, side] : lanes) items.push_back(format("{} ({})", lane, side));
    out.push_back(format(
        "SUMO routes a vehicle by edges, blind to the lines it may not cross to change lanes: "
        "one kept by such a line from every lane leading to the next edge of its route waits "
        "until SUMO teleports it. So where traffic entering one side of a no-change line may "
        "be routed on to an edge only the other side leads to, the line is written crossable "
        "from that side, on {}: {}",
        support::counted(lanes.size(), "lane", "lanes"), joined_list(items)));
  }
  // Independent of the lifted bans above, so a network may give both sentences, either one or
  // none. The pairs are indices into network.edges and are turned into edge ids here.
  if (!network.stranded_ways.empty()) {
    std::vector<std::string> items;
    for (const auto& [from, to] : network.stranded_ways) {
      items.push_back(format("{} into {}", network.edges[from].id, network.edges[to].id));
    }
    out.push_back(format(
        "SUMO routes a vehicle by edges, blind to which of an edge's lanes lead where, so a "
        "route may take {} that traffic entering the edge cannot drive, no lane a passenger "
        "car may use leading from where it enters to the lanes that go on, and a vehicle "
        "sent that way waits until SUMO teleports it: {}",
        support::counted(items.size(), "way", "ways"), joined_list(items)));
  }
  return out;
}

// Takes the second list by value and moves its strings out: a returned temporary is handed over
// without copying text, while a named list passed plainly would be copied first. An empty list
// adds nothing.
void append(std::vector<std::string>& out, std::vector<std::string> more) {
  for (std::string& sentence : more) out.push_back(std::move(sentence));
}

}  // namespace

double location_error(const core::Map& map) {
  // Without gaps to measure the error is 0, which height_error_told turns down, so the sentence on
  // the location is left out.
  const std::optional<exports::PlaneGaps> gaps =
      exports::plane_gaps(map, exports::PlaneFrames::Location);
  return gaps ? gaps->location.horizontal : 0;
}

// An error that is not a number compares false and is not told.
bool height_error_told(double error) { return error >= 0.01; }

std::vector<std::string> collect_sumo_warnings(const core::Map& map) {
  // The network as the export builds it without an acceleration, built once for the sentences
  // on stop lines and on winding cuts, which read what it holds; none where it cannot be built.
  const auto network = build_sumo_network(map, std::nullopt);
  // Sentences are appended in report order, so moving a block below moves its sentence. The first
  // one is unconditional, which means the result is not empty even for an empty map.
  std::vector<std::string> out;
  out.push_back(
      "SUMO has no lane markings: which line is painted between two lanes, and in what colour, "
      "is not written — only whether it may be crossed, which becomes each lane's `changeLeft` "
      "and `changeRight`");
  // One of the two is enough for the sentence, and both counts are printed, so a map with 2 TIN
  // surfaces and no land cover also states the 0.
  if (map.tin_surfaces.size() > 0 || map.land_covers.size() > 0) {
    out.push_back(format(
        "SUMO's network is roads and junctions, with no terrain and no land cover, so the map's "
        "{} and {} are not written",
        support::counted(map.tin_surfaces.size(), "TIN surface", "TIN surfaces"),
        support::counted(map.land_covers.size(), "land cover", "land covers")));
  }
  if (map.structures.size() > 0) {
    out.push_back(format(
        "SUMO has no bridges or tunnels, so the map's {} not written; the edges {} keep their "
        "heights in their shapes, and a road passing over another shares no node with it, so "
        "the crossing stays a crossing without a junction",
        support::counted(map.structures.size(), "structure is", "structures are"),
        support::of_count(map.structures.size(), "it carries", "they carry")));
  }
  if (map.buildings.size() > 0) {
    out.push_back(format("a SUMO network is a traffic network and holds no scenery, so the map's "
                         "{} ({}) {} not written",
                         support::counted(map.buildings.size(), "building", "buildings"),
                         support::counted(map.building_parts.size(), "part", "parts"),
                         support::of_count(map.buildings.size(), "is", "are")));
  }

  // One pass over the lanes serves two sentences. The kinds go into a set, so forty lanes of one
  // unwritten kind give its word once; the tapering lanes are kept one by one in the map's lane
  // order.
  std::set<std::string_view> unwritten_kinds;
  std::vector<core::LaneId> tapering;
  for (const core::Lane& lane : map.lanes) {
    if (!written_lane_type(lane.lane_type)) unwritten_kinds.insert(core::lane_type_word(lane.lane_type));
    if (tapers(lane)) tapering.push_back(lane.id);
  }
  if (!unwritten_kinds.empty()) {
    out.push_back(format("a SUMO lane is a strip traffic runs along, so the map's {} lanes are not "
                         "written",
                         joined_list(unwritten_kinds)));
  }
  if (!tapering.empty()) {
    out.push_back(format("a SUMO lane has one width from end to end, so the {} written at {} mean "
                         "width along: {}",
                         support::counted(tapering.size(), "tapering lane is",
                                          "tapering lanes are"),
                         support::of_count(tapering.size(), "its", "their"),
                         joined_list(tapering)));
  }
  // Told once for the whole map, with no list of roads. The flag stands first in the `||`, so
  // banked() is no longer called once a banked road is found.
  bool any_banked = false;
  for (const core::Road& road : map.roads) any_banked = any_banked || banked(road);
  if (any_banked) {
    out.push_back("a SUMO lane is flat across, so the banking is dropped — the heights along it "
                  "survive");
  }

  // With a network, the lights are split into those its programs carry and those that govern
  // nothing. The timing sentence then counts the carried ones alone: of 5 lights with 2 left out
  // it speaks of 3, and with none carried it is dropped while the left-out sentence stays.
  if (network) {
    const LightsCarried lights = lights_carried(*network);
    if (lights.carried > 0) out.push_back(signal_timing(map, lights.carried));
    if (!lights.left_out.empty()) {
      out.push_back(format("a SUMO traffic light switches the movements across a node, so the {} "
                           "none of them {} not written: {}",
                           support::counted(lights.left_out.size(), "traffic light that governs",
                                            "traffic lights that govern"),
                           support::of_count(lights.left_out.size(), "is", "are"),
                           joined_list(lights.left_out)));
    }
    append(out, shared_program_sentences(*network));
  } else if (const std::size_t lights = objects_of<core::TrafficLightObject>(map); lights > 0) {
    // Without a network nothing tells which lights govern a movement, so the count is taken from
    // the map's objects and no light is listed as left out.
    out.push_back(signal_timing(map, lights));
  }
  // The descriptions may repeat, and the set folds equal texts before they are counted: two rules
  // that give the same text count as 1 and are listed once.
  const std::vector<std::string> described = describe_rule_objects(map);
  const std::set<std::string> distinct(described.begin(), described.end());
  if (!distinct.empty()) {
    out.push_back(format("a traffic-light rule names {} nothing: a rule with no light left "
                         "signalises no junction: {}",
                         support::counted(distinct.size(),
                                          "object that is not a traffic light, which governs",
                                          "objects that are not traffic lights, which govern"),
                         joined_list(distinct)));
  }
  if (objects_of<core::TrafficSignObject>(map) > 0) {
    out.push_back("a SUMO sign is an additional file, not part of the network, so the map's "
                  "traffic signs are not written");
  }
  // Reads the map, not the network, so the crossing sentences are told even where the build fails;
  // the stop-line sentences further down need both a network and a stop line.
  append(out, crossing_warnings(map));
  const bool right_of_way = std::any_of(map.rules.begin(), map.rules.end(), [](const core::Rule& r) {
    return std::holds_alternative<core::RightOfWayRule>(r);
  });
  // One such rule is enough, and the text is the same however many there are.
  if (right_of_way) {
    out.push_back(
        "SUMO's right of way is a matrix over pairs of movements, and a plain XML file cannot "
        "state one: a right-of-way rule is written as the edge priorities of the approaches it "
        "names, with the junction marked `rightOfWay=\"edgePriority\"` so that they decide it. "
        "Which approach holds right of way survives; which of its own movements must still give "
        "way to an oncoming one is netconvert's");
  }
  if (network && objects_of<core::StopLineObject>(map) > 0) {
    append(out, stop_line_sentences(*network));
  }

  // Both ends have to be sidewalks. A link from a sidewalk to a lane of another type is not
  // counted, since the sentence speaks of connections between footways.
  std::size_t footway_links = 0;
  for (const core::LaneConnection& connection : map.connections) {
    if (sidewalk(map, connection.from.lane) && sidewalk(map, connection.to.lane)) ++footway_links;
  }
  if (footway_links > 0) {
    // The second placeholder is filled for two or more links alone; for a single one it is empty,
    // so the aside on pavements round corners does not appear.
    out.push_back(format(
        "SUMO's pedestrians cross a node on the walking area netconvert builds there, not along "
        "connections, so the {}{} {} not written: at each node, a pedestrian may walk between "
        "any of the footways that meet there, in either direction",
        support::counted(footway_links, "connection between footways",
                         "connections between footways"),
        support::of_count(footway_links, "",
                          " — the pavements round junction corners among them —"),
        support::of_count(footway_links, "is", "are")));
  }
  append(out, speed_limit_warnings(map));
  if (map.junctions.size() > 0) {
    out.push_back(format(
        "the connector roads of the {} are not written as edges: SUMO builds an "
        "internal lane per movement from the connections instead. Each connection carries its "
        "connectors' centreline as its shape, so the path across a junction is the IR's, but the "
        "junction's outline is netconvert's, and so is where a turn waits inside it, save that "
        "at a signal a turn across oncoming traffic from a road with a crossing waits 1 m past "
        "the crossing",
        support::counted(map.junctions.size(), "junction", "junctions")));
  }
  append(out, junction_way_warnings(map));
  append(out, crossing_movement_warnings(map));
  // One sentence per folded road rather than one list. The length in the text is kShortestEdge
  // itself, so the two cannot drift apart.
  for (const core::RoadId& road : folded_roads(map)) {
    out.push_back(format("{} is shorter than {} m, too short for a SUMO edge, so it is folded "
                         "into the roads it links: its two ends are one node, and the movements "
                         "through it join the roads on either side",
                         road, kShortestEdge));
  }
  append(out, edge_note_warnings(map));
  // These sentences describe edges, nodes and lanes as built, so they need the network. The edge
  // notes just above and the name notes just below take the map and are told without it.
  if (network) {
    append(out, winding_cut_sentences(*network));
    append(out, junction_node_sentences(*network));
    // Built once because three sets of sentences read it: node cuts, lane folds and driven
    // lengths. It is passed to them as it stands, so they speak of the same lanes.
    const std::vector<std::vector<BuiltLane>> built = built_lanes(*network);
    append(out, node_cut_sentences(built));
    append(out, lane_fold_sentences(built));
    append(out, driven_length_sentences(built));
    append(out, lifted_ban_sentences(*network));
    // Gives at most one sentence, unlike its neighbours that return lists, hence the test and the
    // push in place of append.
    if (auto turn = unheld_turn_sentence(*network)) out.push_back(std::move(*turn));
  }
  // Naming the elements yields more than is needed here; the notes are the part that goes into the
  // report.
  append(out, name_sumo_elements(map).notes);

  const core::MapMetadata& metadata = map.metadata;
  const double altitude = metadata.origin.altitude;
  // An altitude of 0 loses nothing and gives no sentence. The negated comparison lets a value that
  // is not a number through, so it is told rather than passed over in silence.
  if (!(altitude == 0)) {
    // The two texts differ in what becomes of the altitude: on UTM it is simply not written, on
    // the other projections it is not written as a height but still enters the scale of the
    // transverse Mercator.
    if (metadata.projection == core::Projection::Utm) {
      out.push_back(format("a SUMO `<location>` ties the network to the globe horizontally only: "
                           "the heights are the map's own z, and the origin's altitude of {} m is "
                           "not written",
                           altitude));
    } else {
      out.push_back(format(
          "a SUMO `<location>` ties the network to the globe horizontally only: the heights are "
          "the map's own z, and the origin's altitude of {} m is not written as a height — it is "
          "in the transverse Mercator's scale, which keeps the horizontal positions those of the "
          "east/north/up frame at that altitude",
          altitude));
    }
  }
  if (auto unplaced = exports::unplaced_warning(metadata, "SUMO's `<location>` and netconvert")) {
    out.push_back(std::move(*unplaced));
  }
  // On a grid or on UTM SUMO and Lanelet2 place a point alike.
  const double error = location_error(map);
  // Measured once above, so the figure tested is the one printed. An error of 0.004 m gives no
  // sentence; one of 0.25 m does.
  if (height_error_told(error)) {
    out.push_back(format(
        "a SUMO `<location>` states a transverse Mercator at the origin and no height, so "
        "`convertXY2LonLat` places a point on that mapping as if it lay at the origin's "
        "altitude: up to {:.3} m from the latitude and longitude the Lanelet2 export gives it on "
        "the east/north/up plane there (the plane parts from the mapping away from the origin, "
        "and tilts a point above or below it by its height)",
        exports::stated_metres(error)));
  }
  return out;
}

}  // namespace korvane::sumo
