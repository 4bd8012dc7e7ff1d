// The geometry queries and the tag writers of the plain OSM export.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "osm/building_tags.hpp"
#include "osm/geometry_queries.hpp"
#include "osm/highway_tags.hpp"
#include "osm/land_tags.hpp"
#include "osm/osm_fixtures.hpp"
#include "osm/osm_value.hpp"
#include "osm/structure_tags.hpp"

namespace korvane::osm {
namespace {

using namespace testing;
using core::Direction;
using core::LaneType;
using core::Side;

// These ids equal those of the junctions the slip road test adds as "j" and "k", so a road can be
// linked to a junction without looking it up in the map.
const core::JunctionId kJ = core::JunctionId::named("j");
const core::JunctionId kK = core::JunctionId::named("k");

TEST(GeometryQueries, RoadEndAtJunction) {
  core::Road road;
  road.link.predecessor = kJ;
  road.link.successor = kK;
  EXPECT_EQ(road_end_at_junction(road, kJ), core::End::Start);
  EXPECT_EQ(road_end_at_junction(road, kK), core::End::End);
  EXPECT_EQ(road_end_at_junction(road, core::JunctionId::named("other")), std::nullopt);
  // With both ends at the same junction the start wins, since one end has to be chosen.
  road.link.successor = kJ;
  EXPECT_EQ(road_end_at_junction(road, kJ), core::End::Start);
  // An end joined directly to another road is no junction end, and the successor is cleared next,
  // so there is nothing left to match.
  road.link.predecessor = core::RoadEndpoint{core::RoadId::named("x"), core::End::End};
  road.link.successor.reset();
  EXPECT_EQ(road_end_at_junction(road, kJ), std::nullopt);
}

TEST(GeometryQueries, AnchorsAreChordMidpoints) {
  core::MapObject object;
  object.geometry = core::PointGeometry{{1, 2, 3}};
  EXPECT_EQ(object_anchor(object), (core::Point3{1, 2, 3}));
  // A half circle of radius 10 from the origin heading +x: its chord ends at (0, 20).
  object.geometry = core::LineGeometry{
      core::Curve{core::Arc3{{0, 0, 0}, 0, 0.1, 10 * std::numbers::pi, 4}}};
  // The chord runs from (0, 0, 0) to (0, 20, 4), so its midpoint is (0, 10, 2). The middle of the
  // arc itself would be at x = 10, so the x check tells the two apart.
  const core::Point3 anchor = object_anchor(object);
  EXPECT_NEAR(anchor.x, 0, 1e-9);
  EXPECT_NEAR(anchor.y, 10, 1e-9);
  EXPECT_NEAR(anchor.z, 2, 1e-12);
  object.geometry =
      core::BandGeometry{line({0, 0, 0}, {0, 4, 2}), line({2, 0, 0}, {2, 4, 0})};
  // The chord midpoints of the two sides are (0, 2, 1) and (2, 2, 0), and the anchor is the point
  // halfway between them. These values are exact in binary, so plain equality works.
  EXPECT_EQ(object_anchor(object), (core::Point3{1, 2, 0.5}));
}

TEST(GeometryQueries, CountNodesBefore) {
  // The count compares the dot product of (node - a) and (b - a) with the limit. As b - a points
  // along x, the y of 5 and the z of 9 do not change the products.
  const NodePositions positions{{-1, {0, 0, 0}}, {-2, {1, 5, 0}}, {-3, {2, 0, 9}},
                                {-4, {3, 0, 0}}, {-5, {std::nan(""), 0, 0}}};
  const std::vector<OsmId> nodes{-1, -2, -3, -4};
  const core::Point3 a{0, 0, 0};
  const core::Point3 b{1, 0, 0};  // products 0, 1, 2, 3
  EXPECT_EQ(count_nodes_before({}, positions, a, b, 5), 0u);
  // The first product, 0, is already not below -1, so nothing is counted.
  EXPECT_EQ(count_nodes_before(nodes, positions, a, b, -1), 0u);
  // The products 0 and 1 are below 1.5 and the third, 2, is not.
  EXPECT_EQ(count_nodes_before(nodes, positions, a, b, 1.5), 2u);
  EXPECT_EQ(count_nodes_before(nodes, positions, a, b, 2), 2u);  // equal ends the count
  EXPECT_EQ(count_nodes_before(nodes, positions, a, b, 10), 4u);
  const std::vector<OsmId> with_nan{-1, -5, -4};
  // A comparison with NaN is false, so the count ends at node -5, and node -4 is not reached
  // although its product, 3, is below 10.
  EXPECT_EQ(count_nodes_before(with_nan, positions, a, b, 10), 1u);
}

// A road of one section with lanes of these types and directions.
struct TagsCase {
  core::Map map;
  core::Road* road;

  TagsCase() { road = &add_road(map, "r", line({0, 0, 0}, {50, 0, 0})); }
  void lane(Direction d, LaneType type = LaneType::Driving, Side side = Side::Right) {
    add_lane(map, *road, d, type, side);
  }
  // Looks the road up in the map again by its id, so the tags come from the road as stored there.
  OsmTags tags() { return highway_tags(map, *map.roads.get(road->id)); }
};

TEST(HighwayTags, ClassFromFormAndType) {
  // Motorway, slip road and service road decide the class whatever the road type says. The other
  // forms here leave it to the type: Rural gives "tertiary" and LowSpeed gives "living_street".
  const struct {
    core::RoadForm form;
    core::RoadType type;
    const char* highway;
  } cases[] = {
      {core::RoadForm::Motorway, core::RoadType::Town, "motorway"},
      {core::RoadForm::SlipRoad, core::RoadType::Motorway, "trunk_link"},
      {core::RoadForm::ServiceRoad, core::RoadType::Rural, "service"},
      {core::RoadForm::Unspecified, core::RoadType::Town, "residential"},
      {core::RoadForm::SingleCarriageway, core::RoadType::Rural, "tertiary"},
      {core::RoadForm::MultipleCarriageway, core::RoadType::Motorway, "motorway"},
      {core::RoadForm::ParallelRoad, core::RoadType::LowSpeed, "living_street"},
      {core::RoadForm::Unspecified, core::RoadType::Pedestrian, "pedestrian"},
  };
  for (const auto& c : cases) {
    TagsCase x;
    x.road->form = c.form;
    x.road->road_type = c.type;
    EXPECT_EQ(x.tags().at("highway"), c.highway) << c.highway;
  }
  TagsCase roundabout;
  roundabout.road->form = core::RoadForm::Roundabout;
  roundabout.road->road_type = core::RoadType::Rural;
  const OsmTags tags = roundabout.tags();
  EXPECT_EQ(tags.at("highway"), "tertiary");
  // A roundabout is no class of its own: `highway` still follows the road type, and the form adds
  // the `junction` tag.
  EXPECT_EQ(tags.at("junction"), "roundabout");
}

TEST(HighwayTags, ASlipRoadTouchingAMotorwayIsAMotorwayLink) {
  // Runs with the motorway's junction at the start and then at the end of the slip road, because
  // either end must be enough.
  for (const bool at_start : {true, false}) {
    TagsCase x;
    const core::RoadId town = add_road(x.map, "town", line({50, 0, 0}, {90, 0, 0})).id;
    const core::RoadId motorway = add_road(x.map, "m", line({-50, 0, 0}, {-90, 0, 0})).id;
    // The road counts as a motorway by its type here; its form is not set.
    x.map.roads.get_mut(motorway)->road_type = core::RoadType::Motorway;
    add_junction(x.map, "j", {core::RoadId::named("r"), town, motorway});
    add_junction(x.map, "k", {core::RoadId::named("r"), town});
    // Fetched again once the other roads and the junctions have been added, so that the edits
    // below and x.road refer to the road as the map holds it now.
    core::Road& slip = *x.map.roads.get_mut(core::RoadId::named("r"));
    slip.form = core::RoadForm::SlipRoad;
    slip.link.predecessor = at_start ? kJ : kK;
    slip.link.successor = at_start ? kK : kJ;
    x.road = &slip;
    EXPECT_EQ(x.tags().at("highway"), "motorway_link");
    // Neither end is at junction j any more. The motorway is still in the map, and j still lists
    // the slip road, but the road's own links decide, so the class falls back to "trunk_link".
    slip.link.predecessor = kK;
    slip.link.successor = core::RoadEndpoint{town, core::End::Start};
    EXPECT_EQ(x.tags().at("highway"), "trunk_link");
    const std::vector<const core::Road*> linked = linked_roads(x.map, slip);
    // The slip road itself is left out although junction k lists it, and a road reached by two
    // routes is not reduced to one entry.
    ASSERT_EQ(linked.size(), 2u);  // the town road through k, then as the end's road
    EXPECT_EQ(linked[0], linked[1]);
  }
}

TEST(HighwayTags, NameSurfaceAndSpeed) {
  const struct {
    double speed;
    const char* maxspeed;
  } speeds[] = {{13.9, "50"}, {13.88, "50"}, {1.25, "5"}, {36.1, "130"}};
  // Speeds are in metres per second and are multiplied by 3.6, then rounded to a whole number:
  // 13.9 gives 50.04 and 13.88 gives 49.968, both "50". 1.25 gives 4.5, which goes up to "5".
  for (const auto& s : speeds) {
    TagsCase x;
    x.road->speed_limit = core::SpeedLimit{s.speed};
    EXPECT_EQ(x.tags().at("maxspeed"), s.maxspeed) << s.speed;
  }
  TagsCase x;
  x.road->name = "Main Street";
  x.road->pavement.spans = {{0, core::PavedSurface::Asphalt}, {20, core::UnpavedSurface::Gravel}};
  const OsmTags tags = x.tags();
  EXPECT_EQ(tags.at("name"), "Main Street");
  // One way has one `surface`, so the first span is used and the gravel from 20 on is not seen.
  EXPECT_EQ(tags.at("surface"), "asphalt");
  EXPECT_FALSE(tags.contains("maxspeed"));
}

TEST(HighwayTags, LaneCountsOneWayAndSidewalks) {
  TagsCase forward;
  forward.lane(Direction::Forward);
  forward.lane(Direction::Forward);
  forward.lane(Direction::Forward, LaneType::Biking);
  forward.lane(Direction::Forward, LaneType::Parking);
  // The two driving lanes and the biking lane make 3, and the parking lane is not counted. With
  // traffic in one direction the per-direction keys are left out.
  EXPECT_EQ(forward.tags(), (OsmTags{{"highway", "residential"}, {"lanes", "3"}, {"oneway", "yes"}}));

  // Two forward lanes and one backward: each count under its own key.
  TagsCase both;
  both.lane(Direction::Forward, LaneType::Sidewalk, Side::Left);
  both.lane(Direction::Forward);
  both.lane(Direction::Forward);
  both.lane(Direction::Backward, LaneType::Driving, Side::Left);
  both.lane(Direction::Forward, LaneType::Sidewalk, Side::Right);
  // The 3 lanes are 2 forward and 1 backward. The sidewalks are in none of these counts, even
  // though both are marked Forward, and show up under `sidewalk` alone.
  EXPECT_EQ(both.tags(), (OsmTags{{"highway", "residential"},
                                  {"lanes", "3"},
                                  {"lanes:backward", "1"},
                                  {"lanes:forward", "2"},
                                  {"oneway", "no"},
                                  {"sidewalk", "both"}}));

  TagsCase backward;
  backward.lane(Direction::Backward);
  // The sidewalk's direction must not turn the road into a two-way one: its one driving lane runs
  // backward, so `oneway` is "-1", meaning traffic against the direction of the way.
  backward.lane(Direction::Forward, LaneType::Sidewalk, Side::Left);
  const OsmTags tags = backward.tags();
  EXPECT_EQ(tags.at("oneway"), "-1");
  EXPECT_EQ(tags.at("sidewalk"), "left");

  TagsCase footpath;
  footpath.lane(Direction::Forward, LaneType::Sidewalk, Side::Right);
  // Without a lane that counts, the `lanes` key is missing instead of being "0", while `oneway` is
  // still written.
  EXPECT_EQ(footpath.tags(),
            (OsmTags{{"highway", "residential"}, {"oneway", "yes"}, {"sidewalk", "right"}}));
}

TEST(AreaTags, OsmValue) {
  // Outer white space is trimmed, letters are lowered, and other characters become underscores,
  // one for each, so two spaces give two. A two-byte é gives one underscore, not two. Underscores
  // left at the ends are cut off, and if nothing remains the value is "yes".
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  Office Block \t", "office_block"},
      {"Shop/Office", "shop_office"},
      {"a  b", "a__b"},
      {"Caf\xC3\xA9", "caf"},
      {"---", "yes"},
      {"", "yes"},
      {"\xE2\x80\x83house\xC2\xA0", "house"},  // em space and no-break space
      {"_x_", "x"},
      {"R\xC3\xA9sidence 2", "r_sidence_2"},
  };
  for (const auto& c : cases) EXPECT_EQ(osm_value(c.in), c.out) << c.in;
}

core::BuildingPart part(std::vector<core::Point3> ring, double wall, core::Roof roof,
                        std::uint32_t levels = 3) {
  core::BuildingPart p;
  p.id = core::BuildingPartId::named("p");
  p.solid.footprint.ring = std::move(ring);
  p.solid.wall_height = wall;
  p.solid.roof = roof;
  p.levels = levels;
  return p;
}

// z1 raises the second corner alone, to make a sloping ring; its default, NaN, stands for "same as
// z0" and gives a level square.
std::vector<core::Point3> square(double z0, double z1 = NAN) {
  return {{0, 0, z0}, {10, 0, std::isnan(z1) ? z0 : z1}, {10, 10, z0}, {0, 10, z0}};
}

TEST(AreaTags, BuildingHeightsAndRoofs) {
  core::Building building;
  building.kind = "Detached House";
  const core::BuildingPart gabled = part(square(5), 9, {core::RoofShape::Gabled, 3, 0});
  const core::BuildingPart* parts[] = {&gabled};
  // The top is at 5 + 9 + 3 = 17, and heights are measured from the ground at 5, so `height` is
  // 12.0.
  EXPECT_EQ(building_tags(building, parts, 5),
            (OsmTags{{"building", "detached_house"},
                     {"building:levels", "3"},
                     {"height", "12.0"},
                     {"roof:direction", "90"},
                     {"roof:height", "3.0"},
                     {"roof:shape", "gabled"}}));
  // Without parts there is nothing to take heights, levels or a roof from, and only the kind is
  // written.
  EXPECT_EQ(building_tags(building, {}, 5), (OsmTags{{"building", "detached_house"}}));

  // A base 0.04 above the ground would be written as 0.0 with one decimal, so the tag is left out.
  // At 0.06, in the next check, it rounds to "0.1".
  EXPECT_FALSE(building_part_tags(part(square(0.04), 3, {}), 0).contains("min_height"));
  const OsmTags raised = building_part_tags(part(square(0.06), 3, {}), 0);
  EXPECT_EQ(raised.at("min_height"), "0.1");
  EXPECT_EQ(raised.at("building:part"), "yes");
  // 0.06 + 3 = 3.06, rounded to one decimal. `height` runs from the ground to the top, so it
  // includes the gap below the raised base.
  EXPECT_EQ(raised.at("height"), "3.1");

  // The sloping ring's top and a value that is not a number left out.
  core::BuildingPart sloping = part(square(1, 2), 4, {core::RoofShape::Pyramidal, 2.3, 1});
  // The walls stand on the highest corner, so one NaN must not spoil the search for the maximum,
  // which stays 2.
  sloping.solid.footprint.ring.push_back({5, 5, std::nan("")});
  sloping.kind = "Tower";
  const OsmTags tags = building_part_tags(sloping, 1);
  EXPECT_EQ(tags.at("building:part"), "tower");
  EXPECT_EQ(tags.at("height"), "7.3");  // 2 + 4 + 2.3 - 1
  EXPECT_EQ(tags.at("roof:shape"), "pyramidal");
  EXPECT_EQ(tags.at("roof:height"), "2.3");
  // The part does set a direction of 1, but for a pyramidal roof it is not written.
  EXPECT_FALSE(tags.contains("roof:direction"));
}

TEST(AreaTags, RoofBearings) {
  // Directions are radians counted anticlockwise from +x (east), bearings are degrees clockwise
  // from north, so the bearing is 90 minus the angle, brought into 0 to 359. For pi that is 90 -
  // 180 = -90, written as 270. For 2.5 pi it is 90 - 450 = -360, written as 0.
  const struct {
    double direction;
    const char* bearing;
  } cases[] = {{0, "90"},
               {std::numbers::pi / 2, "0"},
               {-std::numbers::pi / 2, "180"},
               {std::numbers::pi, "270"},
               {2.5 * std::numbers::pi, "0"},
               {-0.001, "90"}};
  for (const auto& c : cases) {
    const OsmTags tags =
        building_part_tags(part(square(0), 3, {core::RoofShape::Skillion, 1, c.direction}), 0);
    EXPECT_EQ(tags.at("roof:direction"), c.bearing) << c.direction;
  }
}

// road/a over road/b (bridge "ab") over road/c (bridge "bc") over road/d at grade; road/t in
// a tunnel "t".
struct Layers {
  core::Map map;

  Layers() {
    for (const char* name : {"a", "b", "c", "d", "t"}) add_road(map, name, line({0, 0, 0}, {100, 0, 0}));
    bridge("ab", "a", "b");
    bridge("bc", "b", "c");
    // No call of bridge() has made "cd" yet, so separate() makes it and puts road c on it.
    separate("cd", "c", "d");
    add_structure(map, "t", core::Tunnel{});
    put_on(map, core::RoadId::named("t"), core::StructureId::named("t"), 10, 30);
  }

  void bridge(const char* name, const char* over, const char* under) {
    add_structure(map, name, core::Bridge{});
    put_on(map, core::RoadId::named(over), core::StructureId::named(name), 40, 60);
    separate(name, over, under);
  }

  // The name serves as the id of both the separation and the structure that carries the upper
  // road.
  void separate(const char* name, const char* over, const char* under) {
    // When called from bridge() the structure exists already; the check avoids adding it and its
    // road span a second time.
    if (!map.structures.get(core::StructureId::named(name))) {
      add_structure(map, name, core::Bridge{});
      put_on(map, core::RoadId::named(over), core::StructureId::named(name), 40, 60);
    }
    add_separation(map, name, {core::RoadId::named(over), 45, 55},
                   core::RoadSpan{core::RoadId::named(under), 40, 60},
                   core::StructureId::named(name));
  }

  std::int64_t at(const char* road, double station) {
    return layer_at(map, core::RoadId::named(road), station);
  }
};

TEST(AreaTags, LayersFollowWhatPassesOverWhat) {
  Layers x;
  EXPECT_EQ(x.at("d", 50), 0);
  EXPECT_EQ(x.at("c", 50), 1);
  EXPECT_EQ(x.at("b", 50), 2);
  // A layer is found by going down through the roads below: d is on the ground at 0, c passes over
  // it at 1, b over c at 2 and a over b at 3.
  EXPECT_EQ(x.at("a", 50), 3);
  EXPECT_EQ(x.at("a", 39.9999991), 3);  // within 1e-6 of the span
  // One centimetre before the bridge starts is far outside that tolerance, so the road is at grade
  // again.
  EXPECT_EQ(x.at("a", 39.99), 0);
  EXPECT_EQ(x.at("t", 20), -1);
  // A road the map does not have gets 0, the same as one at grade.
  EXPECT_EQ(x.at("nowhere", 20), 0);
  // A bridge over a tunnel stands at 1.
  x.separate("over_t", "d", "t");
  // separate() gives the lower road the span 40 to 60, but t is in its tunnel only from 10 to 30.
  // The span is moved there so that what lies under d has layer -1.
  x.map.grade_separations.get_mut(core::GradeSeparationId::named("over_t"))->under =
      core::RoadSpan{core::RoadId::named("t"), 10, 30};
  // One above the tunnel's -1 would be 0, so the result shows that a bridge is not put below 1.
  EXPECT_EQ(x.at("d", 50), 1);
  // Road c rose from 1 to 2 without being touched: raising d lifts what passes over it.
  EXPECT_EQ(x.at("c", 50), 2);
}

TEST(AreaTags, LayerChainsStopAtDepthEight) {
  core::Map map;
  // r0 over r1 over ... over r10, each on a bridge, r11 at grade.
  for (int i = 0; i <= 11; ++i) add_road(map, "r" + std::to_string(i), line({0, 0, 0}, {10, 0, 0}));
  for (int i = 0; i <= 10; ++i) {
    const std::string name = "s" + std::to_string(i);
    add_structure(map, name, core::Bridge{});
    // Each bridge covers its road's full 10 m, so station 5 is on a bridge for r0 to r10 alike.
    put_on(map, core::RoadId::named("r" + std::to_string(i)), core::StructureId::named(name), 0, 10);
    add_separation(map, name, {core::RoadId::named("r" + std::to_string(i)), 0, 10},
                   core::RoadSpan{core::RoadId::named("r" + std::to_string(i + 1)), 0, 10},
                   core::StructureId::named(name));
  }
  EXPECT_EQ(layer_at(map, core::RoadId::named("r10"), 5), 1);
  // r3 to r10 are eight bridges above r11, and following them stays within the depth limit, so 8
  // is the full count.
  EXPECT_EQ(layer_at(map, core::RoadId::named("r3"), 5), 8);
  // r0 reaches r8 at depth 8, which counts 1 whatever lies under it (3 when followed); from
  // r1, r9 counts 1 instead of 2.
  EXPECT_EQ(layer_at(map, core::RoadId::named("r0"), 5), 9);
  EXPECT_EQ(layer_at(map, core::RoadId::named("r1"), 5), 9);
  // From r2 the road at depth 8 is r10, whose layer is 1 in any case. The 9 is therefore the full
  // count here, while r0 and r1 arrive at the same number by being cut short.
  EXPECT_EQ(layer_at(map, core::RoadId::named("r2"), 5), 9);
}

TEST(AreaTags, StructureDeckBarrierAndLandTags) {
  core::Structure viaduct;
  core::Bridge form;
  form.form = core::BridgeForm::Viaduct;
  viaduct.kind = form;
  viaduct.name = "High Level";
  // These tags go on the road's way, where `name` belongs to the road, so the structure's name is
  // written as `bridge:name`. The deck is an outline of its own and carries it as plain `name`.
  EXPECT_EQ(structure_tags(viaduct, 2),
            (OsmTags{{"bridge", "viaduct"}, {"bridge:name", "High Level"}, {"layer", "2"}}));
  EXPECT_EQ(deck_tags(viaduct, 2),
            (OsmTags{{"layer", "2"}, {"man_made", "bridge"}, {"name", "High Level"}}));
  core::Structure tunnel;
  core::Tunnel bore;
  bore.form = core::TunnelForm::CutAndCover;
  tunnel.kind = bore;
  // The cut-and-cover form is not reflected in the value, which is just "yes".
  EXPECT_EQ(structure_tags(tunnel, -1), (OsmTags{{"layer", "-1"}, {"tunnel", "yes"}}));
  // A default structure is written as a bridge, and layer 0 is left out of both sets of tags.
  EXPECT_EQ(structure_tags(core::Structure{}, 0), (OsmTags{{"bridge", "yes"}}));
  EXPECT_EQ(deck_tags(core::Structure{}, 0), (OsmTags{{"man_made", "bridge"}}));

  EXPECT_EQ(barrier_tags("parapet", 1.1), (OsmTags{{"barrier", "wall"}, {"height", "1.10"}}));
  EXPECT_EQ(barrier_tags("guard_rail", 0.755),
            (OsmTags{{"barrier", "guard_rail"}, {"height", "0.76"}}));
  // Kinds are matched with their case, so "Wall" is not recognised. The barrier is then written as
  // "yes", and the original word is kept in `description`.
  EXPECT_EQ(barrier_tags("Wall", 2),
            (OsmTags{{"barrier", "yes"}, {"description", "Wall"}, {"height", "2.00"}}));

  // A kind without a mapping becomes the `landuse` value unchanged, as "cutting" does. "Quarry"
  // keeps its capital letter, so unlike building kinds these values are not lowered.
  const struct {
    const char* kind;
    OsmTags tags;
  } covers[] = {
      {"pit", {{"landuse", "quarry"}}},
      {"yard", {{"industrial", "mine"}, {"landuse", "industrial"}}},
      {"water", {{"natural", "water"}}},
      {"canal", {{"natural", "water"}, {"water", "canal"}}},
      {"spoil_heap", {{"man_made", "spoil_heap"}}},
      {"stockpile", {{"man_made", "spoil_heap"}, {"material", "ore"}}},
      {"cutting", {{"landuse", "cutting"}}},
      {"Quarry", {{"landuse", "Quarry"}}},
  };
  for (const auto& c : covers) {
    core::LandCover cover;
    cover.kind = c.kind;
    EXPECT_EQ(land_cover_tags(cover, nullptr), c.tags) << c.kind;
  }
  core::LandCover pond;
  pond.kind = "pond";
  core::Site site;
  // A site whose name was not set adds no `name` tag, the same as passing no site at all.
  EXPECT_FALSE(land_cover_tags(pond, &site).contains("name"));
  site.name = "Mill Pond";
  EXPECT_EQ(land_cover_tags(pond, &site).at("name"), "Mill Pond");
}

}  // namespace
}  // namespace korvane::osm
