// The whole list of an export's trace links, in order, on a map holding every kind of record.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "opendrive/export_context.hpp"
#include "opendrive/odr_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::End;
using core::Side;

// Checks that an export's trace, which ties map elements to the records written for them, comes
// out in one exact sequence. The first test builds a map by hand with four roads, a junction,
// objects, a building, a bridge and two rules, exports it, and compares the complete list of link
// lines. The second leaves the exporter out and works on the link list itself, filling it by
// single pushes and by appended runs, then reading it back with take. Refs carry running numbers,
// so the order in which the first map is filled decides what the expected lines say.
TEST(OpenDriveTrace, EveryKindOfLinkInOrder) {
  core::Map map;
  const core::JunctionId j("junction/j");
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {40, 0, 0}));
  const core::LaneId a0 = add_lane(map, a, Side::Right, 1).id;
  add_lane(map, a, Side::Left, 1, core::Direction::Backward);
  // This is the last use of a, ahead of the next add_road: a reference into an arena lasts only
  // until another element is added to it. The span matches the one the bridge lists in carries
  // further down, 5 to 25 on road/a.
  a.structure.spans = {core::StructureSpan{5, 25, core::StructureId("structure/br")}};
  const core::LaneId b0 = add_lane(map, add_road(map, "b", line({40, 0, 0}, {80, 0, 0})),
                                   Side::Right, 1).id;
  core::Road& c = add_road(map, "c", line({80, 0, 0}, {100, 0, 0}));
  c.junction = j;
  const core::LaneId c0 = add_lane(map, c, Side::Right, 1).id;
  const core::LaneId d0 = add_lane(map, add_road(map, "d", line({100, 0, 0}, {140, 0, 0})),
                                   Side::Right, 1).id;
  map.junctions.insert(j, core::Junction{j, std::nullopt,
                                         {core::RoadId("road/b"), core::RoadId("road/d")},
                                         {core::RoadId("road/c")}, std::nullopt});
  // Looks the road up again on each call, because the references a and c may no longer hold once
  // later roads are in. The four roads asked for below all exist by now, so get_mut has something
  // to return.
  const auto links = [&](const char* road) -> core::RoadLink& {
    return map.roads.get_mut(core::RoadId(road))->link;
  };
  links("road/a").successor = core::RoadEndpoint{core::RoadId("road/b"), End::Start};
  links("road/b").predecessor = core::RoadEndpoint{core::RoadId("road/a"), End::End};
  links("road/b").successor = j;
  links("road/c").predecessor = core::RoadEndpoint{core::RoadId("road/b"), End::End};
  links("road/c").successor = core::RoadEndpoint{core::RoadId("road/d"), End::Start};
  links("road/d").predecessor = j;
  add_connection(map, a0, End::End, b0, End::Start);
  // Connections are named by count, so this is connection/1 and the next is connection/2. Both
  // pass j, while connection/0 above joins road/a to road/b with no junction.
  add_connection(map, b0, End::End, c0, End::Start, j);
  add_connection(map, c0, End::End, d0, End::Start, j);

  // Insertion order sets the numbers in the refs: stop 0, walk 1, light 2, sign 3, with objects
  // and signals sharing one count. The building follows as 4 and the bridge as 5.
  add_object(map, "stop", core::StopLineObject{},
             core::LineGeometry{line({75, 0, 0}, {75, -3.5, 0})}, {b0});
  add_object(map, "walk", core::CrosswalkObject{},
             core::BandGeometry{line({10, 3.5, 0}, {10, -3.5, 0}),
                                line({14, 3.5, 0}, {14, -3.5, 0})},
             {a0});
  add_object(map, "light", core::TrafficLightObject{}, core::PointGeometry{{78, -5, 5}}, {b0});
  add_object(map, "sign", core::TrafficSignObject{"206"}, core::PointGeometry{{30, -5, 2}}, {a0});

  const core::BuildingId house("building/h");
  const core::BuildingPartId part("part/h/0");
  map.building_parts.insert(
      part, core::BuildingPart{part, house,
                               core::Solid{core::Footprint{{{20, 10, 0}, {30, 10, 0}, {30, 20, 0}}},
                                           6, core::Roof{}},
                               std::nullopt, 2});
  map.buildings.insert(
      house, core::Building{house, {part}, "house",
                            core::Frontage{core::RoadId("road/a"), Side::Left, 25}});
  core::Structure bridge;
  bridge.id = core::StructureId("structure/br");
  bridge.kind = core::Bridge{};
  bridge.carries = {core::RoadSpan{core::RoadId("road/a"), 5, 25}};
  // The key is copied first, since bridge is moved from in the same call that needs its id.
  const core::StructureId bridge_id = bridge.id;
  map.structures.insert(bridge_id, std::move(bridge));

  map.rules.push_back(core::RightOfWayRule{{b0}, {b0}, std::nullopt});
  map.rules.push_back(core::TrafficLightRule{{core::ObjectId("object/light")}, {}, {b0}});

  const OpenDriveDocument document = export_document(map);
  // Links are grouped by road, lanes running from left to right, so lane/a/1 comes before
  // lane/a/0. On road/a the sign stands after the building and the bridge although its number 3 is
  // lower than their 4 and 5. The junction is numbered 4, straight after roads 0 to 3, and the
  // controller links close the list.
  EXPECT_EQ(link_lines(document.trace),
            (std::vector<std::string>{
                "road/a road:0 exact",
                "lane/a/1 lane:0/0/1 exact",
                "lane/a/0 lane:0/0/-1 exact",
                "connection/0 lane:0/0/-1 collapsed successor",
                "object/walk object:1 exact",
                "building/h object:4 exact",
                "part/h/0 outline:4/0 exact",
                "structure/br bridge:5 exact",
                "object/sign signal:3 exact",
                "road/b road:1 exact",
                "lane/b/0 lane:1/0/-1 exact",
                "connection/0 lane:1/0/-1 collapsed predecessor",
                "object/stop object:0 exact",
                "object/light signal:2 exact",
                "road/c road:2 exact",
                "lane/c/0 lane:2/0/-1 exact",
                "connection/2 lane:2/0/-1 collapsed successor",
                "connection/1 lane:2/0/-1 collapsed predecessor",
                "road/d road:3 exact",
                "lane/d/0 lane:3/0/-1 exact",
                "junction/j junction:4 exact",
                "connection/1 connection:4/0 merged",
                "rule/0 junction:4 merged priority",
                "object/light controller:0 merged controller",
                "rule/1 controller:0 exact controller",
            }));
}

// The list is kept in pages: links pushed past a page's end and runs appended (each smaller
// than a page's room, or not) come out whole and in order.
TEST(OpenDriveTrace, LinksKeepTheirOrderAcrossChunksAndRuns) {
  // The run of kChunk - 7 links needs a page of at least seven, as the subtraction is unsigned and
  // would wrap.
  constexpr std::size_t kChunk = trace::LinkList::kPageLinks;
  TraceLinks links;
  std::vector<std::string> expected;
  // Records the ref before pushing, so expected.size() already counts this link and the third,
  // sixth and so on get a role. By index that is (i + 1) % 3 == 0, the test used when reading
  // back.
  auto push = [&](TraceLinks& list) {
    std::string ref = "road:" + std::to_string(expected.size());
    expected.push_back(ref);
    list.push(core::RoadId("road/r"), std::move(ref), trace::LinkRel::Exact,
              expected.size() % 3 == 0 ? std::optional<std::string>("successor") : std::nullopt);
  };
  for (std::size_t i = 0; i < kChunk + 5; ++i) push(links);
  // A single push follows each run, which checks that the list can still grow after an append, the
  // empty run included. In total 4 * kChunk + 19 links are expected.
  for (const std::size_t run : {std::size_t{3}, kChunk - 7, std::size_t{10}, 2 * kChunk + 1,
                                std::size_t{0}, std::size_t{1}}) {
    TraceLinks more;
    for (std::size_t i = 0; i < run; ++i) push(more);
    links.append(std::move(more));
    push(links);
  }
  const trace::ExportTrace taken = links.take();
  EXPECT_EQ(taken.format, "opendrive");
  ASSERT_EQ(taken.links.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(taken.links[i].ref, expected[i]) << i;
    EXPECT_EQ(taken.links[i].role.has_value(), (i + 1) % 3 == 0) << i;
  }
  // The first take emptied the list, so a second one finds nothing.
  EXPECT_TRUE(links.take().links.empty());
  // A list made with false accepts pushes but keeps none of them.
  TraceLinks unkept(false);
  push(unkept);
  EXPECT_TRUE(unkept.take().links.empty());
}

}  // namespace
}  // namespace korvane::opendrive
