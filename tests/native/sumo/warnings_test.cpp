// What a SUMO export loses, sentence by sentence, on small generated maps (some given an
// element or a rule afterwards, where only the count or the rule matters).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixtures/junctions.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/sumo_maps.hpp"
#include "sumo/warnings/crossing_stop_line_warnings.hpp"
#include "sumo/warnings/speed_junction_warnings.hpp"
#include "sumo/warnings/sumo_warnings.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
namespace fx = core::fixtures;
using Sentences = std::vector<std::string>;

// The dash is spelled as its three UTF-8 bytes because the sentences are compared byte for byte.
// The space after the last escape matters: a hex escape takes in every hex digit that follows it.
const std::string kMarkings =
    "SUMO has no lane markings: which line is painted between two lanes, and in what colour, is "
    "not written \xE2\x80\x94 only whether it may be crossed, which becomes each lane's "
    "`changeLeft` and `changeRight`";

// Builds the whole expected sentence, so that a test can look for it by equality. The four
// durations share one type, so swapped arguments would still compile: the order is the usual
// green, the green with more than two groups, yellow, all-red. The text ends at "permissive"
// without a full stop, which lets kPedestrianGreen follow directly.
std::string timing(std::size_t lights, std::uint32_t green, std::uint32_t green_many,
                   std::uint32_t yellow, std::uint32_t red) {
  return "the IR holds no signal timing, so the junctions of the " + std::to_string(lights) +
         " traffic lights get a fixed-time program of the export's own: opposing approaches "
         "green together for " + std::to_string(green) + " s (" + std::to_string(green_many) +
         " s where a junction has more than two groups of them), then " + std::to_string(yellow) +
         " s yellow and " + std::to_string(red) +
         " s all-red, with turns across oncoming traffic permissive";
}

// A suffix for timing(), hence the leading semicolon; it is expected where the map has crosswalks
// as well as lights.
const std::string kPedestrianGreen =
    "; at a junction with pedestrian crossings netconvert appends the crossings' links after "
    "the vehicle links and splits each green to add a pedestrian clearance \xE2\x80\x94 the "
    "vehicle links and their indices stay the export's";

// Sets the origin and projection before the map is generated, so that generation already sees
// them. The description is taken by value, which lets a caller pass the same one twice.
core::Map with_metadata(core::MapDescription description, double latitude, double altitude,
                        core::Projection projection) {
  description.metadata.origin = {latitude, 11, altitude};
  description.metadata.projection = projection;
  return generated(std::move(description));
}

// Matches by prefix, because many sentences go on with counts, distances or ids that a test may
// not want to spell out.
bool holds(const Sentences& list, std::string_view start) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& s) { return s.starts_with(start); });
}

// Gives the index of the first sentence with this prefix, or the list's size if there is none. An
// absent sentence therefore sorts after all present ones, and the result may be used as an index
// only when the sentence is known to be there.
std::size_t position(const Sentences& list, std::string_view start) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].starts_with(start)) return i;
  }
  return list.size();
}

TEST(SumoWarnings, MinimalMapTerrainAndBanking) {
  core::Map map = generated(fx::one_road());
  EXPECT_EQ(collect_sumo_warnings(map), Sentences{kMarkings});

  // The covers have no geometry, since the sentence gives only their number; the surfaces, of
  // which there are none, are still counted in it as 0.
  for (int i = 0; i < 3; ++i) {
    const core::LandCoverId id("landcover/" + std::to_string(i));
    map.land_covers.insert(id, core::LandCover{id, {}, "grass", {}, {}});
  }
  for (core::Road& road : map.roads) road.superelevation = core::Poly3Profile::constant(0.02);
  const core::RoadId second("road/second");
  // Copied after the loop above, so the copy already has a superelevation piece whose coefficient
  // can be overwritten. Its id is changed to match the key it is inserted under.
  core::Road copy = map.roads[0];
  copy.id = second;
  copy.superelevation.pieces[0].a = std::nan("");  // not a number counts as banked
  map.roads.insert(second, copy);
  // Comparing the complete list also fixes the order (markings, terrain, banking) and shows that
  // two banked roads give a single sentence, which has no count.
  EXPECT_EQ(collect_sumo_warnings(map),
            (Sentences{kMarkings,
                       "SUMO's network is roads and junctions, with no terrain and no land cover, "
                       "so the map's 0 TIN surfaces and 3 land covers are not written",
                       "a SUMO lane is flat across, so the banking is dropped \xE2\x80\x94 the "
                       "heights along it survive"}));
}

TEST(SumoWarnings, LightsRulesAndOrder) {
  core::MapDescription lit = fx::four_arm_crossroads();
  fx::add_crossroads_furniture(lit);
  core::Map map = generated(std::move(lit));
  const Sentences with_crosswalks = collect_sumo_warnings(map);
  // std::find compares complete sentences, so the four lights, all the durations and the
  // pedestrian suffix must match together.
  EXPECT_TRUE(std::find(with_crosswalks.begin(), with_crosswalks.end(),
                        timing(4, 35, 25, 3, 2) + kPedestrianGreen) != with_crosswalks.end());

  // Lights without crosswalks end at "permissive".
  core::MapDescription plain = fx::four_arm_crossroads();
  // Each arriving lane gets a light of its own and a rule that ties the two together. That makes
  // four lights, the same number as with the crossroads furniture, but no crosswalk.
  for (const fx::Approach& approach : fx::crossroads_approaches()) {
    auto light = plain.add_traffic_light(approach.arriving_lane(), approach.end, 5, 1);
    ASSERT_TRUE(light.ok());
    plain.rules.push_back(core::TrafficLightRuleSpec{{}, {*light}, {approach.arriving_lane()}});
  }
  core::Map bare = generated(std::move(plain));
  const core::ObjectId sign("object/sign");
  bare.objects.insert(sign, core::MapObject{sign, core::TrafficSignObject{"stop"},
                                            core::PointGeometry{}, {}});
  // This rule names the sign twice and the next one names it again. The three mentions must come
  // out as "1 object", because objects are counted once however often rules name them.
  bare.rules.push_back(core::TrafficLightRule{{sign, sign}, {}, {}});
  bare.rules.push_back(core::TrafficLightRule{{sign}, {}, {}});
  Sentences list = collect_sumo_warnings(bare);
  EXPECT_TRUE(std::find(list.begin(), list.end(), timing(4, 35, 25, 3, 2)) != list.end());
  const std::string named =
      "a traffic-light rule names {} objects that are not traffic lights, which govern nothing: "
      "a rule with no light left signalises no junction: ";
  // Takes the list as a parameter because it is collected afresh after each added rule. The
  // sentence must be present, as position() gives the list's size otherwise.
  const auto rule_sentence = [&](const Sentences& l) {
    return l[position(l, "a traffic-light rule names")];
  };
  EXPECT_EQ(rule_sentence(list),
            "a traffic-light rule names 1 object that is not a traffic light, which governs "
            "nothing: a rule with no light left signalises no junction: object/sign (a "
            "traffic_sign)");
  // No object has this id, so it is reported as "(missing)" where the sign has its kind in
  // brackets. It also turns the sentence plural, and it is listed before the sign although its
  // rule was added last: the names do not follow rule order.
  bare.rules.push_back(core::TrafficLightRule{{core::ObjectId("object/ghost")}, {}, {}});
  list = collect_sumo_warnings(bare);
  EXPECT_EQ(rule_sentence(list),
            "a traffic-light rule names 2 objects that are not traffic lights, which govern "
            "nothing: a rule with no light left signalises no junction: object/ghost (missing), "
            "object/sign (a traffic_sign)");
  // Entries in their order: timing, rules, signs, ..., junctions.
  EXPECT_LT(position(list, "the IR holds no signal timing"), position(list, "a traffic-light rule"));
  EXPECT_LT(position(list, "a traffic-light rule"), position(list, "a SUMO sign is"));
  const std::size_t junctions = position(list, "the connector roads of the 1 junction ");
  // Shows that the junction sentence exists. The two comparisons that follow then prove presence
  // as well as order, since a missing sentence would have the list's size as its position and
  // could not be less than this one.
  EXPECT_LT(junctions, list.size());
  EXPECT_LT(position(list, "a SUMO sign is"), junctions);
  EXPECT_LT(position(list, "SUMO's pedestrians cross"), junctions);

  // Terrain comes before the junction.
  const core::LandCoverId cover("landcover/a");
  bare.land_covers.insert(cover, core::LandCover{cover, {}, "grass", {}, {}});
  list = collect_sumo_warnings(bare);
  // Index 1 is directly after the markings sentence, so terrain goes ahead of the timing, rule and
  // sign sentences too, not just ahead of the junctions.
  EXPECT_EQ(position(list, "SUMO's network is roads"), 1u);
  EXPECT_LT(position(list, "SUMO's network is roads"), position(list, "the connector roads of"));
}

// The timing sentence's numbers are those of the programs the network builds.
TEST(SumoWarnings, TimingMatchesThePrograms) {
  // The durations are read from generated programs instead of being repeated as literals, so a
  // change to the programs that the sentence does not follow fails here. Two networks are needed,
  // because the sentence gives both the usual green and the one for more than two groups.
  core::MapDescription lit = fx::four_arm_crossroads();
  fx::add_crossroads_furniture(lit);
  const core::Map cross = generated(std::move(lit));
  const SumoNetwork two = built_network(cross);
  ASSERT_EQ(two.programs.size(), 1u);
  const auto& phases = two.programs.begin()->second.phases;
  // Each group takes three phases in a row: green, yellow, all-red. Two groups make 6 and the
  // three groups below make 9, and indices 0, 1 and 2 are the first group's green, yellow and
  // all-red.
  ASSERT_EQ(phases.size(), 6u);  // two groups

  // Three arms 120 degrees apart: three groups.
  core::MapDescription y = core::new_map_description(core::MapMetadata{});
  std::vector<fx::Approach> arms;
  // The angle is in radians, and each arm is given a point 60 m out and then one 10 m out. For k =
  // 1 these are about (-30, 52) and (-5, 8.7), so the arm's End is the end nearer the middle,
  // where the light goes.
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2.0943951023931953;
    const std::string name = "arm" + std::to_string(k);
    arms.push_back({fx::add_arm(y, name, {60 * std::cos(a), 60 * std::sin(a), 0},
                                {10 * std::cos(a), 10 * std::sin(a), 0}),
                    core::End::End});
  }
  const core::JunctionId junction = y.add_junction("y");
  fx::connect_all(y, arms, junction);
  // No traffic-light rule is added for these lights, yet a program is expected for the junction
  // below.
  for (const fx::Approach& arm : arms) {
    auto light = y.add_traffic_light(arm.arriving_lane(), arm.end, 5, 1);
    ASSERT_TRUE(light.ok());
  }
  const SumoNetwork three = built_network(generated(std::move(y)));
  ASSERT_EQ(three.programs.size(), 1u);
  const auto& many = three.programs.begin()->second.phases;
  ASSERT_EQ(many.size(), 9u);
  // Collected from the crossroads alone, which has only two groups; the shorter green still
  // appears in its sentence, and is checked against the program of the three-armed junction.
  const Sentences list = collect_sumo_warnings(cross);
  EXPECT_EQ(list[position(list, "the IR holds no signal timing")],
            timing(4, phases[0].duration, many[0].duration, phases[1].duration,
                   phases[2].duration) +
                kPedestrianGreen);
}

TEST(SumoWarnings, AltitudeAndHeightError) {
  const std::string utm_altitude =
      "a SUMO `<location>` ties the network to the globe horizontally only: the heights are the "
      "map's own z, and the origin's altitude of -12.5 m is not written";
  // A negative altitude is reported like any other that is not zero; with altitude 0, as in the
  // next check, the sentence is left out.
  Sentences list = collect_sumo_warnings(with_metadata(fx::one_road(), 48, -12.5, core::Projection::Utm));
  EXPECT_EQ(list, (Sentences{kMarkings, utm_altitude}));
  EXPECT_EQ(collect_sumo_warnings(with_metadata(fx::one_road(), 48, 0, core::Projection::Utm)),
            Sentences{kMarkings});
  // With this projection the sentence has a different ending: the altitude is not written as a
  // height, but it does enter the scale of the mapping.
  list = collect_sumo_warnings(with_metadata(fx::one_road(), 48, 250, core::Projection::Mgrs));
  EXPECT_EQ(list.back(),
            "a SUMO `<location>` ties the network to the globe horizontally only: the heights are "
            "the map's own z, and the origin's altitude of 250 m is not written as a height "
            "\xE2\x80\x94 it is in the transverse Mercator's scale, which keeps the horizontal "
            "positions those of the east/north/up frame at that altitude");

  // A road through (1000, 0, 100) at latitude 0: the plane tilts it by about 1000 * 100 / R
  // (15.7 mm), the mapping and the plane themselves some 0.05 mm apart there.
  core::Map high;
  // Put together by hand, as the error depends on the origin and on where the road's points lie.
  // The road needs no lanes for that.
  high.metadata.origin = {0, 11, 0};
  core::Road road;
  road.id = core::RoadId("road/high");
  road.reference_line = core::Curve{core::Line3{{990, 0, 100}, {1000, 0, 100}}};
  high.roads.insert(road.id, road);
  // The square root is the R of the comment above, about 6,356,752 m, so the expected error is
  // about 0.01573 m, which the sentence below rounds to 0.016 m. The tolerance of 0.1 mm leaves
  // room for the 0.05 mm between plane and mapping.
  EXPECT_NEAR(location_error(high), 1000 * 100 / std::sqrt(6378137 * 6335439.3272928195), 1e-4);
  EXPECT_EQ(collect_sumo_warnings(high).back(),
            "a SUMO `<location>` states a transverse Mercator at the origin and no height, so "
            "`convertXY2LonLat` places a point on that mapping as if it lay at the origin's "
            "altitude: up to 0.016 m from the latitude and longitude the Lanelet2 export gives "
            "it on the east/north/up plane there (the plane parts from the mapping away from the "
            "origin, and tilts a point above or below it by its height)");
  // 300 km out at height 0 the plane and the mapping alone are 112 m apart.
  core::Map far;
  far.metadata.origin = {0, 11, 0};
  road.reference_line = core::Curve{core::Line3{{299990, 0, 0}, {300000, 0, 0}}};
  far.roads.insert(road.id, road);
  EXPECT_GT(location_error(far), 100);
  // The road and its height stay as they were, so it is the projection alone that removes the
  // sentence.
  high.metadata.projection = core::Projection::Utm;
  EXPECT_FALSE(holds(collect_sumo_warnings(high), "a SUMO `<location>` states"));
  // On a grid every export places the point alike.
  high.metadata.projection = core::Projection::LocalCartesian;
  // The projection is set to LocalCartesian first, so that the grid, and not Utm, is what keeps
  // the sentence away here.
  high.metadata.grid = core::GridFrame{48, 11, 0.9999, 1000, -2000};
  EXPECT_FALSE(holds(collect_sumo_warnings(high), "a SUMO `<location>` states"));
  // The limit is inclusive: an error of exactly 0.01 m is told, and the largest double below it is
  // not.
  EXPECT_TRUE(height_error_told(0.01));
  EXPECT_FALSE(height_error_told(std::nextafter(0.01, 0.0)));
}

TEST(SumoWarnings, Crosswalks) {
  // Too far, in arena order, and one across a road with no footways.
  core::MapDescription description = fx::one_road();
  // The road is 100 m long, so the first three lie 20, 31.25 and 16.04 m from its nearer end, all
  // beyond the 15 m limit; 31.25 is printed as 31.2. The one at 0.0 is near enough to an end and
  // is refused for the missing footways instead.
  for (const double fraction : {0.2, 0.3125, 0.1604, 0.0}) {
    ASSERT_TRUE(description.add_crosswalk(core::RoadId("road/main"), fraction, 0).ok());
  }
  const Sentences far = crossing_warnings(generated(std::move(description)));
  EXPECT_EQ(far,
            (Sentences{
                "a SUMO crossing belongs to a node, so the 3 crosswalks more than 15 m from either "
                "end of their road are not written \xE2\x80\x94 splitting the road with a node of "
                "its own there would be needed: object/crosswalk/main/0.2 (20.0 m), "
                "object/crosswalk/main/0.3125 (31.2 m), object/crosswalk/main/0.1604 (16.0 m)",
                "a SUMO crossing joins the footways either side of the road, so the 1 crosswalk "
                "across a road without a footway at both kerbs is not written: "
                "object/crosswalk/main/0"}));

  core::MapDescription lit = fx::four_arm_crossroads();
  fx::add_crossroads_furniture(lit);
  const Sentences placed = crossing_warnings(generated(std::move(lit)));
  ASSERT_EQ(placed.size(), 1u);
  // Only the start is compared, as the sentence goes on after it; the full text is printed on
  // failure.
  EXPECT_TRUE(placed[0].starts_with("a SUMO crossing belongs to a node and lies across the mouth "
                                    "of the edges it crosses, so the 4 crosswalks near the end of "
                                    "their road are written as crossings at the node there, moved "
                                    "up to 0.0 m from where the IR draws them"))
      << placed[0];
}

TEST(SumoWarnings, StopLineSummaries) {
  core::Map map;
  // The network comes from an empty map and its stop-line records are filled in by hand below, so
  // the wording is tested apart from the code that places stop lines.
  SumoNetwork network(map);
  const core::ObjectId a("object/a"), b("object/b"), c("object/c");
  // Writes the sentences anew at each call from the network as it then stands, so each check sees
  // the edits made just before it. The summary comes first in the list.
  const auto first = [&] { return stop_line_sentences(network).front(); };
  const std::string head =
      "a SUMO network has no stop lines, only a lane's stop offset back from the junction it "
      "runs into: ";
  EXPECT_EQ(first(), head + "none of the map's stop lines is written as a stopOffset, and the "
                            "paint itself is not");
  // Two lanes share stop line a, which must count as one line: the summary counts distinct stop
  // lines in stop_offsets, not lane slots.
  network.stop_offsets[LaneSlot{0, 0}] = StopOffset{a, 2};
  network.stop_offsets[LaneSlot{0, 1}] = StopOffset{a, 2};
  // Three lines are written and one of them, a, has an offset, so the other 3 - 1 = 2 are those at
  // the very end of their lanes.
  network.stop_lines_written = {a, b, c};  // a counts in W only
  EXPECT_EQ(first(), head + "1 stop line is written as the stopOffset of the lanes it crosses; 2 "
                            "are at the very end of their lanes, where SUMO stops a vehicle "
                            "without one, and need none, and the paint itself is not");
  // Now a and b have offsets and c alone is left, 3 - 2 = 1, which switches both halves of the
  // sentence between singular and plural.
  network.stop_offsets[LaneSlot{1, 0}] = StopOffset{b, 2};
  EXPECT_EQ(first(), head + "2 stop lines are written as the stopOffset of the lanes they cross; "
                            "1 is at the very end of its lanes, where SUMO stops a vehicle "
                            "without one, and needs none, and the paint itself is not");

  // The notes are filled in out of order on purpose: c before b, NearerStopLine before NoSumoLane,
  // and lane x/1 before main/0. The expected sentences have each of these the other way round, so
  // the output must not depend on insertion order.
  network.stop_line_notes[StopLineReason::NearerStopLine][c] = {core::LaneId("lane/main/2")};
  network.stop_line_notes[StopLineReason::NoSumoLane][c] = {core::LaneId("lane/x/1"),
                                                            core::LaneId("lane/main/0")};
  // With no lanes listed, the sentence speaks of the stop line as a whole and names no lane.
  network.stop_line_notes[StopLineReason::NotALine][b] = {};
  const Sentences list = stop_line_sentences(network);
  EXPECT_EQ(Sentences(list.begin() + 1, list.end()),
            (Sentences{"stop line object/b is not written: it is not drawn as a line across the "
                       "road",
                       "stop line object/c is not written on lanes main_0, x_1: no SUMO lane is "
                       "written there \xE2\x80\x94 a junction's connector, or a lane of a type "
                       "SUMO has no place for",
                       "stop line object/c is not written on lane main_2: a stop line nearer the "
                       "junction holds the lane's one stop offset"}));
}

TEST(SumoWarnings, StopLinesNeedTheNetwork) {
  // Nothing at all is said here, whereas stop_line_sentences() gives its "none of the map's stop
  // lines" summary even for an empty network. Whether to speak is thus decided in
  // stop_line_warnings().
  EXPECT_EQ(stop_line_warnings(generated(fx::one_road())), Sentences{});
  core::MapDescription tee = fx::t_junction();
  fx::add_t_junction_furniture(tee);
  const Sentences built = collect_sumo_warnings(with_metadata(tee, 48, 0, core::Projection::Utm));
  EXPECT_TRUE(holds(built, "a SUMO network has no stop lines"));
  // Beyond the UTM band the network cannot be georeferenced: the stop-line sentences go, the
  // rest stays. (Validation refuses such a map, so the origin moves after the build.)
  core::Map polar = with_metadata(tee, 48, 0, core::Projection::Utm);
  polar.metadata.origin.latitude = 85;
  // The rest of the test depends on this failure; if the network could be built, the list below
  // would keep its stop-line sentences.
  ASSERT_FALSE(build_sumo_network(polar, std::nullopt).ok());
  const Sentences failed = collect_sumo_warnings(polar);
  Sentences expected;
  // Drops the summary and the sentences about single stop lines, and keeps the others in order.
  // Equality then shows that a failed build changes nothing else in the list.
  for (const std::string& s : built) {
    if (!s.starts_with("a SUMO network has no stop lines") && !s.starts_with("stop line ")) {
      expected.push_back(s);
    }
  }
  EXPECT_EQ(failed, expected);
  // Makes sure that the loop really dropped something, as two equal lists without stop-line
  // sentences would pass the check above.
  EXPECT_LT(failed.size(), built.size());
}

TEST(SumoWarnings, SpeedLimits) {
  core::MapDescription description = fx::four_arm_crossroads();
  core::Map map = generated(std::move(description));
  const core::LaneId driving = map.roads.get(fx::kWest)->lanes[fx::kForwardLane];
  const core::LaneId parking = map.roads.get(fx::kEast)->lanes[fx::kForwardLane];
  // Changed after generation, so that the lane stays in its road but has a type SUMO gets no lane
  // for.
  map.lanes.get_mut(parking)->lane_type = core::LaneType::Parking;
  core::LaneId connector;
  // A lane is a connector when its road belongs to a junction; the first one found will do.
  for (const core::Lane& lane : map.lanes) {
    if (map.roads.get(lane.road)->junction) {
      connector = lane.id;
      break;
    }
  }
  const auto limit = [&](std::vector<core::LaneId> lanes, double value) {
    map.rules.push_back(core::SpeedLimitRule{core::SpeedLimit{value}, std::move(lanes)});
  };
  // The unknown lane id is passed over without a sentence.
  limit({driving, core::LaneId("lane/nowhere/0")}, 10);
  limit({driving}, 10);  // the same limit does not disagree
  EXPECT_EQ(speed_limit_warnings(map), Sentences{});
  // Brings out all three sentences with one rule. The driving lane now has limits of 10 and 12, of
  // which the lower, 10, is written. The connector is named twice but counted as 1 lane.
  limit({parking, connector, driving, connector}, 12);
  EXPECT_EQ(speed_limit_warnings(map),
            (Sentences{"the connector roads are not written as edges, so a speed-limit rule on "
                       "the 1 connector lane it names is not written: netconvert sets the speed "
                       "of the internal lane it builds for each movement: " + connector.str(),
                       "a speed-limit rule on the 1 lane SUMO has no lane for is dropped with "
                       "it: " + parking.str(),
                       "a SUMO lane has one speed, so where speed-limit rules disagree about a "
                       "lane the lowest of them is written and the others are dropped: " +
                           driving.str()}));
}

TEST(SumoWarnings, WaysAcrossJunctions) {
  core::Map map;
  // Roads given the junction are its connectors, while s and t, made without it, are the lanes
  // whose pairs are looked at.
  const core::JunctionId j = sketch_junction(map, "junction/j");
  const core::RoadId s = sketch_road(map, "road/s", {{fwd()}});
  const core::RoadId t = sketch_road(map, "road/t", {{fwd()}});
  const core::RoadId c1 = sketch_road(map, "road/c1", {{fwd()}}, j);
  const core::RoadId c2 = sketch_road(map, "road/c2", {{fwd()}}, j);
  const core::RoadId c3 = sketch_road(map, "road/c3", {{fwd()}}, j);
  int n = 0;
  // Joins the end of a's first lane to the start of b's. The counter gives each connection its own
  // id, so that none takes another's place in the map.
  const auto link = [&](const core::RoadId& a, const core::RoadId& b) {
    const core::ConnectionId id("connection/" + std::to_string(n++));
    map.connections.insert(id, core::LaneConnection{id, {lane_of(a, 0), core::End::End},
                                                    {lane_of(b, 0), core::End::Start}, j});
  };
  link(s, t);  // a direct connection never counts
  link(s, c1);
  link(c1, t);
  link(c1, c3);  // a cycle among connectors ends
  link(c3, c1);
  EXPECT_EQ(junction_way_warnings(map), Sentences{});
  // Until now s reached t through connectors in one way, s > c1 > t, as c3 led only back to c1.
  // This link and the next add s > c2 > t, and the last opens the way through c3. The pair must
  // still be named once, not once for each extra way.
  link(s, c2);
  link(c2, t);
  link(c3, t);  // a third way: s > c1 > c3 > t
  EXPECT_EQ(junction_way_warnings(map),
            Sentences{"a SUMO connection has one shape, but the IR draws more than one way across "
                      "a junction between some pairs of lanes; each is written as one connection "
                      "along the first of its ways, and the rest are not drawn: lane/road/s/0 > "
                      "lane/road/t/0"});
}

}  // namespace
}  // namespace korvane::sumo
