// The OSM document builder: nodes, road ways cut at structures, junction nodes, motorway
// junctions, buildings, decks, land covers and their trace links.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "osm/area_ways.hpp"
#include "osm/osm_fixtures.hpp"
#include "osm/road_ways.hpp"

namespace korvane::osm {
namespace {

using namespace testing;
using core::Direction;

// Runs the OSM builder on small hand-made maps and checks the nodes, ways, tags and trace links it
// leaves behind. Some tests call single steps, such as looking up a node or cutting a road into
// pieces; the others go through build, which runs the complete document build and hands back the
// builder for inspection. Nodes and ways draw their negative ids from one descending counter, so
// the literal ids below also pin the order in which things are made. This junction id is shared by
// the Meeting map and the tests that use it.
const core::JunctionId kJ = core::JunctionId::named("j");

// A node's identity is its position rounded to whole micrometres on x, y and z. The second lookup
// is 0.4 micrometres off in x and y and lands on the same key, while a z that is one micrometre
// higher gives a new node. A lookup that finds its key takes no id, which is why next_id ends at
// -4 after five calls.
TEST(OsmBuilder, NodesAreSharedToTheMicrometreInThreeDimensions) {
  core::Map map;
  OsmBuilder builder(map,
                     std::make_unique<geo::LocalCartesianProjector>(geo::GeoPoint{48, 11, 0}));
  const OsmId a = *builder.node_at({1, 2, 3});
  EXPECT_EQ(a, -1);
  EXPECT_EQ(*builder.node_at({1.0000004, 2 - 4e-7, 3}), a);
  EXPECT_EQ(*builder.node_at({1, 2, 3.000001}), -2);
  EXPECT_EQ(*builder.node_at({std::nan(""), 0, 0}), -3);
  EXPECT_EQ(*builder.node_at({0, 0, 0}), -3);  // NaN keys as 0
  EXPECT_EQ(builder.document.nodes.at(a).ele, 3);
  EXPECT_EQ(builder.next_id, -4);
  // Values too large for the key clamp to the 64-bit limits instead of overflowing.
  EXPECT_EQ(PositionKey::of({1e300, -1e300, 0.5e-6}),
            (PositionKey{INT64_MAX, INT64_MIN, 1}));
  // Halves round away from zero: -0.5 micrometres becomes -1 and 1.5 becomes 2.
  EXPECT_EQ(PositionKey::of({-0.5e-6, 1.5e-6, 0}), (PositionKey{-1, 2, 0}));
}

// An area way needs three distinct nodes. Nodes are looked up before that is decided, so a refused
// ring still leaves its nodes in the document and later rings reuse them.
TEST(OsmBuilder, AreaWaysCloseTheirRingOrAreNotMade) {
  core::Map map;
  OsmBuilder builder(map,
                     std::make_unique<geo::LocalCartesianProjector>(geo::GeoPoint{48, 11, 0}));
  // Two distinct positions, even when the ring comes back to its first point.
  for (const std::vector<core::Point3>& flat : std::vector<std::vector<core::Point3>>{
           {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}}) {
    EXPECT_EQ(*builder.add_area_way(flat, {}), std::nullopt);
    // The second ring has the same two positions, so it adds no node and next_id stays at -3.
    EXPECT_EQ(builder.next_id, -3);  // the two nodes, no way
  }
  const std::vector<core::Point3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Corners (0,0) and (1,0) are the nodes -1 and -2 left by the refused rings. Only -3 and -4 are
  // new, which makes the way -5. The single dereference unwraps the result and leaves the
  // optional, which is empty when no way was made.
  const std::optional<OsmId> way = *builder.add_area_way(square, {{"landuse", "grass"}});
  ASSERT_EQ(way, -5);
  EXPECT_EQ(builder.document.ways.at(-5).node_refs, (std::vector<OsmId>{-1, -2, -3, -4, -1}));
  // A closed ring given closed is closed once.
  const std::vector<core::Point3> closed{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  EXPECT_EQ(builder.document.ways.at(**builder.add_area_way(closed, {})).node_refs,
            (std::vector<OsmId>{-1, -2, -3, -1}));
}

// Samples at these stations.
std::vector<core::CurveSample> stations(std::vector<double> s) {
  std::vector<core::CurveSample> out;
  for (double v : s) out.push_back({v, {v, 0, 0}, {1, 0, 0}});
  return out;
}

// A piece is a first and last sample index plus the span it lies on, or null for open road.
// Neighbouring pieces share their boundary sample, which is what later lets the ways share a node.
// The span is held as a pointer into the caller's vector, so that vector has to outlive the
// pieces.
TEST(OsmBuilder, RoadPieces) {
  const auto samples = stations({0, 10, 20, 30, 40, 50});
  const core::StructureId s("structure/s");
  const std::vector<core::StructureSpan> one{{12, 31, s}};
  // Each span end snaps to the nearest sample: 12 goes to station 10, index 1, and 31 to station
  // 30, index 3.
  EXPECT_EQ(cut_road_pieces(samples, one),
            (std::vector<RoadPiece>{{0, 1, nullptr}, {1, 3, &one[0]}, {3, 5, nullptr}}));
  // Ties go to the lower sample; a span inside one sample is skipped.
  const std::vector<core::StructureSpan> tie{{15, 25, s}, {31, 34, s}};
  // 15 and 25 lie halfway and snap down to indices 1 and 2. Both 31 and 34 snap to index 3, so
  // that span has no length and the open piece runs on to 5.
  EXPECT_EQ(cut_road_pieces(samples, tie),
            (std::vector<RoadPiece>{{0, 1, nullptr}, {1, 2, &tie[0]}, {2, 5, nullptr}}));
  // An overlapping span starts where the one before ended; nothing left of it, it is skipped.
  const std::vector<core::StructureSpan> overlap{{0, 30, s}, {20, 50, s}, {25, 29, s}};
  // The second span would start at index 2 but is pushed to 3, where the first ended. The third
  // ends at index 3, behind the 5 already reached, and drops out.
  EXPECT_EQ(cut_road_pieces(samples, overlap),
            (std::vector<RoadPiece>{{0, 3, &overlap[0]}, {3, 5, &overlap[1]}}));
  EXPECT_EQ(cut_road_pieces(samples, {}), (std::vector<RoadPiece>{{0, 5, nullptr}}));
  const std::vector<core::StructureSpan> whole{{-5, 60, s}};
  // Stations beyond the road clamp to its first and last sample, so no open piece is left at
  // either end.
  EXPECT_EQ(cut_road_pieces(samples, whole), (std::vector<RoadPiece>{{0, 5, &whole[0]}}));
}

// Roads a (west) and b (north) ending at junction j near the origin, c starting there.
struct Meeting {
  core::Map map;
  // Each road is finished before the next is added, as the reference to it may not survive that.
  // The roads stop 5 m short of the origin, which leaves the junction node apart from their own
  // end points.
  Meeting() {
    core::Road& a = add_road(map, "a", dotted({-20, 0, 0}, {-5, 0, 0}, 8));
    a.link.successor = kJ;
    add_lane(map, a, Direction::Forward);
    core::Road& b = add_road(map, "b", line({0, 20, 0}, {0, 5, 0}));
    b.link.successor = kJ;
    add_lane(map, b, Direction::Forward);
    core::Road& c = add_road(map, "c", line({5, 0, 0}, {20, 0, 0}));
    c.link.predecessor = kJ;
    add_lane(map, c, Direction::Forward);
    add_junction(map, "j", {core::RoadId::named("a"), core::RoadId::named("b"), c.id});
  }
};

// Junction nodes are made ahead of the roads, so the only one here takes id -1. It sits at the
// origin, where the lines of the three roads meet, and not at the mean of their ends, which would
// be (0, 1.67, 0). The way of a road ending there gets the node at its back, that of a road
// starting there at its front.
TEST(OsmBuilder, JunctionsAreOneNodeAtTheFrontOrBackOfTheirRoads) {
  Meeting x;
  // A junction nobody reaches has no node.
  add_junction(x.map, "lonely", {});
  const Built built = build(x.map);
  EXPECT_EQ(built->junction_nodes.at(kJ), -1);
  EXPECT_FALSE(built->junction_nodes.contains(core::JunctionId::named("lonely")));
  EXPECT_EQ(built->position_of(-1), (core::Point3{0, 0, 0}));
  const auto& a = way_nodes(built, built->road_ways.at(core::RoadId::named("a")).at(0));
  const auto& c = way_nodes(built, built->road_ways.at(core::RoadId::named("c")).at(0));
  EXPECT_EQ(a.back(), -1);
  EXPECT_EQ(c.front(), -1);
  EXPECT_EQ(a.size(), 10u);  // nine vertices and the junction
  EXPECT_EQ(link_lines(built->trace).front(), "junction/j node:-1 exact");
}

// Neither junction here yields a node: the one road/a links to is not in the map, and no road
// links to the one that is. Being listed as incoming is not enough. The ids therefore start with
// road/a: nodes -1 and -2, way -3; road/b adds node -4 and way -5; the road above takes -6 and -7.
TEST(OsmBuilder, WithoutJunctionCentresTheFirstRoadsFirstSampleComesFirst) {
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {4, 0, 0}));
  a.link.successor = core::JunctionId::named("nowhere");
  add_junction(map, "k", {a.id});
  core::Road& b = add_road(map, "b", line({4, 0, 0}, {8, 0, 0}));
  core::Road& over = add_road(map, "over", line({2, -2, 5}, {2, 2, 5}));
  (void)b;
  (void)over;
  const Built built = build(map);
  EXPECT_EQ(built->position_of(-1), (core::Point3{0, 0, 0}));
  EXPECT_TRUE(built->junction_nodes.empty());
  // a and b share their meeting node; the road above shares none with a.
  // A straight line samples to its two ends.
  EXPECT_EQ(way_nodes(built, built->road_ways.at(core::RoadId::named("a"))[0]),
            (std::vector<OsmId>{-1, -2}));
  EXPECT_EQ(way_nodes(built, built->road_ways.at(core::RoadId::named("b"))[0]),
            (std::vector<OsmId>{-2, -4}));
  EXPECT_EQ(way_nodes(built, built->road_ways.at(core::RoadId::named("over"))[0]),
            (std::vector<OsmId>{-6, -7}));
}

TEST(OsmBuilder, ARoadIsCutWhereABridgeBeginsAndEnds) {
  core::Map map;
  add_road(map, "under", line({45, -20, -6}, {45, 20, -6}));
  // A straight line samples to its two ends alone, so the nodes expected at 30 and 60 exist only
  // because the span's ends are sampled as well.
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {100, 0, 0}));
  add_lane(map, road, Direction::Forward);
  add_structure(map, "br", core::Bridge{});
  // put_on writes the span both to the road and to the structure, so the two sides agree. It looks
  // both up by id and needs them to be in the map already.
  put_on(map, road.id, core::StructureId::named("br"), 30, 60);
  add_separation(map, "gs", {road.id, 40, 50}, core::RoadSpan{core::RoadId::named("under"), 15, 25},
                 core::StructureId::named("br"));
  const Built built = build(map);
  const std::vector<OsmId>& ways = built->road_ways.at(road.id);
  ASSERT_EQ(ways.size(), 3u);
  const auto& before = way_nodes(built, ways[0]);
  const auto& on = way_nodes(built, ways[1]);
  const auto& after = way_nodes(built, ways[2]);
  EXPECT_EQ(before.back(), on.front());
  EXPECT_EQ(on.back(), after.front());
  EXPECT_EQ(built->position_of(on.front()).x, 30);
  EXPECT_EQ(built->position_of(on.back()).x, 60);
  // The bridge tag comes from the structure, while oneway and the lane count come from the road's
  // single forward lane. The trace below ties the layer to the grade separation.
  EXPECT_EQ(way_tags(built, ways[1]),
            (OsmTags{{"bridge", "yes"}, {"highway", "residential"}, {"layer", "1"},
                     {"oneway", "yes"}, {"lanes", "1"}}));
  EXPECT_FALSE(way_tags(built, ways[0]).contains("bridge"));
  const std::string w0 = std::to_string(ways[0]);
  const std::string w1 = std::to_string(ways[1]);
  const std::string w2 = std::to_string(ways[2]);
  // The uncut road has one way and is linked as exact; the cut one gets a part link for each of
  // its three ways. Links for the structure and the separation come before those of the road
  // carrying them.
  EXPECT_EQ(link_lines(built->trace),
            (std::vector<std::string>{
                "road/under way:" + std::to_string(built->road_ways.at(core::RoadId::named("under"))[0]) +
                    " exact",
                "structure/br way:" + w1 + " merged bridge",
                "separation/gs way:" + w1 + " collapsed layer",
                "road/r way:" + w0 + " part",
                "road/r way:" + w1 + " part",
                "road/r way:" + w2 + " part",
            }));
}

TEST(OsmBuilder, TunnelPiecesAndUnknownStructures) {
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {100, 0, 0}));
  add_structure(map, "t", core::Tunnel{});
  put_on(map, road.id, core::StructureId::named("t"), 0, 50);
  // Added to the road directly, since put_on would also look up the structure, and this one is not
  // in the map.
  road.structure.spans.push_back({60, 80, core::StructureId::named("gone")});
  const Built built = build(map);
  const std::vector<OsmId>& ways = built->road_ways.at(road.id);
  // The pieces are 0 to 50, 50 to 60, 60 to 80 and 80 to 100. A span whose structure is unknown
  // still cuts the road, but its piece carries neither a bridge nor a tunnel tag.
  ASSERT_EQ(ways.size(), 4u);
  EXPECT_EQ(way_tags(built, ways[0]).at("tunnel"), "yes");
  EXPECT_EQ(way_tags(built, ways[0]).at("layer"), "-1");
  EXPECT_FALSE(way_tags(built, ways[2]).contains("bridge"));
  EXPECT_FALSE(way_tags(built, ways[2]).contains("tunnel"));
  EXPECT_EQ(link_lines(built->trace).front(),
            "structure/t way:" + std::to_string(ways[0]) + " merged tunnel");
}

TEST(OsmBuilder, APieceWhoseSamplesFallOnOneNodeIsNoWay) {
  core::Map map;
  // A road 3e-7 m long: its two samples quantise to one node.
  add_road(map, "dot", line({5, 5, 0}, {5.0000003, 5, 0}));
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {10, 0, 0}));
  add_structure(map, "s", core::Bridge{});
  // Both ends round to the same micrometre, 4000000, so the bridge piece has one node and no way
  // is made for it.
  put_on(map, road.id, core::StructureId::named("s"), 4, 4.0000002);
  const Built built = build(map);
  EXPECT_FALSE(built->road_ways.contains(core::RoadId::named("dot")));
  for (const auto& [id, way] : built->document.ways) EXPECT_GE(way.node_refs.size(), 2u) << id;
  // The bridge piece collapses to the node at 4 m; its neighbours still share that node.
  const std::vector<OsmId>& ways = built->road_ways.at(road.id);
  ASSERT_EQ(ways.size(), 2u);
  EXPECT_EQ(way_nodes(built, ways[0]).back(), way_nodes(built, ways[1]).front());
  for (const std::string& line : link_lines(built->trace)) {
    EXPECT_EQ(line.find("structure/s way"), std::string::npos) << line;
    EXPECT_EQ(line.find("road/dot"), std::string::npos) << line;
  }
  // Ids run without a gap: the node of road/dot, then road/r's.
  EXPECT_EQ(built->document.nodes.size() + built->document.ways.size(),
            static_cast<std::size_t>(-built->next_id - 1));
}

// The junction node is tagged only when a slip road starts there and a motorway takes part. In
// Meeting, road c starts at the junction and road a ends at it, so slip_starts picks between them,
// while b carries the road type. The interchange adds a name only to a node that is tagged, and
// its trace link appears under the same condition.
TEST(OsmBuilder, MotorwayJunctions) {
  const struct {
    const char* name;
    bool slip_starts;
    bool motorway;
    bool named;
    bool tagged;
  } cases[] = {
      {"slip road starting, motorway, named", true, true, true, true},
      {"slip road starting, motorway", true, true, false, true},
      {"slip road ending", false, true, true, false},
      {"no motorway", true, false, true, false},
  };
  for (const auto& c : cases) {
    Meeting x;
    core::Road& slip = *x.map.roads.get_mut(core::RoadId::named(c.slip_starts ? "c" : "a"));
    slip.form = core::RoadForm::SlipRoad;
    x.map.roads.get_mut(core::RoadId::named("b"))->road_type =
        c.motorway ? core::RoadType::Motorway : core::RoadType::Rural;
    core::Interchange interchange;
    interchange.id = core::InterchangeId::named("i");
    if (c.named) interchange.name = "Exit 4";
    (void)x.map.interchanges.insert(interchange.id, interchange);
    x.map.junctions.get_mut(kJ)->interchange = interchange.id;
    const Built built = build(x.map);
    const OsmTags& tags = node_tags(built, built->junction_nodes.at(kJ));
    EXPECT_EQ(tags.contains("highway"), c.tagged) << c.name;
    if (c.tagged) {
      EXPECT_EQ(tags.at("highway"), "motorway_junction") << c.name;
    }
    EXPECT_EQ(tags.contains("name"), c.tagged && c.named) << c.name;
    const auto links = link_lines(built->trace);
    const bool linked = std::find(links.begin(), links.end(),
                                  "interchange/i node:-1 merged motorway_junction") != links.end();
    EXPECT_EQ(linked, c.tagged && c.named) << c.name;
  }
}

// Stores the part in the map and adds its id to the caller's building. The building has to go into
// the map after its last part, because the insert is given a copy and later additions would not
// reach it.
core::BuildingPart& add_part(core::Map& map, core::Building& building, std::string name,
                             double z, std::vector<core::Point3> ring = {}) {
  core::BuildingPart part;
  part.id = core::BuildingPartId::named(name);
  part.building = building.id;
  part.solid.footprint.ring = ring.empty() ? std::vector<core::Point3>{{0, 0, z}, {8, 0, z},
                                                                       {8, 6, z}, {0, 6, z}}
                                           : std::move(ring);
  part.solid.wall_height = 3;
  part.levels = 1;
  building.parts.push_back(part.id);
  EXPECT_FALSE(map.building_parts.insert(part.id, part).has_value());
  return *map.building_parts.get_mut(part.id);
}

// A building with one part becomes a single way that serves as outline and part. With several
// parts, the lowest gives the outline and each part then gets a way of its own. A building without
// parts gives nothing, hence five ways in all.
TEST(OsmBuilder, Buildings) {
  core::Map map;
  core::Building one;
  one.id = core::BuildingId::named("one");
  one.kind = "house";
  add_part(map, one, "one/0", 2);
  (void)map.buildings.insert(one.id, one);
  core::Building three;
  three.id = core::BuildingId::named("three");
  three.kind = "shop";
  add_part(map, three, "three/0", 1, {{20, 0, 1}, {28, 0, 1}, {28, 6, 1}, {20, 6, 1}});
  add_part(map, three, "three/1", 0.5, {{20, 0, 0.5}, {24, 0, 0.5}, {24, 6, 0.5}, {20, 6, 0.5}});
  add_part(map, three, "three/2", 0.5, {{24, 0, 0.5}, {28, 0, 0.5}, {28, 6, 0.5}, {24, 6, 0.5}});
  (void)map.buildings.insert(three.id, three);
  core::Building none;
  none.id = core::BuildingId::named("none");
  (void)map.buildings.insert(none.id, none);

  const Built built = build(map);
  ASSERT_EQ(built->document.ways.size(), 5u);
  EXPECT_EQ(way_tags(built, -5), (OsmTags{{"building", "house"},
                                          {"building:levels", "1"},
                                          {"height", "3.0"}}));
  // The base is three/1 (the lowest, the earlier of two); its outline is the building's.
  const OsmTags& outline = way_tags(built, -10);
  EXPECT_EQ(outline, (OsmTags{{"building", "shop"}}));
  EXPECT_EQ(way_nodes(built, -10).size(), 5u);
  EXPECT_EQ(built->position_of(way_nodes(built, -10)[1]).x, 24);
  // three/0 starts at z 1, which is 0.5 above the base at 0.5. Adding the wall height of 3 gives
  // the height 3.5, so heights count from the base and not from zero.
  EXPECT_EQ(way_tags(built, -15).at("min_height"), "0.5");
  EXPECT_EQ(way_tags(built, -15).at("height"), "3.5");
  EXPECT_EQ(way_tags(built, -16).at("building:part"), "yes");
  EXPECT_FALSE(way_tags(built, -16).contains("min_height"));
  // three/2 shares its west side with three/1.
  EXPECT_EQ(way_nodes(built, -19), (std::vector<OsmId>{-7, -17, -18, -8, -7}));
  EXPECT_EQ(link_lines(built->trace),
            (std::vector<std::string>{"building/one way:-5 exact outline",
                                      "part/one/0 way:-5 exact outline",
                                      "building/three way:-10 exact outline",
                                      "part/three/0 way:-15 exact",
                                      "part/three/1 way:-16 exact",
                                      "part/three/2 way:-19 exact"}));
}

TEST(OsmBuilder, DecksAndLandCovers) {
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {100, 0, 0}));
  const std::vector<core::Point3> outline{{30, -5, 0}, {60, -5, 0}, {60, 5, 0}, {30, 5, 0}};
  add_structure(map, "alone", core::Bridge{}, {}, outline);
  add_structure(map, "t", core::Tunnel{}, {}, outline);
  add_structure(map, "br", core::Bridge{}, {}, outline).name = "Old Bridge";
  put_on(map, road.id, core::StructureId::named("br"), 30, 60);
  core::Site site;
  site.id = core::SiteId::named("works");
  site.name = "Works";
  (void)map.sites.insert(site.id, site);
  core::LandCover cover;
  cover.id = core::LandCoverId::named("pit");
  cover.kind = "pit";
  cover.site = site.id;
  cover.area.ring = {{0, 10, 0}, {10, 10, 0}, {10, 20, 0}};
  (void)map.land_covers.insert(cover.id, cover);
  const Built built = build(map);
  const std::vector<std::string> links = link_lines(built->trace);
  // Four links come from the road: the merged bridge and three parts. Two decks and the land cover
  // follow. The tunnel has an outline too, but gets no deck.
  ASSERT_EQ(links.size(), 7u);
  // A deck alone stands at layer 1; one carrying a road at the road's layer.
  EXPECT_EQ(links[4].substr(0, 21), "structure/alone way:-");
  // The offset 20 skips the text up to and including the colon, so the minus sign is read with the
  // number; parsing stops at the space after it. For the shorter id structure/br the offset is 17.
  const OsmId alone = std::stoll(links[4].substr(20));
  EXPECT_EQ(way_tags(built, alone), (OsmTags{{"layer", "1"}, {"man_made", "bridge"}}));
  const OsmId deck = std::stoll(links[5].substr(17));
  EXPECT_EQ(way_tags(built, deck),
            (OsmTags{{"layer", "1"}, {"man_made", "bridge"}, {"name", "Old Bridge"}}));
  // next_id + 1 is the last id handed out, so the land cover's way is the last thing made. Having
  // no name of its own set, it shows that of its site.
  EXPECT_EQ(links[6], "landcover/pit way:" + std::to_string(built->next_id + 1) + " exact");
  EXPECT_EQ(way_tags(built, built->next_id + 1),
            (OsmTags{{"landuse", "quarry"}, {"name", "Works"}}));
}

}  // namespace
}  // namespace korvane::osm
