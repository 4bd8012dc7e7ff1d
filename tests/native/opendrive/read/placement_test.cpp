// Furniture placement: governed lanes, placing and entering objects, outline corners,
// junction approaches, the two-point line and read object ids.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "opendrive/document_reader.hpp"
#include "opendrive/read/furniture/object_ids.hpp"
#include "opendrive/read/furniture/placement.hpp"
#include "opendrive/read/read_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::geometry;

// The width is a constant 3.5, with no slope or higher terms, so lane edges stay parallel to the
// road line at any position.
std::string lane(std::int64_t id) {
  return support::format(
      "<lane id=\"{}\" type=\"driving\"><width sOffset=\"0\" a=\"3.5\" b=\"0\" c=\"0\" "
      "d=\"0\"/></lane>",
      id);
}

// Road 1: 200 m along +x, sections at 0 (lanes 2, 1, -1, -2) and 100 (lane -1 only).
const std::string kRoad =
    "<road id=\"1\" length=\"200\" junction=\"-1\"><planView>" + geometry(0, 0, 0, 0, 200) +
    "</planView><lanes><laneSection s=\"0\"><left>" + lane(2) + lane(1) +
    "</left><center><lane id=\"0\" type=\"none\"/></center><right>" + lane(-1) + lane(-2) +
    "</right></laneSection><laneSection s=\"100\"><center><lane id=\"0\" type=\"none\"/>"
    "</center><right>" + lane(-1) + "</right></laneSection></lanes></road>";

// A read of kRoad with a context over its map, as the furniture stage sees it.
struct Fixture {
  // The context is built from the other members and is declared last, so it is destroyed before
  // them. It is optional because it can be made only once the document has been read, inside the
  // constructor body.
  OdrElement element;
  ReadOptions options;
  ReadMap read;
  std::optional<ReadContext> context;

  Fixture() {
    // One text is read twice, into the element tree and into a map, so both describe the same
    // road. Each value() call requires that its read succeeded.
    const std::string text = document(kRoad);
    element = read_opendrive_xml(text).value();
    read = testing::read_text(text).value();
    // The remaining parts start empty, so the warnings and trace links a test finds are the ones
    // its own calls added.
    context.emplace(ReadContext{read.network, {}, {}, element, options, {}, {}, {},
                                std::nullopt, {}, 0, {}, {}, {}});
  }

  // Each lane as "section:number".
  std::vector<std::string> numbers(const std::vector<core::LaneId>& lanes) const {
    // Turns ids into signed document numbers, with right lanes negative, and puts the section in
    // front because lane -1 exists in both sections. The ids must be on the context's map: the
    // looked-up pointer is used without a null check.
    std::vector<std::string> out;
    for (const core::LaneId& id : lanes) {
      const core::Lane* lane = context->map.lanes.get(id);
      const auto ordinal = static_cast<std::int64_t>(lane->ordinal);
      out.push_back(support::format("{}:{}", lane->section,
                                    lane->side == core::Side::Left ? ordinal : -ordinal));
    }
    return out;
  }
};

const core::RoadId kRoad1("road/1");
// Starts with a count of 1, so it matches only if one call on a fresh context raised it.
constexpr const char* kNoLanes =
    "1 signal or object names no lanes, and is read as governing every lane of its section that "
    "runs the way it faces";

TEST(ReadPlacement, GovernedLanes) {
  const struct {
    const char* name;
    // A position 5e-10 short of 100 already belongs to the second section, while 99.99 stays in
    // the first, so a tiny rounding error does not pick the wrong lanes. At -1, before the first
    // section, no lane is governed.
    double s;
    // A range may be given from high to low and may cross the centre: 2..-1 yields 2, 1 and -1,
    // and lane 0 is left out. A lane covered by two ranges is listed once.
    std::vector<LaneValidity> validity;
    // Consulted when there is no validity. Plus picks the lanes that run forward, here the
    // right-hand ones; None and an absent value both pick lanes of either direction.
    std::optional<Facing> orientation;
    // Expected in the order the call returns them: right lanes outward from the centre, then left
    // lanes outward.
    std::vector<std::string> lanes;
    // The warning depends on the missing validity and not on the outcome, so it is also expected
    // when no lane faces the asked way. An explicit range that finds nothing raises none.
    bool warned;
  } cases[] = {
      {"5e-10 m before the second section", 100 - 5e-10, {{-1, -1}}, std::nullopt, {"1:-1"},
       false},
      {"99.99 lies in the first", 99.99, {{-1, -1}}, std::nullopt, {"0:-1"}, false},
      {"validity 2..-1", 10, {{2, -1}}, std::nullopt, {"0:-1", "0:1", "0:2"}, false},
      {"two entries overlapping", 10, {{-2, -1}, {-1, -1}}, std::nullopt, {"0:-1", "0:-2"},
       false},
      {"before the first section", -1, {{-1, -1}}, std::nullopt, {}, false},
      {"no validity, +", 10, {}, Facing::Plus, {"0:-1", "0:-2"}, true},
      {"no validity, none", 10, {}, Facing::None, {"0:-1", "0:-2", "0:1", "0:2"}, true},
      {"no validity, absent", 10, {}, std::nullopt, {"0:-1", "0:-2", "0:1", "0:2"}, true},
      {"no validity, - on forward lanes only", 150, {}, Facing::Minus, {}, true},
  };
  for (const auto& c : cases) {
    // A new context for each case, since warnings add up in it and the expected count is 1.
    Fixture f;
    const auto lanes = governed_lanes(*f.context, kRoad1, c.s, c.validity, c.orientation);
    EXPECT_EQ(f.numbers(lanes), c.lanes) << c.name;
    EXPECT_EQ(f.context->warnings.finish(),
              c.warned ? std::vector<std::string>{kNoLanes} : std::vector<std::string>{})
        << c.name;
  }
}

TEST(ReadPlacement, NoLanesFromOrientationMeansNothingPlaced) {
  Fixture f;
  // At 150 only lane -1 exists and it runs forward, so facing Minus leaves the list empty.
  const auto lanes = governed_lanes(*f.context, kRoad1, 150, {}, Facing::Minus);
  const auto placed = place_furniture(*f.context, kRoad1, core::StopLineObject{},
                                      {150, 0, 0, std::nullopt}, lanes, std::nullopt, "7");
  // An empty lane list is not an error: the call succeeds with no id in its result, and the caller
  // learns of the loss through the warning.
  ASSERT_TRUE(placed.ok());
  EXPECT_FALSE(placed.value().has_value());
  // Both calls share one context, so the warning about missing lanes comes first and the dropped
  // stop line second.
  EXPECT_EQ(f.context->warnings.finish(),
            (std::vector<std::string>{
                kNoLanes, "1 stop line governs no lane of the road it is on, and is not read"}));
  EXPECT_TRUE(f.context->map.objects.empty());
}

TEST(ReadPlacement, PointsAndBars) {
  const struct {
    // Absent, zero and negative widths all give a single point. A width of 3 gives a bar across
    // the road, centred on the position: -2 + 1.5 = -0.5 and -2 - 1.5 = -3.5, at the same height.
    std::optional<double> width;
    std::vector<core::Point3> points;  // one: a point; two: a line
  } cases[] = {
      {std::nullopt, {{20, -2, 0.5}}},
      {0.0, {{20, -2, 0.5}}},
      {-1.0, {{20, -2, 0.5}}},
      {3.0, {{20, -0.5, 0.5}, {20, -3.5, 0.5}}},
  };
  for (const auto& c : cases) {
    Fixture f;
    // One governed lane has to be passed, because furniture with an empty lane list is not placed.
    const core::LaneId lane = f.context->map.roads.get(kRoad1)->lanes[0];
    const auto placed =
        place_furniture(*f.context, kRoad1, core::TrafficLightObject{}, {20, -2, 0.5, c.width},
                        {lane}, std::nullopt, "949");
    ASSERT_TRUE(placed.ok());
    // The inner optional is checked apart from the outer result, because success with no object is
    // a possible answer.
    ASSERT_TRUE(placed.value().has_value());
    EXPECT_EQ(placed.value()->str(), "object/949");
    const core::MapObject& object = *f.context->map.objects.get(*placed.value());
    std::vector<core::Point3> points;
    // std::get in the other branch throws if the geometry is neither a point nor a line of points,
    // so an unexpected shape fails the test.
    if (const auto* point = std::get_if<core::PointGeometry>(&object.geometry)) {
      points.push_back(point->point);
    } else {
      points = std::get<core::Polyline3>(std::get<core::LineGeometry>(object.geometry).line.shape)
                   .points;
    }
    // Tells a point from a bar, and is fatal because the loop below indexes both lists together.
    ASSERT_EQ(points.size(), c.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].x, c.points[i].x, 1e-9);
      EXPECT_NEAR(points[i].y, c.points[i].y, 1e-9);
      EXPECT_NEAR(points[i].z, c.points[i].z, 1e-9);
    }
    EXPECT_EQ(object.lanes, std::vector<core::LaneId>{lane});
    ASSERT_EQ(f.context->trace.links.size(), 1u);
    // The trace keeps the document's id under the word signal for a traffic light, while on the
    // map the object is object/949.
    EXPECT_EQ(f.context->trace.links[0].ref, "signal:949");
  }
}

TEST(ReadPlacement, EnteredObjectsIdsAndTrace) {
  Fixture f;
  const core::LaneId lane = f.context->map.roads.get(kRoad1)->lanes[0];
  // The name stands for the one the document gives, and the id is the document's number, which
  // serves when the name cannot be used as an object id.
  const auto enter = [&](const core::ObjectKind& kind, std::optional<std::string> name,
                         std::string_view id) {
    return insert_furniture_object(*f.context, kind, core::PointGeometry{}, {lane}, name, id)
        .str();
  };
  EXPECT_EQ(enter(core::CrosswalkObject{}, "object/lamp", "1"), "object/lamp");
  // A second object with a taken id gets a numbered suffix and is still entered.
  EXPECT_EQ(enter(core::CrosswalkObject{}, "object/lamp", "2"), "object/lamp-1");
  // A name is kept only if it starts with "object/". "lamp" does not, so the document's number
  // gives the id; "object/" alone passes, and "objec", shorter than the prefix, does not.
  EXPECT_EQ(enter(core::TrafficSignObject{}, "lamp", "3"), "object/3");
  EXPECT_EQ(enter(core::BarrierObject{}, "object/", "4"), "object/");
  EXPECT_EQ(enter(core::BarrierObject{}, "objec", "5"), "object/5");
  std::vector<std::string> refs;
  for (const auto& link : f.context->trace.links) refs.emplace_back(link.ref);
  // The number is the document's and not the final id, so both objects named object/lamp stay
  // apart as 1 and 2. The traffic sign is traced as a signal, the crosswalks and barriers as
  // objects.
  EXPECT_EQ(refs, (std::vector<std::string>{"object:1", "object:2", "signal:3", "object:4",
                                             "object:5"}));
}

TEST(ReadObjectIds, SuffixesSkipTakenIdsAndStayLinear) {
  core::Map map;
  // The caller keeps this map and passes the same one with each call, so that numbering can go on
  // from one call to the next.
  std::unordered_map<std::string, std::uint64_t> suffixes;
  const auto put = [&](const std::string& id) {
    insert_read_object(map, core::ObjectId(id), core::StopLineObject{}, {}, core::PointGeometry{});
  };
  put("object/a-1");  // taken by another route: skipped
  put("object/a");
  // The plain id and -1 are both on the map, so -2 is the first free one.
  EXPECT_EQ(unique_object_id(map, suffixes, "object/a", "x").str(), "object/a-2");
  // Not inserted: asked again, the same id.
  EXPECT_EQ(unique_object_id(map, suffixes, "object/a", "x").str(), "object/a-2");
  // An object already under an id stays; the newcomer is dropped.
  insert_read_object(map, core::ObjectId("object/a"), core::CrosswalkObject{}, {},
                     core::PointGeometry{});
  // The kind tells the two apart: a crosswalk here would mean that the newcomer had replaced the
  // stop line.
  EXPECT_TRUE(std::holds_alternative<core::StopLineObject>(map.objects.get(core::ObjectId("object/a"))->kind));

  // 100000 objects sharing one name: each id found without probing the ones before.
  core::Map many;
  // Kept apart from the first map's suffixes, because the numbers used belong to one map of
  // objects.
  std::unordered_map<std::string, std::uint64_t> many_suffixes;
  std::string last;
  for (int i = 0; i < 100000; ++i) {
    // The first object takes the plain name and the second -1, so the one at i = 99999 ends in
    // -99999. Each id has to be inserted before the next request, or the same one would come back.
    core::ObjectId id = unique_object_id(many, many_suffixes, "object/lamp", "x");
    // Copied before the id is moved into the map on the next line.
    last = id.str();
    insert_read_object(many, std::move(id), core::StopLineObject{}, {}, core::PointGeometry{});
  }
  EXPECT_EQ(last, "object/lamp-99999");
  EXPECT_EQ(many.objects.size(), 100000u);
}

TEST(ReadPlacement, OutlineCorners) {
  Fixture f;
  const core::Road& road = *f.context->map.roads.get(kRoad1);
  // The frame sits at 10 along the road, 2 to the left and 0.25 up, turned a quarter turn to the
  // left, so the object's u axis points along +y and its v axis along -x.
  const OutlineFrame object{10, 2, 0.25, std::acos(-1.0) / 2};
  const std::vector<OutlineCorner> corners = {
      {OutlineCorner::Kind::Local, 1, 0, 0.5, 3},    // u along hdg: across the road
      {OutlineCorner::Kind::Local, 0, 1, 0, 0},      // v: back along the road
      {OutlineCorner::Kind::Road, 30, -4, 1, 2},     // the object's t and zOffset do not apply
  };
  const auto points = outline_points(*f.context, road, object, corners);
  ASSERT_TRUE(points.ok());
  // The first corner is (10, 2 + 1, 0.25 + 0.5). The second moves one unit along v, giving 10 - 1
  // = 9 at the frame's own height. The third is taken as given on the road.
  const std::vector<core::Point3> expected = {{10, 3, 0.75}, {9, 2, 0.25}, {30, -4, 1}};
  ASSERT_EQ(points.value().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(points.value()[i].point.x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(points.value()[i].point.y, expected[i].y, 1e-9) << i;
    EXPECT_NEAR(points.value()[i].point.z, expected[i].z, 1e-9) << i;
  }
  // Corner heights come through unchanged; the frame's 0.25 raises the base point only.
  EXPECT_EQ(points.value()[0].height, 3);
  EXPECT_EQ(points.value()[2].height, 2);
}

TEST(ReadPlacement, TwoPointPolyline) {
  const double nan = std::nan("");
  // Points 5e-10 apart count as one, hence the 1 in the error, while 2e-9 is enough for a line.
  // The limit lies between the two.
  EXPECT_EQ(two_point_polyline({0, 0, 0}, {5e-10, 0, 0}).error(),
            core::GeometryError::too_few_points(1));
  // A coordinate that is not finite gives its own error, in either point and for both NaN and
  // infinity.
  EXPECT_EQ(two_point_polyline({0, nan, 0}, {1, 0, 0}).error(),
            core::GeometryError::non_finite_coordinate());
  EXPECT_EQ(two_point_polyline({0, 0, 0}, {1, 0, INFINITY}).error(),
            core::GeometryError::non_finite_coordinate());
  EXPECT_EQ(two_point_polyline({0, 0, 0}, {2e-9, 0, 0}).value(),
            (core::Curve{core::Polyline3{{{0, 0, 0}, {2e-9, 0, 0}}}}));
}

// A hand-made network of roads (some in junctions), one lane each, and movements.
struct Network {
  OdrElement element{"OpenDRIVE"};
  ReadOptions options;
  std::optional<ReadContext> context;

  // Each road is a name and a junction, where an empty junction means none. The road's single lane
  // takes the road's name, so a movement can be written as a pair of names.
  explicit Network(std::vector<std::pair<std::string, std::string>> roads,
                   std::vector<std::pair<std::string, std::string>> movements) {
    context.emplace(
        ReadContext{core::Map{}, {}, {}, element, options, {}, {}, {}, std::nullopt, {}, 0, {},
                    {}, {}});
    core::Map& map = context->map;
    for (const auto& [name, junction] : roads) {
      core::Road road;
      road.id = core::RoadId::named(name);
      if (!junction.empty()) road.junction = core::JunctionId::named(junction);
      core::Lane lane;
      lane.id = core::LaneId::named(name);
      lane.road = road.id;
      road.lanes.push_back(lane.id);
      // The id is copied first because the road is moved in the same call, and reading road.id
      // there could see a road already emptied. The lane and the connection below follow the same
      // order.
      core::RoadId road_key = road.id;
      map.roads.insert(std::move(road_key), std::move(road));
      core::LaneId lane_key = lane.id;
      map.lanes.insert(std::move(lane_key), std::move(lane));
    }
    for (const auto& [from, to] : movements) {
      // Only the lanes of the two ends are set, and no junction is recorded on the connection.
      // What the search learns of junctions therefore comes from the roads.
      core::LaneConnection c;
      c.id = core::ConnectionId::named(from + ">" + to);
      c.from.lane = core::LaneId::named(from);
      c.to.lane = core::LaneId::named(to);
      core::ConnectionId key = c.id;
      map.connections.insert(std::move(key), std::move(c));
    }
  }

  std::vector<std::string> approaches(const std::string& lane) {
    std::vector<std::string> out;
    for (const core::LaneId& id : junction_approaches(*context, core::LaneId::named(lane))) {
      // Drops the five characters of "lane/", so the results read like the names the cases use.
      out.push_back(std::string(id.text().substr(5)));
    }
    return out;
  }
};

TEST(ReadApproaches, JunctionApproaches) {
  const struct {
    const char* name;
    // From a lane in a junction the search walks back through lanes of that same junction until it
    // reaches lanes outside any. Lane p in junction k is neither, so it is not reported and lane a
    // behind it is not found.
    std::vector<std::pair<std::string, std::string>> roads;
    // In the first case a is reached through c1 and through c2 but is listed once. In the loop
    // case l and x feed each other, so the search must remember visited lanes in order to end.
    std::vector<std::pair<std::string, std::string>> movements;
    // For a lane outside junctions only direct predecessors count: b is reported, a one step
    // further back is not, and p is left out because it lies in a junction.
    std::string lane;
    // Empty both for a lane without predecessors and for one that is not on the map, so an unknown
    // lane is not an error.
    std::vector<std::string> approaches;
  } cases[] = {
      {"one incoming lane through two connecting lanes",
       {{"a", ""}, {"c1", "j"}, {"c2", "j"}, {"l", "j"}},
       {{"a", "c1"}, {"a", "c2"}, {"c1", "l"}, {"c2", "l"}}, "l", {"a"}},
      {"a loop back to the start lane",
       {{"a", ""}, {"x", "j"}, {"l", "j"}}, {{"l", "x"}, {"x", "l"}, {"a", "x"}}, "l", {"a"}},
      {"a neighbouring junction is not followed",
       {{"a", ""}, {"p", "k"}, {"l", "j"}}, {{"a", "p"}, {"p", "l"}}, "l", {}},
      {"outside junctions: direct predecessors outside junctions",
       {{"a", ""}, {"b", ""}, {"p", "k"}, {"l", ""}}, {{"a", "b"}, {"b", "l"}, {"p", "l"}}, "l",
       {"b"}},
      {"no predecessors", {{"l", "j"}}, {}, "l", {}},
      {"not on the map", {}, {}, "l", {}},
  };
  for (const auto& c : cases) {
    Network network(c.roads, c.movements);
    EXPECT_EQ(network.approaches(c.lane), c.approaches) << c.name;
  }
}

TEST(ReadApproaches, RoadApproachesCached) {
  Network network({{"a", ""}, {"b", ""}, {"c1", "j"}, {"c2", "j"}},
                  {{"a", "c1"}, {"b", "c1"}, {"a", "c2"}});
  // Keyed by the bare road name and owned by the caller, who passes it to each call.
  std::unordered_map<std::string, std::vector<core::LaneId>> cache;
  const auto road_lanes = [&](const std::string& road) {
    std::vector<std::string> out;
    for (const auto& id : road_approaches(*network.context, cache, road)) out.push_back(id.str());
    return out;
  };
  EXPECT_EQ(road_lanes("c1"), (std::vector<std::string>{"lane/a", "lane/b"}));
  // An unknown road gives an empty list instead of an error.
  EXPECT_EQ(road_lanes("missing"), std::vector<std::string>{});
  // A planted value the network could not produce: from the movements c2 would give lane/a.
  // Getting lane/cached back shows that the cache is consulted first.
  cache["c2"] = {core::LaneId("lane/cached")};
  EXPECT_EQ(road_lanes("c2"), std::vector<std::string>{"lane/cached"});
}

}  // namespace
}  // namespace korvane::opendrive
