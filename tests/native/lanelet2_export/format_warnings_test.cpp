// The Lanelet2 half of the format warnings, as one table of maps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lanelet2_export/format_warnings.hpp"
#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;
using core::LaneType;

const std::string kTerrain20 =
    "Lanelet2 has no terrain and no land cover, so the map's 2 TIN surfaces and 0 land covers "
    "are not written";

void add_tins(core::Map& map, int n) {
  for (int i = 0; i < n; ++i) {
    const core::TinSurfaceId id = core::TinSurfaceId::named(std::to_string(i));
    core::TinSurface surface;
    surface.id = id;
    map.tin_surfaces.insert(id, std::move(surface));
  }
}

void add_building(core::Map& map, int parts) {
  const core::BuildingId id = core::BuildingId::named("b");
  core::Building building;
  building.id = id;
  for (int i = 0; i < parts; ++i) {
    core::BuildingPart part;
    part.id = core::BuildingPartId("part/b/" + std::to_string(i));
    part.building = id;
    building.parts.push_back(part.id);
    const core::BuildingPartId key = part.id;
    map.building_parts.insert(key, std::move(part));
  }
  map.buildings.insert(id, std::move(building));
}

void add_structures(core::Map& map, int n) {
  for (int i = 0; i < n; ++i) {
    const core::StructureId id = core::StructureId::named(std::to_string(i));
    core::Structure structure;
    structure.id = id;
    map.structures.insert(id, std::move(structure));
  }
}

// Road a ends at x = 100; road b starts there, `rise` metres higher.
void add_joined(core::Map& map, double rise) {
  add_road(map, "a");
  add_road(map, "b");
  const core::LaneId from = add_lane(map, "a", {});
  const core::LaneId to = add_lane(map, "b", {.x0 = 100, .x1 = 200});
  core::Lane& lane = lane_of(map, to);
  for (core::Curve* curve : {&lane.left_boundary, &lane.right_boundary}) {
    const core::Point3 s = core::Curve::start(*curve), e = core::Curve::end(*curve);
    *curve = line({s.x, s.y, rise}, {e.x, e.y, rise});
  }
  const core::ConnectionId id("connection/a_b");
  map.connections.insert(id, core::LaneConnection{id, {from, core::End::End},
                                                  {to, core::End::Start}, std::nullopt});
}

// Lane a from x 0 to 100, lane m from 100 back to `m_end`, lane b on from there, joined a -> m
// -> b.
void add_chain(core::Map& map, double m_end) {
  for (const char* road : {"a", "m", "b"}) add_road(map, road);
  const core::LaneId a = add_lane(map, "a", {});
  const core::LaneId m = add_lane(map, "m", {.x0 = 100, .x1 = m_end});
  const core::LaneId b = add_lane(map, "b", {.x0 = m_end, .x1 = 200});
  for (const auto& [from, to, name] :
       {std::tuple{a, m, "connection/a_m"}, std::tuple{m, b, "connection/m_b"}}) {
    const core::ConnectionId id(name);
    map.connections.insert(id, core::LaneConnection{id, {from, core::End::End},
                                                    {to, core::End::Start}, std::nullopt});
  }
}

// Lane f, whose right boundary runs 1 m back from x = 3 and comes on 1 m to the left, its left
// boundary on y = 3.5 at the same stations (`alike`) or straight from end to end.
void add_folded(core::Map& map, bool alike) {
  add_road(map, "f");
  const core::LaneId id = add_lane(map, "f", {});
  core::Lane& lane = lane_of(map, id);
  const std::vector<double> x{0, 1, 2, 3, 2.5, 2, 2.2, 3.5, 4.5};
  const std::vector<double> y{0, 0, 0, 0, 0.3, 0.6, 0.9, 1, 1};
  std::vector<core::Point3> left;
  std::vector<core::Point3> right;
  for (std::size_t i = 0; i < x.size(); ++i) {
    left.push_back({x[i], 3.5, 0});
    right.push_back({x[i], y[i], 0});
  }
  lane.left_boundary = alike ? core::Curve{core::Polyline3{left}} : line({0, 3.5, 0}, {4.5, 3.5, 0});
  lane.right_boundary = core::Curve{core::Polyline3{right}};
  lane.centerline = line({0, 1.75, 0}, {4.5, 2.25, 0});
}

// Lane f, 4 m long between boundaries on y = 0 and y = 3.5 along +x, whose centre line, sampled
// at the same stations, runs 0.5 m back midway (`crossed` false) or runs along -x throughout.
void add_past_centre(core::Map& map, bool crossed) {
  add_road(map, "f");
  const core::LaneId id = add_lane(map, "f", {});
  core::Lane& lane = lane_of(map, id);
  const std::vector<double> x{0, 1, 2, 3, 4};
  const std::vector<double> centre_x = crossed ? std::vector<double>{4, 3, 2, 1, 0}
                                               : std::vector<double>{0, 1, 2, 1.5, 3};
  std::vector<core::Point3> left;
  std::vector<core::Point3> right;
  std::vector<core::Point3> centre;
  for (std::size_t i = 0; i < x.size(); ++i) {
    left.push_back({x[i], 3.5, 0});
    right.push_back({x[i], 0, 0});
    centre.push_back({centre_x[i], 1.75, 0});
  }
  lane.left_boundary = core::Curve{core::Polyline3{left}};
  lane.right_boundary = core::Curve{core::Polyline3{right}};
  lane.centerline = core::Curve{core::Polyline3{centre}};
}

// Lane a/0 east to (0, 1), lane f/0 turning right through a quarter turn of radius 1 about (0, 0)
// to (1, 0) (quarter_turn), 3.5 m wide, its right boundary 0.75 m past the turn's centre, then
// lane b/0 south, joined a/0 -> f/0 -> b/0. `stepping`: f/0's centre line steps back between its
// fourth and fifth samples.
void add_turn(core::Map& map, bool stepping) {
  for (const char* road : {"a", "f", "b"}) add_road(map, road);
  const core::LaneId a = add_lane(map, "a", {.left_y = 2.75, .right_y = -0.75, .x0 = -10, .x1 = 0});
  const core::LaneId f = add_lane(map, "f", {});
  const core::LaneId b = add_lane(map, "b", {});
  testing::QuarterTurn turn = testing::quarter_turn(1.0, 1.75, 8);
  if (stepping) std::swap(turn.centre.points[3], turn.centre.points[4]);
  core::Lane& lane = lane_of(map, f);
  lane.left_boundary = core::Curve{turn.left};
  lane.right_boundary = core::Curve{turn.right};
  lane.centerline = core::Curve{turn.centre};
  core::Lane& after = lane_of(map, b);
  after.left_boundary = line(turn.left.points.back(), {2.75, -10, 0});
  after.right_boundary = line(turn.right.points.back(), {-0.75, -10, 0});
  after.centerline = line(turn.centre.points.back(), {1, -10, 0});
  join(map, a, f);
  join(map, f, b);
}

// An MGRS map with one lane running 1 km past its square's east edge.
void mgrs_lane_past_the_edge(core::Map& map, core::Projection projection) {
  map.metadata.projection = core::Projection::Mgrs;
  map.metadata.origin = {48.137, 11.575, 500};
  const double east = to_lanelet2_frame(lanelet2_frame(map.metadata).value(), {0, 0, 0})->east;
  map.metadata.projection = projection;
  add_road(map, "main");
  const core::LaneId lane = add_lane(map, "main", {});
  lane_of(map, lane).right_boundary = line({0, 0, 0}, {100000 - east + 1000, 0, 0});
}

TEST(Lanelet2FormatWarnings, Table) {
  const std::string kPlaneFar =
      "the Lanelet2 and OSM exports place the map on the east/north/up plane at its origin, "
      "while the OpenDRIVE header and the CARLA package state its georeference as a transverse "
      "Mercator at the origin and SUMO's `<location>` as one scaled to the origin's altitude; "
      "the plane and the mapping part away from the origin, so PROJ places a point of the map "
      "up to 0.742 m from its Lanelet2 and OSM node under the OpenDRIVE and CARLA georeference, "
      "and up to 0.003 m under SUMO's";
  const std::string kHeightFar =
      "Lanelet2's `ele` is the height above the WGS84 ellipsoid of the point on the "
      "east/north/up plane at the map's origin (Lanelet2's local Cartesian projection there "
      "takes it back to the map's z), OSM's `ele` is the map's own z: the two heights of a "
      "point differ by up to 506.962 m, the origin's altitude and the plane's rise above the "
      "ellipsoid away from the origin";
  const std::string lanes_sentence =
      "a lanelet is a lane traffic or pedestrians move along, so the map's 2 parking, 1 "
      "restricted, 1 shoulder lanes are not written; the road surface they occupy is not in the "
      "map";
  struct Case {
    const char* name;
    std::function<void(core::Map&)> make;
    std::vector<std::string> expected;  // a last entry ending in "…" is a prefix
  };
  const std::vector<Case> cases = {
      {"plain", [](core::Map& m) { add_joined(m, 0); }, {}},
      {"terrain", [](core::Map& m) { add_tins(m, 2); }, {kTerrain20}},
      {"buildings", [](core::Map& m) { add_building(m, 3); },
       {"Lanelet2 describes the road and what governs it, not what stands beside it, so the map's "
        "1 building (3 parts) is not written"}},
      {"structures", [](core::Map& m) { add_structures(m, 2); },
       {"Lanelet2 has no tag for a bridge or a tunnel, so the map's 2 structures survive only "
        "as the heights of the lanelets they carry, and their decks, piers and portals are not "
        "written"}},
      {"lane types",
       [](core::Map& m) {
         add_road(m, "main");
         for (LaneType t : {LaneType::Parking, LaneType::Shoulder, LaneType::Driving,
                            LaneType::Restricted, LaneType::Parking, LaneType::Sidewalk}) {
           add_lane(m, "main", {.type = t});
         }
       },
       {lanes_sentence}},
      {"gap of 1e-6", [](core::Map& m) { add_joined(m, 1e-6); }, {}},
      // Walked the other way, from b's start into a's end, as pedestrians walk: the ends the
      // connection names meet, whatever the lanes' own directions.
      {"against the lanes",
       [](core::Map& m) {
         add_joined(m, 0);
         core::LaneConnection& c = *m.connections.get_mut(core::ConnectionId("connection/a_b"));
         std::swap(c.from, c.to);
       },
       {}},
      // Ends within 0.1 m are made one point, however they round; moved more than 1 cm, named.
      {"gap of 0.7e-6", [](core::Map& m) { add_joined(m, 0.7e-6); }, {}},
      {"gap of 1e-3", [](core::Map& m) { add_joined(m, 1e-3); }, {}},
      {"gap of 1.5e-3", [](core::Map& m) { add_joined(m, 1.5e-3); }, {}},
      {"gap of 0.02", [](core::Map& m) { add_joined(m, 0.02); }, {}},
      {"gap of 0.03", [](core::Map& m) { add_joined(m, 0.03); },
       {"connection connection/a_b joins boundaries that are 0.030000000 m apart; Lanelet2 "
        "expresses continuity through shared points, so each pair of joined ends is written as "
        "one point, moved by up to 0.015000000 m"}},
      {"gap of 0.1", [](core::Map& m) { add_joined(m, 0.1); },
       {"connection connection/a_b joins boundaries that are 0.100000000 m apart; Lanelet2 "
        "expresses continuity through shared points, so each pair of joined ends is written as "
        "one point, moved by up to 0.050000000 m"}},
      {"gap of 0.15", [](core::Map& m) { add_joined(m, 0.15); },
       {"connection connection/a_b joins boundaries that are 0.150000000 m apart; Lanelet2 "
        "expresses continuity through shared points, so the lanelets will not be continuous"}},
      // A lane the export does not write has no lanelet to be continuous: a border joined to
      // a border, or a driving lane to a shoulder, is named as not written only.
      {"gap of 0.15, borders",
       [](core::Map& m) {
         add_joined(m, 0.15);
         for (const char* lane : {"lane/a/0", "lane/b/0"}) {
           lane_of(m, core::LaneId(lane)).lane_type = LaneType::Border;
         }
       },
       {"a lanelet is a lane traffic or pedestrians move along, so the map's 2 border lanes are "
        "not written; the road surface they occupy is not in the map"}},
      // Nor is a joint of them said to be written as one point: nothing of them is written.
      {"gap of 0.03, shoulders",
       [](core::Map& m) {
         add_joined(m, 0.03);
         for (const char* lane : {"lane/a/0", "lane/b/0"}) {
           lane_of(m, core::LaneId(lane)).lane_type = LaneType::Shoulder;
         }
       },
       {"a lanelet is a lane traffic or pedestrians move along, so the map's 2 shoulder lanes "
        "are not written; the road surface they occupy is not in the map"}},
      {"gap of 0.1, from a border",
       [](core::Map& m) {
         add_joined(m, 0.1);
         lane_of(m, core::LaneId("lane/a/0")).lane_type = LaneType::Border;
       },
       {"a lanelet is a lane traffic or pedestrians move along, so the map's 1 border lane is "
        "not written; the road surface it occupies is not in the map"}},
      {"gap of 0.15, into a shoulder",
       [](core::Map& m) {
         add_joined(m, 0.15);
         lane_of(m, core::LaneId("lane/b/0")).lane_type = LaneType::Shoulder;
       },
       {"a lanelet is a lane traffic or pedestrians move along, so the map's 1 shoulder lane is "
        "not written; the road surface it occupies is not in the map"}},
      {"mgrs, outside",
       [](core::Map& m) {
         add_tins(m, 2);
         mgrs_lane_past_the_edge(m, core::Projection::Mgrs);
         add_lane(m, "main", {.left_edge = 0, .left_y = 0, .right_y = -1, .type = LaneType::Parking});
         add_joined(m, 1);
       },
       {kPlaneFar.substr(0, 60) + "…", kHeightFar.substr(0, 60) + "…", kTerrain20,
        "lane lane/main/0: the map does not fit inside MGRS square 32UPU: a position at …"}},
      // A crosswalk over a road without sidewalks; a walkway folded so that no point on it lies
      // between its ends (its centre line runs on 2 m past them).
      {"lone crosswalk",
       [](core::Map& m) {
         add_road(m, "main");
         const core::LaneId lane = add_lane(m, "main", {});
         add_object(m, "walk", core::CrosswalkObject{},
                    core::BandGeometry{line({40, 3.8, 0}, {40, -0.3, 0}),
                                       line({44, 3.8, 0}, {44, -0.3, 0})},
                    {lane});
       },
       {"crosswalk object/walk lands on no sidewalk, so its lanelet is joined to no walkway and "
        "Lanelet2 routes no pedestrian onto it"}},
      {"folded walkway",
       [](core::Map& m) {
         add_road(m, "corner");
         const core::LaneId lane =
             add_lane(m, "corner", {.left_y = 2, .right_y = 0, .x1 = 1, .type = LaneType::Sidewalk});
         lane_of(m, lane).right_boundary =
             core::Curve{core::Polyline3{{{0, 0, 0}, {1.2, 0, 0}, {1, 0, 0}}}};
         lane_of(m, lane).centerline = line({0, 1, 0}, {3, 1, 0});
       },
       {"lane lane/corner/0 is a walkway whose boundaries fold back on themselves, and no point "
        "on it lies between its two ends to write it through, so Lanelet2 takes its lanelet the "
        "wrong way round and walkers cannot pass it"}},
      // Lane m runs 0.3 m back between a and b, joined at both its ends: too long to be
      // written as one point; 3 cm back, it is one point, and a's and b's ends move 1.5 cm.
      {"running back",
       [](core::Map& m) { add_chain(m, 99.7); },
       {"lane lane/m/0 runs back against the lanes it is joined to at both its ends, so Lanelet2 "
        "takes its lanelet the wrong way round and follows no link into or out of it"}},
      // Lane m's centre line steps 20 cm back over its first and last 10 cm, against the lanes
      // joined at both its ends, but its boundaries run on from a's end to b's start: lanelet2
      // follows a -> m -> b, and nothing is said to be lost or taken the wrong way round.
      {"centre line back, followed",
       [](core::Map& m) {
         add_chain(m, 150);
         lane_of(m, core::LaneId("lane/m/0")).centerline = core::Curve{core::Polyline3{
             {{100, 1.75, 0}, {99.8, 1.75, 0}, {150.2, 1.75, 0}, {150, 1.75, 0}}}};
       },
       {}},
      {"one point",
       [](core::Map& m) { add_chain(m, 99.97); },
       {"connection connection/a_m joins boundaries that are 0.000000000 m apart; Lanelet2 would "
        "take lane lane/m/0 the wrong way round, so it is left out and the lanes joined at its "
        "ends meet across it, their joined ends moved by up to 0.015000000 m",
        "connection connection/m_b joins boundaries that are 0.000000000 m apart; Lanelet2 would "
        "take lane lane/m/0 the wrong way round, so it is left out and the lanes joined at its "
        "ends meet across it, their joined ends moved by up to 0.015000000 m"}},
      // Lane m runs 5 cm on from a to b, and c starts where m ends, joined to a: made one
      // point, a's end and c's start would make m one point too, so they are left apart.
      {"across a short lane",
       [](core::Map& m) {
         add_chain(m, 100.05);
         add_road(m, "c");
         const core::LaneId c = add_lane(m, "c", {.x0 = 100.05, .x1 = 150});
         const core::ConnectionId id("connection/a_c");
         m.connections.insert(id, core::LaneConnection{id, {core::LaneId("lane/a/0"), core::End::End},
                                                       {c, core::End::Start}, std::nullopt});
       },
       {"connection connection/a_c joins boundaries that are 0.050000000 m apart; Lanelet2 "
        "expresses continuity through shared points, so the lanelets will not be continuous"}},
      // Lane f's boundaries, sampled at the same stations along +x, run back from x = 3 and
      // come on beside themselves 1 m to the left: written held, the right one's farthest
      // point left out 1.15 / √3.25 m from the segment written in its place. Where its left
      // boundary is sampled otherwise, the road's direction along the section is not known.
      {"held", [](core::Map& m) { add_folded(m, true); },
       {"lane lane/f/0 has a boundary that runs back against its road round a turn tighter "
        "than the lane is wide, so it is written without the stretch that runs back, held where "
        "it turns back until the road carries it on, and moved by up to 0.637905226 m"}},
      {"folded", [](core::Map& m) { add_folded(m, false); },
       {"lane lane/f/0 has a boundary that folds back on itself and cannot be written without "
        "it, so Lanelet2 may take its lanelet the wrong way round and follow no link into or out "
        "of it"}},
      // Lane f's boundaries run with the road and its centre line runs back against them: the
      // lane reaches past the centre of a turn, its boundaries written as they run. Where the
      // centre line runs back from end to end, no boundary between their ends could run with it.
      {"past the centre", [](core::Map& m) { add_past_centre(m, false); },
       {"lane lane/f/0 reaches past the centre of a turn tighter than it is wide, so its centre "
        "line runs back round the turn against a boundary of it, which is written as it runs; "
        "Lanelet2 may take its lanelet the wrong way round and follow no link into or out of "
        "it"}},
      {"corners crossed", [](core::Map& m) { add_past_centre(m, true); },
       {"lane lane/f/0 reaches past the centre of a turn tighter than it is wide, so its centre "
        "line runs back round the turn against a boundary of it, whose ends lie the other way "
        "round from the centre line's, so that no boundary between them can run with the centre "
        "line; Lanelet2 may take its lanelet the wrong way round and follow no link into or out "
        "of it"}},
      // Lane f/0's right boundary runs back past the turn's centre from end to end: held, it is
      // its two ends, and the reader would take the lanelet the wrong way round; drawn in
      // halfway to the centre line, the farthest sample halfway round 0.75 sin 45° m from it.
      // With the centre line stepping back, it cannot be drawn in: held, the farthest sample lies
      // 0.75 (1 - cos 45°) m from its chord, the left boundary runs against the step, and the
      // movements are lost.
      {"drawn in", [](core::Map& m) { add_turn(m, false); },
       {"lane lane/f/0 has a boundary that runs back against its road round a turn tighter than "
        "the lane is wide, so it is written drawn in from past the turn's centre to halfway "
        "between that and the lane's centre line, its ends kept where the lanes before and after "
        "it meet it, and moved by up to 0.530330086 m"}},
      {"lost", [](core::Map& m) { add_turn(m, true); },
       {"lane lane/f/0 has a boundary that runs back against its road round a turn tighter than "
        "the lane is wide, so it is written without the stretch that runs back, held where it "
        "turns back until the road carries it on, and moved by up to 0.219669914 m",
        "lane lane/f/0 reaches past the centre of a turn tighter than it is wide, so its centre "
        "line runs back round the turn against a boundary of it, which is written as it runs; "
        "Lanelet2 may take its lanelet the wrong way round and follow no link into or out of it",
        "connection connection/lane/a/0_lane/f/0 from lane/a/0 to lane/f/0 is lost to Lanelet2 "
        "routing: lane lane/f/0 turns tighter than it is wide, and no boundary written round the "
        "turn lets Lanelet2 read its lanelet the way it runs, so the lanelet meets neither the "
        "lanelets before it nor those after it",
        "connection connection/lane/f/0_lane/b/0 from lane/f/0 to lane/b/0 is lost to Lanelet2 "
        "routing: lane lane/f/0 turns tighter than it is wide, and no boundary written round the "
        "turn lets Lanelet2 read its lanelet the way it runs, so the lanelet meets neither the "
        "lanelets before it nor those after it"}},
      // Lane b/0's right boundary bulges 1.5 m past its left one: lanelet2's reader turns the
      // left bound round, and no check before looks at it.
      {"sides crossed",
       [](core::Map& m) {
         add_joined(m, 0);
         lane_of(m, core::LaneId("lane/b/0")).right_boundary =
             core::Curve{core::Polyline3{{{100, 0, 0}, {150, 5, 0}, {200, 0, 0}}}};
       },
       {"connection connection/a_b from lane/a/0 to lane/b/0 is lost to Lanelet2 routing: the "
        "bounds of the lanelet of lane lane/a/0, as lanelet2's reader takes them, end on other "
        "points than those the lanelet of lane lane/b/0 starts from"}},
      {"utm, far", [](core::Map& m) { mgrs_lane_past_the_edge(m, core::Projection::Utm); }, {}},
      // On the origin's plane, 500 m up, the lane reaches some 9.4 km east: the header's
      // transverse Mercator, at scale 1, lies 0.74 m from the plane there (SUMO's, scaled to
      // the altitude, 3 mm), and the plane's height above the ellipsoid is the altitude and 7 m.
      {"local, far",
       [](core::Map& m) { mgrs_lane_past_the_edge(m, core::Projection::LocalCartesian); },
       {kPlaneFar, kHeightFar}},
      {"mgrs, no square",
       [](core::Map& m) {
         m.metadata.projection = core::Projection::Mgrs;
         m.metadata.origin = {84, 0, 0};
         add_road(m, "main");
         add_lane(m, "main", {.type = LaneType::Border});
       },
       {"the map cannot be projected: Latitude 84 is outside the UTM band; UPS is not supported",
        "a lanelet is a lane traffic or pedestrians move along, so the map's 1 border lane is not "
        "written; the road surface it occupies is not in the map"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map;
    c.make(map);
    const std::vector<std::string> got = lanelet2_format_warnings(map);
    ASSERT_EQ(got.size(), c.expected.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i) {
      const std::string& want = c.expected[i];
      const std::string ellipsis = "…";
      if (want.ends_with(ellipsis)) {
        EXPECT_TRUE(got[i].starts_with(want.substr(0, want.size() - ellipsis.size()))) << got[i];
      } else {
        EXPECT_EQ(got[i], want);
      }
    }
  }
}

}  // namespace
}  // namespace korvane::lanelet2_export
