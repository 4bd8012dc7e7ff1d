// The checks of buildings, building parts, traffic lights and barriers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;
using Strings = std::vector<std::string>;

// NaN makes every ordered comparison false, so a check that merely asks whether a value is below
// zero would let it through.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Defaults to a sound part: 6 m walls, two storeys and a flat roof that rises nothing. It names
// its building, but the caller still has to add its id to that building's list of parts.
BuildingPart part(const BuildingId& building, std::uint64_t n, RoofShape shape = RoofShape::Flat,
                  double roof_height = 0) {
  BuildingPart p;
  p.id = part_id(building, n);
  p.building = building;
  p.solid.wall_height = 6;
  p.solid.roof = Roof{shape, roof_height, 0};
  p.levels = 2;
  return p;
}

// A building with one sound part.
Map one_building() {
  Map map;
  const BuildingId b("building/b");
  BuildingPart p = part(b, 0);
  // The building lists the part's id and the part names the building. Both directions must agree,
  // or validation reports the pair.
  map.buildings.insert(b, Building{b, {p.id}, "house", std::nullopt});
  map.building_parts.insert(p.id, p);
  return map;
}

// The baseline for the tests that alter this map: it has no issues of its own, so whatever they
// see comes from their change.
TEST(ValidateBuildings, SoundBuildingPasses) { EXPECT_EQ(validate(one_building()), Strings{}); }

TEST(ValidateBuildings, BuildingWithoutPartsIsReportedAlone) {
  Map map;
  const BuildingId b("building/empty");
  map.buildings.insert(b, Building{b, {}, "house", std::nullopt});
  EXPECT_EQ(validate(map),
            Strings{"building building/empty: no parts; a building is what its parts add up to"});
}

TEST(ValidateBuildings, PartsAndFrontage) {
  Map map = one_building();
  const BuildingId b("building/b");
  const BuildingId other("building/other");
  // A reference into the map, so the edits below change the stored building itself.
  Building& building = *map.buildings.get_mut(b);
  building.parts.push_back(BuildingPartId("part/b/9"));     // missing
  BuildingPart stray = part(other, 0);                      // names a building that is not there
  // b lists this part while the part names building/other, so it is reported twice: once from b's
  // list and once from the part, whose building is not on the map.
  building.parts.push_back(stray.id);
  map.building_parts.insert(stray.id, stray);
  BuildingPart unlisted = part(b, 1);                       // names b, b does not list it
  map.building_parts.insert(unlisted.id, unlisted);
  building.frontage = Frontage{RoadId("road/gone"), Side::Left, 4};

  // The order is part of the expectation. Findings made from the building come first, its parts in
  // listed order and then its frontage, followed by those made from the parts themselves.
  EXPECT_EQ(validate(map),
            (Strings{
                "building/b refers to missing building part part/b/9",
                "building building/b: part part/other/0 claims building building/other",
                "building/b refers to missing road road/gone",
                "building building/other: part part/other/0 belongs to no building on this map",
                "building building/b: part part/b/1 names this building, which does not list it",
            }));
}

// One variation of the sound part and the messages it should give. The details leave out the
// part's name, which the loop puts in front, and an empty list means the values pass.
struct PartCase {
  RoofShape shape;
  double roof_height;
  double direction;
  double walls;
  std::uint32_t levels;
  Strings details;
};

TEST(ValidateBuildings, PartShapes) {
  const std::string flat_rule = ": a flat roof rises nothing and a roof that rises is not flat";
  // Negative zero counts as zero: a flat roof may rise -0, but walls -0 m high do not rise. A flat
  // roof rising NaN breaks two rules, since NaN is neither a possible rise nor equal to zero,
  // while a hipped roof rising -1 breaks just the first. A direction that is not finite is
  // reported for a skillion roof but not for a pyramidal one.
  const std::vector<PartCase> cases = {
      {RoofShape::Flat, 0, 0, 6, 1, {}},
      {RoofShape::Gabled, 2, 0, 6, 1, {}},
      {RoofShape::Flat, -0.0, 0, 6, 1, {}},
      {RoofShape::Pyramidal, 2, kNan, 6, 1, {}},
      {RoofShape::Gabled, 0, 0, 6, 1, {"a gabled roof rising 0 m" + flat_rule}},
      {RoofShape::Flat, 0.5, 0, 6, 1, {"a flat roof rising 0.5 m" + flat_rule}},
      {RoofShape::Flat, kNan, 0, 6, 1,
       {"a roof cannot rise NaN m", "a flat roof rising NaN m" + flat_rule}},
      {RoofShape::Hipped, -1, 0, 6, 1, {"a roof cannot rise -1 m"}},
      {RoofShape::Skillion, 1, kInf, 6, 1,
       {"a skillion roof pointing inf: a ridge runs in some direction"}},
      {RoofShape::Flat, 0, 0, -0.0, 1,
       {"walls -0 m high, and a wall rises above the outline it stands on"}},
      {RoofShape::Flat, 0, 0, kInf, 1,
       {"walls inf m high, and a wall rises above the outline it stands on"}},
      {RoofShape::Flat, 0, 0, 6, 0, {"no storeys; a part of a building has at least one"}},
  };
  for (const PartCase& c : cases) {
    // A fresh map for each case, so no change carries over into the next.
    Map map = one_building();
    // This is the id that part_id gives for part 0 of building/b.
    BuildingPart& p = *map.building_parts.get_mut(BuildingPartId("part/b/0"));
    p.solid.roof = Roof{c.shape, c.roof_height, c.direction};
    p.solid.wall_height = c.walls;
    p.levels = c.levels;
    Strings expected;
    for (const std::string& detail : c.details) expected.push_back("building part part/b/0: " + detail);
    EXPECT_EQ(validate(map), expected) << c.roof_height;
  }
}

// Makes a traffic light with one head whose bulbs are all red. A height of nullopt leaves the
// housing height unstated, which is different from a height of zero.
MapObject light(const std::string& name, std::optional<double> height, std::vector<Point3> bulbs) {
  LightHead head{height, {}};
  for (const Point3& p : bulbs) head.bulbs.push_back(LightBulb{p, LampColor::Red, std::nullopt});
  return MapObject{ObjectId::named(name), TrafficLightObject{head}, PointGeometry{}, {}};
}

TEST(ValidateFurniture, TrafficLights) {
  Map map;
  // The second light has no housing height and is not faulted for it; its second bulb has a NaN
  // coordinate and is reported as lamp 1, since lamps count from 0. The third has no bulbs, and
  // just its zero height is reported.
  const std::vector<MapObject> lights = {
      light("sound", 1.2, {{0, 0, 5}, {0, 0, 5.3}}),
      light("lamp", std::nullopt, {{0, 0, 5}, {1, 2, kNan}}),
      light("housing", 0.0, {}),
  };
  for (const MapObject& o : lights) map.objects.insert(o.id, o);
  // Issues follow the order of insertion: lamp comes before housing, which sorting by name would
  // reverse.
  EXPECT_EQ(validate(map),
            (Strings{
                "traffic light object/lamp: lamp 1 is at (1, 2, NaN), which is not a place",
                "traffic light object/housing: a housing 0 m tall; a housing rises above its "
                "bottom edge",
            }));
}

TEST(ValidateFurniture, Barriers) {
  Map map;
  // Adds straight to the map it captures by reference. The structure is optional, and a barrier
  // without one is not asked for it.
  const auto barrier = [&](const std::string& name, double height,
                           std::optional<StructureId> structure = std::nullopt) {
    MapObject o{ObjectId::named(name), BarrierObject{"guard_rail", height, structure},
                PointGeometry{}, {}};
    map.objects.insert(o.id, o);
  };
  barrier("zero", 0);
  barrier("negative", -1);
  barrier("infinite", kInf);
  // There is no smallest height: any finite value above zero passes, even one this small, so this
  // barrier is absent from the messages below.
  barrier("tiny", 1e-300);
  // The height is sound here, so the missing structure is the sole finding.
  barrier("parapet", 1, StructureId("structure/gone"));
  EXPECT_EQ(validate(map),
            (Strings{
                "object/zero: a barrier 0 m high stands no height at all",
                "object/negative: a barrier -1 m high stands no height at all",
                "object/infinite: a barrier inf m high stands no height at all",
                "object/parapet refers to missing feature structure/gone",
            }));
}

}  // namespace
}  // namespace korvane::core
