// What a plain OSM export loses, sentence by sentence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "osm/osm_fixtures.hpp"
#include "osm/osm_warnings.hpp"

namespace korvane::osm {
namespace {

using namespace testing;

// The tests expect this sentence at the head of the list even for a map with no roads, so a change
// of its wording or its place shows up in each of them. losses() checks that it comes first and
// then drops it, which lets the other tests spell out just what their own map adds.
const std::string kLanes =
    "OSM has no lane geometry: a lane is a count in a tag, so lane widths, boundaries, "
    "markings and tapers are not written";

// The sentences after the first.
std::vector<std::string> losses(const core::Map& map) {
  std::vector<std::string> all = collect_osm_warnings(map);
  EXPECT_FALSE(all.empty());
  EXPECT_EQ(all.front(), kLanes);
  // Skips the lane sentence and keeps the rest in the order collected, so comparing the result
  // with a vector fixes the order of the sentences as well as their text.
  return std::vector<std::string>(all.begin() + 1, all.end());
}

TEST(OsmWarnings, ALevelStraightRoadLosesOnlyItsLaneGeometry) {
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {100, 0, 0}));
  road.pavement.spans = {{0, core::PavedSurface::Asphalt}};
  // Superelevation is present here but its coefficients are zero in both pieces, so it counts as
  // no banking: what matters is the values, not whether pieces exist.
  road.superelevation.pieces = {{0, 0, 0, 0, 0}, {50, 0, 0, 0, 0}};
  EXPECT_EQ(collect_osm_warnings(map), std::vector<std::string>{kLanes});
  EXPECT_EQ(collect_osm_warnings(core::Map{}), std::vector<std::string>{kLanes});
}

TEST(OsmWarnings, RoadsJunctionsAndRelief) {
  core::Map map;
  // The far end at 12.34 is the one height in this map that is not 0, so the relief is 12.34 - 0,
  // written with one decimal as 12.3 m.
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {100, 0, 12.34}));
  a.sections.push_back({50, {}});
  // NaN is not equal to zero, so a piece with a NaN coefficient counts as banking. The other
  // numbers are 0, so this coefficient alone brings the superelevation sentence.
  a.superelevation.pieces = {{0, 0, 0, std::nan(""), 0}};
  a.pavement.spans = {{0, core::PavedSurface::Asphalt}, {20, core::UnpavedSurface::Gravel}};
  a.form = core::RoadForm::MultipleCarriageway;
  core::Road& b = add_road(map, "b", line({0, 10, 0}, {100, 10, 0}));
  b.sections.push_back({50, {}});
  b.form = core::RoadForm::ParallelRoad;
  core::Road& inside = add_road(map, "inside", line({0, 20, 0}, {10, 20, 0}));
  // This road changes its cross-section too, but it belongs to junction j, so the sentence about
  // sections counts 2 roads and names just a and b.
  inside.sections.push_back({5, {}});
  inside.junction = core::JunctionId::named("j");
  inside.form = core::RoadForm::SingleCarriageway;
  // With this one, four roads in the map set a form, while the expected sentence speaks of 3.
  add_road(map, "ramp", line({0, 30, 0}, {10, 30, 0})).form = core::RoadForm::SlipRoad;
  // Neither junction is given any roads, and both are still counted in the sentence about single
  // nodes.
  add_junction(map, "j", {});
  add_junction(map, "k", {});
  EXPECT_EQ(losses(map),
            (std::vector<std::string>{
                "OSM cannot express superelevation, so the banking is dropped",
                "one way carries one lane count, so the changing cross-section of 2 roads is "
                "written as their first section's: road/a, road/b",
                "the 2 junctions become a single node each, with every arm extended to it \xE2\x80\x94 "
                "the only place this export moves geometry, and what makes the result routable",
                "an OSM node is a latitude and a longitude, so the map's 12.3 m of relief "
                "survives only as `ele` tags",
                "one way carries one `surface`, so the pavement of 1 road whose surface changes "
                "along it is written as its first stretch's: road/a",
                "OSM has no tag for a carriageway's form beyond `highway`, `oneway` and "
                "`junction=roundabout`, so whether the 3 roads that say so are single, dual or "
                "parallel carriageways is left to their `highway` rung",
            }));
}

TEST(OsmWarnings, ReliefOfAMicrometreIsNone) {
  core::Map map;
  add_road(map, "r", line({0, 0, 0}, {10, 0, 0.000001}));
  EXPECT_TRUE(losses(map).empty());
  // This road runs from -0.5 to 0.000001, a relief of about half a metre, which is enough for the
  // one relief sentence.
  add_road(map, "s", line({0, 5, -0.5}, {10, 5, 0.000001}));
  EXPECT_EQ(losses(map).size(), 1u);
}

TEST(OsmWarnings, LightsAndStopLinesSharingANode) {
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {100, 0, 0}));
  const core::LaneId la = add_lane(map, a, core::Direction::Forward);
  // Road b lies exactly on road a, so position cannot tell their objects apart; the lane an object
  // refers to does.
  core::Road& b = add_road(map, "b", line({0, 0, 0}, {100, 0, 0}));
  const core::LaneId lb = add_lane(map, b, core::Direction::Forward);
  // Objects are put on y = 0, so the distance between two of them is simply the difference of
  // their x values.
  const auto at = [&](const char* name, core::ObjectKind kind, double x,
                      std::vector<core::LaneId> lanes) {
    add_object(map, name, std::move(kind), core::PointGeometry{{x, 0.0, 0}}, std::move(lanes));
  };
  // The stop line at 10 and the light at 10.4 are 0.4 m apart, inside the 0.5 m limit.
  at("stop", core::StopLineObject{}, 10, {la});
  at("light", core::TrafficLightObject{}, 10.4, {la});
  // One pair: the sentence names it.
  EXPECT_EQ(losses(map),
            (std::vector<std::string>{
                "a traffic light and a stop line stand within 0.5 m of each other and share one "
                "node, which OSM tags `highway=traffic_signals`: object/stop and object/light",
            }));
  // At 0.45 m from the stop line, this light makes a second pair with it.
  at("light2", core::TrafficLightObject{}, 10.45, {la});  // two lights: none
  // Just 0.1 m from the stop line at 10, but its lane is on road b, so it pairs with nothing;
  // otherwise the count would be above 4.
  at("other_road", core::TrafficLightObject{}, 10.1, {lb});
  // It is 0.45 m from light2, which makes the third pair.
  at("far", core::StopLineObject{}, 10.9, {la});          // 0.5 from light: not within
  at("bare_stop", core::StopLineObject{}, 50, {});
  // A stop line without lanes and a light whose lane the map does not have are treated alike, as
  // being on no road, and are compared with each other. They stand 0.3 m apart and form the fourth
  // pair, the one hidden behind "and 1 more".
  at("bare_light", core::TrafficLightObject{}, 50.3, {core::LaneId("lane/gone/0")});
  // Four pairs: one sentence with their count, the first three and how many more.
  EXPECT_EQ(losses(map),
            (std::vector<std::string>{
                "4 pairs of a traffic light and a stop line stand within 0.5 m of each other, "
                "each pair sharing one node, which OSM tags `highway=traffic_signals`: "
                "object/stop and object/light; object/stop and object/light2; object/light2 and "
                "object/far; and 1 more",
            }));
}

// Adds the part's id to the caller's building and stores the part in the map under that id. The
// reference returned is to the stored part, so a test can still alter it after the insert, as is
// done to empty a ring below. The tests put the building into the map after its parts have been
// added.
core::BuildingPart& add_part(core::Map& map, core::Building& building, std::string name,
                             double rise) {
  core::BuildingPart part;
  part.id = core::BuildingPartId::named(name);
  // The corner heights are 0, rise, 0 and NaN, so rise is the slope of the base once the NaN
  // corner is left out.
  part.solid.footprint.ring = {{0, 0, 0}, {5, 0, rise}, {5, 5, 0}, {0, 5, std::nan("")}};
  building.parts.push_back(part.id);
  EXPECT_FALSE(map.building_parts.insert(part.id, part).has_value());
  return *map.building_parts.get_mut(part.id);
}

TEST(OsmWarnings, BuildingsStructuresAndTerrain) {
  core::Map map;
  core::Building orphanless;  // parts alone say nothing
  add_part(map, orphanless, "loose", 1);
  EXPECT_TRUE(losses(map).empty());

  core::Building one;
  one.id = core::BuildingId::named("one");
  one.frontage = core::Frontage{core::RoadId::named("r"), core::Side::Left, 4};
  add_part(map, one, "flat", 0.05);
  (void)map.buildings.insert(one.id, one);
  core::Building two;
  two.id = core::BuildingId::named("two");
  add_part(map, two, "low", 0.06);
  // With its ring emptied this part has no corner that could slope, but it still counts as a part:
  // it is what makes "two" the 1 building of several parts.
  add_part(map, two, "empty", 0).solid.footprint.ring.clear();
  (void)map.buildings.insert(two.id, two);
  // Two bridges and a tunnel give the 3 structures in the sentence, in which the tunnel is also
  // counted by itself.
  add_structure(map, "b1", core::Bridge{});
  add_structure(map, "b2", core::Bridge{});
  add_structure(map, "t", core::Tunnel{});
  core::TinSurface tin;
  tin.id = core::TinSurfaceId::named("land");
  (void)map.tin_surfaces.insert(tin.id, tin);
  // No land cover was added, yet the TIN sentence mentions land covers: the surface alone brings
  // the full text.
  EXPECT_EQ(losses(map),
            (std::vector<std::string>{
                "OSM has no tag for which street a building faces, so the frontages are dropped: "
                "the geometry still stands beside the way",
                "`height` and `min_height` are single numbers above one ground level, so the "
                "sloping base of 2 parts is written level",
                "a building's outline is one way, so the 1 building of several parts is surrounded "
                "by the outline of the part that meets the ground rather than by the union of them "
                "all",
                "OSM says a road is on a bridge or in a tunnel by tagging its way, so the roads on "
                "the 3 structures are cut where each begins and ends and given a `layer` derived "
                "from what passes over what; a bridge's deck is a `man_made=bridge` outline, but "
                "its piers and abutments, the 1 tunnel's bore and portals, and every height but "
                "`ele` are not written",
                "OSM has no terrain: the 1 TIN surface is dropped, and the land covers on it are "
                "written as flat areas",
            }));
}

}  // namespace
}  // namespace korvane::osm
