// Buildings, bridges and tunnels in a road's objects group, and which road a building goes to.
#include <gtest/gtest.h>

#include "opendrive/buildings_to_roads.hpp"
#include "opendrive/odr_fixtures.hpp"
#include "opendrive/structure_objects.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::Point3;

// Corners run counter-clockwise from (x0, y0), all at height z, which fixes the corner order the
// outline checks expect.
core::Footprint rectangle(double x0, double y0, double x1, double y1, double z) {
  return core::Footprint{{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}};
}

// A building of the given parts (footprint, wall height, roof height) facing `frontage`.
void add_building(core::Map& map, std::string_view name,
                  std::vector<std::tuple<core::Footprint, double, double>> parts,
                  std::optional<core::RoadId> frontage = {}) {
  const core::BuildingId id = core::BuildingId::named(name);
  core::Building building{id, {}, "house", std::nullopt};
  if (frontage) building.frontage = core::Frontage{*frontage, core::Side::Left, 0};
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // The part's id is the building's id and its index, as in building/b/0, so building names must
    // be unique within a map. The part goes into the map's own table and the building keeps only
    // the id; both have to be filled.
    const core::BuildingPartId part(std::string(id.text()) + "/" + std::to_string(k));
    core::Solid solid{std::get<0>(parts[k]), std::get<1>(parts[k]),
                      core::Roof{core::RoofShape::Flat, std::get<2>(parts[k]), 0}};
    map.building_parts.insert(part, core::BuildingPart{part, id, solid, std::nullopt, 1});
    building.parts.push_back(part);
  }
  map.buildings.insert(id, std::move(building));
}

// A map with one straight road along the x axis at height 1.5, so that a point's s is its x, its t
// is its y, and its zOffset is its z less 1.5.
struct Street {
  core::Map map;
  Street() { add_road(map, "r", line({0, 0, 1.5}, {100, 0, 1.5})); }

  // Exports the map afresh on each call and replaces the stored document, so changes to the map
  // show up, but pointers and references from an earlier call must not be used afterwards.
  const OdrElement* objects() {
    document = export_document(map);
    return nth(*nth(document.root, "road"), "objects");
  }
  OpenDriveDocument document;
};

// The footprint spans 35 to 45 by 12 to 18 at height 2. Its centroid (40, 15) gives s 40 and t 15,
// and 2 - 1.5 gives the zOffset 0.5.
TEST(BuildingObject, PlacedAtTheCentroidOfItsLowestPart) {
  Street x;
  add_building(x.map, "b", {{rectangle(35, 12, 45, 18, 2), 8, 0}}, core::RoadId("road/r"));
  const OdrElement& building = *nth(*x.objects(), "object");
  EXPECT_EQ(text(building, "type"), "building");
  EXPECT_EQ(text(building, "subtype"), "house");
  EXPECT_EQ(text(building, "id"), "0");
  EXPECT_NEAR(real(building, "s"), 40, 1e-9);
  EXPECT_NEAR(real(building, "t"), 15, 1e-9);
  EXPECT_NEAR(real(building, "zOffset"), 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(real(building, "hdg"), 0);
  EXPECT_DOUBLE_EQ(real(building, "height"), 8);
  const auto outlines = all(*nth(building, "outlines"), "outline");
  ASSERT_EQ(outlines.size(), 1u);
  const auto corners = all(*outlines[0], "cornerLocal");
  ASSERT_EQ(corners.size(), 4u);
  // Corners are relative to the centroid: the first is 35 - 40 = -5 and 12 - 15 = -3. Their z is
  // 0, as the level footprint lies at the object's own height.
  const double expected[4][2] = {{-5, -3}, {5, -3}, {5, 3}, {-5, 3}};
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(integer(*corners[j], "id"), static_cast<std::int64_t>(j));
    EXPECT_NEAR(real(*corners[j], "u"), expected[j][0], 1e-9);
    EXPECT_NEAR(real(*corners[j], "v"), expected[j][1], 1e-9);
    EXPECT_NEAR(real(*corners[j], "z"), 0, 1e-12);
    EXPECT_DOUBLE_EQ(real(*corners[j], "height"), 8);
  }
  EXPECT_EQ(link_lines(x.document.trace),
            (std::vector<std::string>{"road/r road:0 exact", "building/b object:0 exact",
                                      "building/b/0 outline:0/0 exact"}));
}

TEST(BuildingObject, PartsOutlinesAndHeight) {
  Street x;
  add_building(x.map, "two",
               {{rectangle(10, 10, 20, 20, 0), 4, 0}, {rectangle(12, 12, 18, 18, 0), 30, 5}},
               core::RoadId("road/r"));
  add_building(x.map, "hollow", {{core::Footprint{}, 3, 0}, {rectangle(50, 10, 60, 20, 1), 3, 0}},
               core::RoadId("road/r"));
  add_building(x.map, "empty", {{core::Footprint{}, 3, 0}}, core::RoadId("road/r"));
  // Every point on one line: no area, no centroid of one; the building cannot be placed.
  add_building(x.map, "flat", {{core::Footprint{{{70, 10, 0}, {75, 10, 0}, {80, 10, 0}}}, 3, 0}},
               core::RoadId("road/r"));
  const auto objects = all(*x.objects(), "object");
  // Only "two" and "hollow" are written; a building with no usable footprint yields no object.
  ASSERT_EQ(objects.size(), 2u);
  // The object is as tall as its tallest part, walls and roof together: the larger of 4 + 0 and 30
  // + 5.
  EXPECT_DOUBLE_EQ(real(*objects[0], "height"), 35);
  const auto outlines = all(*nth(*objects[0], "outlines"), "outline");
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(integer(*outlines[1], "id"), 1);
  EXPECT_DOUBLE_EQ(real(*nth(*outlines[0], "cornerLocal"), "height"), 4);
  EXPECT_DOUBLE_EQ(real(*nth(*outlines[1], "cornerLocal"), "height"), 35);
  const auto hollow = all(*nth(*objects[1], "outlines"), "outline");
  ASSERT_EQ(hollow.size(), 1u);
  // The outline keeps the index of its part, so leaving out the empty part 0 does not renumber
  // part 1.
  EXPECT_EQ(integer(*hollow[0], "id"), 1);
  // The centroid comes from the part that has a footprint, halfway between 50 and 60.
  EXPECT_NEAR(real(*objects[1], "s"), 55, 1e-9);
}

// "middle" lies between y 9 and 11, equally far from a at 0 and b at 20, and goes to a, the first.
// Road c at 11 is nearer but belongs to a junction, so it is passed over. "gone" names a road that
// is not in the map and falls back to the nearest, while "facing", with the same footprint,
// follows its frontage to b.
TEST(BuildingsToRoads, FrontageThenNearestOrdinaryRoadFirstOfEquals) {
  core::Map map;
  add_road(map, "a", line({0, 0, 0}, {100, 0, 0}));
  add_road(map, "b", line({0, 20, 0}, {100, 20, 0}));
  add_road(map, "c", line({0, 11, 0}, {100, 11, 0})).junction = core::JunctionId("junction/j");
  add_building(map, "gone", {{rectangle(40, 2, 42, 4, 0), 3, 0}}, core::RoadId("road/none"));
  add_building(map, "middle", {{rectangle(40, 9, 42, 11, 0), 3, 0}});
  add_building(map, "facing", {{rectangle(40, 2, 42, 4, 0), 3, 0}}, core::RoadId("road/b"));
  add_building(map, "nothing", {});
  const auto by_road = buildings_by_road(map);
  const auto names = [&](const char* road) {
    std::vector<std::string> out;
    const auto found = by_road.find(core::RoadId(road));
    // A road that got no building may have no entry at all, which counts as an empty list here.
    if (found != by_road.end()) {
      for (const core::Building* b : found->second) out.push_back(b->id.str());
    }
    return out;
  };
  EXPECT_EQ(names("road/a"), (std::vector<std::string>{"building/gone", "building/middle"}));
  EXPECT_EQ(names("road/b"), (std::vector<std::string>{"building/facing"}));
  EXPECT_TRUE(names("road/c").empty());
}

// Fills the structure's side of the link, the roads it carries; add_span fills the road's side.
// The export tests set up both.
core::Structure& add_structure(core::Map& map, std::string_view name, core::StructureKind kind,
                               std::vector<core::RoadSpan> carries) {
  core::Structure structure;
  structure.id = core::StructureId::named(name);
  structure.name = std::string(name) + " crossing";
  structure.kind = std::move(kind);
  structure.carries = std::move(carries);
  // Copied out before the insertion, since the structure that holds the id is moved from in the
  // same call.
  const core::StructureId id = structure.id;
  map.structures.insert(id, std::move(structure));
  return *map.structures.get_mut(id);
}

// The road must already be in the map, as the lookup's result is used unchecked.
void add_span(core::Map& map, const char* road, double from, double to, const char* structure) {
  map.roads.get_mut(core::RoadId(road))->structure.spans.push_back(
      core::StructureSpan{from, to, core::StructureId(structure)});
}

TEST(StructureObjects, TunnelsBeforeBridgesWithTheirWords) {
  Street x;
  core::Bridge masonry;
  masonry.form = core::BridgeForm::Viaduct;
  masonry.material = core::BridgeMaterial::Masonry;
  core::Tunnel underpass;
  underpass.form = core::TunnelForm::Underpass;
  core::Tunnel bored;
  bored.lighting = true;
  add_structure(x.map, "viaduct", masonry, {{core::RoadId("road/r"), 0, 20}});
  add_structure(x.map, "under", underpass, {{core::RoadId("road/r"), 30, 40}});
  add_structure(x.map, "bored", bored, {{core::RoadId("road/r"), 60, 80}});
  add_span(x.map, "road/r", 0, 20, "structure/viaduct");
  add_span(x.map, "road/r", 30, 40, "structure/under");
  add_span(x.map, "road/r", 60, 80, "structure/bored");
  // No structure has this id, so the span adds no element and the group below has three children,
  // not four.
  add_span(x.map, "road/r", 90, 95, "structure/missing");
  const OdrElement& group = *x.objects();
  std::vector<std::string> names;
  for (const OdrElement& c : group.children) names.push_back(c.name);
  // The tunnels come first, in the order of their spans, although the bridge's span starts the
  // road.
  EXPECT_EQ(names, (std::vector<std::string>{"tunnel", "tunnel", "bridge"}));
  const OdrElement& bridge = group.children[2];
  EXPECT_EQ(text(bridge, "type"), "brick");
  EXPECT_EQ(text(bridge, "name"), "viaduct crossing");
  // Ids follow the order of the spans, not of the elements: the bridge is written last yet has id
  // 0, and the tunnels have 1 and 2.
  EXPECT_EQ(text(bridge, "id"), "0");
  // The bridge's type is taken up by its material, brick for masonry, so the form viaduct is kept
  // in userData.
  EXPECT_EQ(text(*nth(bridge, "userData"), "value"), "viaduct");
  const OdrElement& under = group.children[0];
  EXPECT_EQ(text(under, "type"), "underpass");
  // An underpass with no lighting set gets half daylight and no lamps; the bored tunnel below,
  // with lighting on, gets daylight 0 and lighting 1.
  EXPECT_DOUBLE_EQ(real(under, "daylight"), 0.5);
  EXPECT_DOUBLE_EQ(real(under, "lighting"), 0);
  EXPECT_DOUBLE_EQ(real(under, "s"), 30);
  EXPECT_DOUBLE_EQ(real(under, "length"), 10);
  const OdrElement& lit = group.children[1];
  // The tunnel's form was left at its default, which is written as the type standard, with the
  // word bored kept in userData.
  EXPECT_EQ(text(lit, "type"), "standard");
  EXPECT_DOUBLE_EQ(real(lit, "daylight"), 0);
  EXPECT_DOUBLE_EQ(real(lit, "lighting"), 1);
  EXPECT_EQ(text(*nth(lit, "userData"), "value"), "bored");
  const auto lines = link_lines(x.document.trace);
  // Only the last three lines are compared, as the trace holds others before them. They run in id
  // order, unlike the elements.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"structure/viaduct bridge:0 exact",
                                      "structure/under tunnel:1 exact",
                                      "structure/bored tunnel:2 exact"}));

  // Each turn changes the material in the map and exports again, which replaces the document that
  // group, bridge, under and lit refer to; none of them may be read from here on.
  for (const auto& [material, word] : {std::pair{core::BridgeMaterial::Timber, "wood"},
                                      std::pair{core::BridgeMaterial::Steel, "steel"}}) {
    std::get<core::Bridge>(x.map.structures.get_mut(core::StructureId("structure/viaduct"))->kind)
        .material = material;
    EXPECT_EQ(text(x.objects()->children[2], "type"), word);
  }
}

TEST(StructureObjects, EachCarriedRoadTakesItsOwnDeck) {
  core::Map map;
  add_road(map, "a", line({0, 0, 5}, {100, 0, 5}));
  add_road(map, "b", line({0, 10, 5}, {100, 10, 5}));
  // One structure carried by two roads. The entry for b starts at 40.001 while the span added to b
  // starts at 40, so an exact comparison of stations would not match them.
  core::Structure& bridge =
      add_structure(map, "twin", core::Bridge{},
                    {{core::RoadId("road/a"), 40, 60}, {core::RoadId("road/b"), 40.001, 60}});
  add_span(map, "road/a", 40, 60, "structure/twin");
  add_span(map, "road/b", 40, 60, "structure/twin");
  // The span on b is 1e-3 m off its carried entry: the nearest entry of b still decides.
  EXPECT_EQ(carried_position(bridge, core::RoadId("road/b"), 40), 1u);
  // A road the structure does not carry gives 0, the same value as a match on the first entry.
  EXPECT_EQ(carried_position(bridge, core::RoadId("road/c"), 40), 0u);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(text(*at(*nth(document.root, "road", 0), {"objects", "bridge"}), "id"), "0");
  // Object ids run on across roads: the deck on b takes 1 although it is the first object of its
  // road.
  EXPECT_EQ(text(*at(*nth(document.root, "road", 1), {"objects", "bridge"}), "id"), "1");
  const auto lines = link_lines(document.trace);
  // Each deck is one of two elements made from the same structure, so its link reads part, where a
  // structure written as a single element reads exact.
  EXPECT_EQ(lines[1], "structure/twin bridge:0 part");
  EXPECT_EQ(lines[3], "structure/twin bridge:1 part");
}

}  // namespace
}  // namespace korvane::opendrive
