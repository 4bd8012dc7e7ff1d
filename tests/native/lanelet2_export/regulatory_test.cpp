// Regulatory elements from traffic-light and right-of-way rules, and speed limits.
#include <gtest/gtest.h>

#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/lane_lanelets.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"
#include "lanelet2_export/regulatory_elements.hpp"
#include "lanelet2_export/road_furniture.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;
using lanelet2::ElementParameter;
using lanelet2::PrimitiveId;
using lanelet2::RegulatoryElement;

// Road main: lanes 0, 1, 2 (driving, edges 3 to 0), lane 3 a shoulder (edge 0 to -1).
struct Rules {
  core::Map map = coarse_map();
  core::LaneId a, b, c, shoulder;

  // The road goes in before its lanes, which name it. Neighbouring lanes meet on one y (a ends at
  // 7, where b begins), and edge numbers fall from left to right.
  Rules() {
    add_road(map, "main");
    a = add_lane(map, "main", {.left_edge = 3, .left_y = 10.5, .right_y = 7});
    b = add_lane(map, "main", {.left_edge = 2, .left_y = 7, .right_y = 3.5});
    c = add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0});
    shoulder = add_lane(map, "main",
                        {.left_edge = 0, .left_y = 0, .right_y = -1, .type = core::LaneType::Shoulder});
  }

  // The geometry is the same whatever the lanes, a line at x 90 from y 0 to 10, so two stop lines
  // made here differ in name and listed lanes alone. Tests that expect a lane to get one of them
  // therefore rest on the lists, not on position.
  core::ObjectId stop(std::string_view name, std::vector<core::LaneId> lanes) {
    return add_object(map, name, core::StopLineObject{},
                      core::LineGeometry{line({90, 0, 0}, {90, 10, 0})}, std::move(lanes));
  }
  // Like the stop lines, lights share one position and are told apart by their lanes. They have no
  // lamps, so an element referring to them has no light_bulbs role.
  core::ObjectId light(std::string_view name, std::vector<core::LaneId> lanes) {
    return add_object(map, name, core::TrafficLightObject{}, core::PointGeometry{{95, 12, 5}},
                      std::move(lanes));
  }
};

// The builder after stages 1 to 3, then the regulatory stage's outcome.
struct RuleStage {
  Lanelet2Builder builder;
  support::Result<void, Lanelet2Error> result;
  // Read after the road furniture is built, so it is the id that the first regulatory element
  // takes, and it stays equal to next_id when the stage makes nothing.
  PrimitiveId before = 0;  // next_id when the stage began

  // The earlier stages must run first: the regulatory stage looks up the lanelets and line strings
  // they leave in the builder. Their success is checked here, while the last stage's result is
  // only stored, so that a test can also expect it to fail. The checks are EXPECT because a fatal
  // ASSERT returns from its function and cannot be used in a constructor.
  explicit RuleStage(const core::Map& map) : builder(new_builder(map)) {
    EXPECT_TRUE(build_section_boundaries(builder).ok());
    EXPECT_TRUE(build_lane_lanelets(builder).ok());
    EXPECT_TRUE(build_road_furniture(builder).ok());
    before = builder.next_id;
    result = build_regulatory_elements(builder);
  }

  std::vector<RegulatoryElement> elements() const {
    return builder.regulatory_elements;
  }
  const Lanelet& lanelet(const core::LaneId& lane) const {
    return builder.lanelets_by_lane.at(lane);
  }
  // Keeps the order of the objects given, then that of each object's line strings, so comparisons
  // with role_ids check order as well as membership.
  std::vector<PrimitiveId> ids_of(const std::vector<core::ObjectId>& objects) const {
    std::vector<PrimitiveId> out;
    for (const core::ObjectId& o : objects) {
      for (const LineString& l : builder.line_strings_by_object.at(o)) out.push_back(l.id());
    }
    return out;
  }
};

// An absent role gives an empty list, just as a role without parameters would; has_role tells the
// two apart. Parameters that are neither line strings nor lanelet references are skipped.
std::vector<PrimitiveId> role_ids(const RegulatoryElement& element, std::string_view role) {
  // Held in a local so that the iterator found and the end it is compared with belong to the same
  // map.
  const lanelet2::ParameterMap parameters = element.parameters();
  const auto found = parameters.find(role);
  std::vector<PrimitiveId> out;
  if (found == parameters.end()) return out;
  for (const ElementParameter& p : found->second) {
    if (const auto* line = std::get_if<LineString>(&p)) out.push_back(line->id());
    // The reference is locked and used without a null check, so the lanelet must still be alive:
    // keep the RuleStage whose builder holds it while calling this.
    if (const auto* ref = std::get_if<lanelet2::LaneletRef>(&p)) out.push_back(ref->lock()->id());
  }
  return out;
}

bool has_role(const RegulatoryElement& element, std::string_view role) {
  return element.parameters().contains(role);
}

// Repeats are kept, in order of attachment, which is what shows a lanelet holding the same element
// twice.
std::vector<PrimitiveId> element_ids(const Lanelet& lanelet) {
  std::vector<PrimitiveId> out;
  for (const RegulatoryElement& e : lanelet.regulatory_elements()) out.push_back(e.id());
  return out;
}

// Lane a goes with s1, b with s2, and c, which neither stop line lists, forms a third group. Each
// group becomes one element, attached to its own lane's lanelet and not to the others.
TEST(Lanelet2Rules, TwoStopLinesSplitATrafficLightRuleInThree) {
  Rules r;
  const core::ObjectId s1 = r.stop("s1", {r.a}), s2 = r.stop("s2", {r.b});
  const core::ObjectId l1 = r.light("l1", {r.a}), l2 = r.light("l2", {r.b});
  r.map.rules.push_back(core::TrafficLightRule{{l1, l2}, {s1, s2}, {r.a, r.b, r.c}});
  const RuleStage run(r.map);
  ASSERT_TRUE(run.result.ok()) << run.result.error().message();
  const std::vector<RegulatoryElement> elements = run.elements();
  ASSERT_EQ(elements.size(), 3u);
  // The first element follows the last line string or lanelet made before.
  EXPECT_EQ(elements[0].id(), run.before);
  // The key is the rule's index in map.rules, and the ids run on without a gap: before, before +
  // 1, before + 2.
  EXPECT_EQ(run.builder.rule_elements.at(0),
            (std::vector<PrimitiveId>{run.before, run.before + 1, run.before + 2}));
  for (const RegulatoryElement& e : elements) {
    EXPECT_EQ(e.kind(), kTrafficLightElement);
    EXPECT_EQ(e.attributes(),
              (lanelet2::AttributeMap{{"subtype", "traffic_light"}, {"type", "regulatory_element"}}));
    EXPECT_FALSE(has_role(e, "light_bulbs"));
  }
  EXPECT_EQ(role_ids(elements[0], "refers"), run.ids_of({l1}));
  EXPECT_EQ(role_ids(elements[0], "ref_line"), run.ids_of({s1}));
  EXPECT_EQ(role_ids(elements[1], "refers"), run.ids_of({l2}));
  EXPECT_EQ(role_ids(elements[1], "ref_line"), run.ids_of({s2}));
  // No light serves lane c: its group takes all of them, and has no stop line.
  EXPECT_EQ(role_ids(elements[2], "refers"), run.ids_of({l1, l2}));
  EXPECT_FALSE(has_role(elements[2], "ref_line"));
  EXPECT_EQ(element_ids(run.lanelet(r.a)), (std::vector<PrimitiveId>{elements[0].id()}));
  EXPECT_EQ(element_ids(run.lanelet(r.b)), (std::vector<PrimitiveId>{elements[1].id()}));
  EXPECT_EQ(element_ids(run.lanelet(r.c)), (std::vector<PrimitiveId>{elements[2].id()}));
}

// The two stop lines give two groups, and a light with an empty lane list joins both, so the
// elements share one light line string and one bulbs line string instead of having copies.
TEST(Lanelet2Rules, LightsListingNoLanesServeEveryGroupAndBulbsJoinThem) {
  Rules r;
  const core::ObjectId s1 = r.stop("s1", {r.a}), s2 = r.stop("s2", {r.b});
  const core::ObjectId lit = add_object(
      r.map, "lit",
      core::TrafficLightObject{{std::nullopt, {{{95, 12, 5}, core::LampColor::Red, std::nullopt}}}},
      core::PointGeometry{{95, 12, 5}}, {});
  r.map.rules.push_back(core::TrafficLightRule{{lit}, {s1, s2}, {r.a, r.b}});
  const RuleStage run(r.map);
  ASSERT_TRUE(run.result.ok());
  const std::vector<RegulatoryElement> elements = run.elements();
  ASSERT_EQ(elements.size(), 2u);
  const PrimitiveId bulbs = run.builder.bulbs_by_light.at(lit).id();
  for (const RegulatoryElement& e : elements) {
    EXPECT_EQ(role_ids(e, "refers"), run.ids_of({lit}));
    EXPECT_EQ(role_ids(e, "light_bulbs"), (std::vector<PrimitiveId>{bulbs}));
  }
}

// Four ways to end up without a usable lanelet: a light rule over a shoulder, one over no lanes, a
// right of way held by a shoulder even though lane a could yield, and a speed limit on a shoulder.
// They succeed without leaving entries in the builder's rule maps or using up an id.
TEST(Lanelet2Rules, RulesOverLanesWithoutLaneletsGiveNothing) {
  Rules r;
  const core::ObjectId l1 = r.light("l1", {r.shoulder});
  r.map.rules.push_back(core::TrafficLightRule{{l1}, {}, {r.shoulder}});
  r.map.rules.push_back(core::TrafficLightRule{{l1}, {}, {}});
  r.map.rules.push_back(core::RightOfWayRule{{r.shoulder}, {r.a}, std::nullopt});
  r.map.rules.push_back(core::SpeedLimitRule{core::SpeedLimit{10}, {r.shoulder}});
  const RuleStage run(r.map);
  ASSERT_TRUE(run.result.ok());
  EXPECT_TRUE(run.elements().empty());
  EXPECT_TRUE(run.builder.rule_elements.empty());
  EXPECT_TRUE(run.builder.rule_speed_lanelets.empty());
  EXPECT_EQ(run.builder.next_id, run.before);
}

// The shoulder between a and b drops out of the right_of_way role without disturbing the order of
// the others. The element is attached to the yielding lanelet as well as to those with priority.
TEST(Lanelet2Rules, RightOfWay) {
  Rules r;
  const core::ObjectId s = r.stop("s", {r.c});
  r.map.rules.push_back(core::RightOfWayRule{{r.a, r.shoulder, r.b}, {r.c}, s});
  // Yielding lanes without a lanelet: Lanelet2 refuses such an element, so none is made.
  r.map.rules.push_back(core::RightOfWayRule{{r.a}, {r.shoulder}, std::nullopt});
  const RuleStage run(r.map);
  ASSERT_TRUE(run.result.ok());
  const std::vector<RegulatoryElement> elements = run.elements();
  ASSERT_EQ(elements.size(), 1u);
  const RegulatoryElement& e = elements[0];
  EXPECT_EQ(e.kind(), kRightOfWayElement);
  EXPECT_EQ(e.attributes().at("subtype"), "right_of_way");
  EXPECT_EQ(role_ids(e, "right_of_way"),
            (std::vector<PrimitiveId>{run.lanelet(r.a).id(), run.lanelet(r.b).id()}));
  EXPECT_EQ(role_ids(e, "yield"), (std::vector<PrimitiveId>{run.lanelet(r.c).id()}));
  EXPECT_EQ(role_ids(e, "ref_line"), run.ids_of({s}));
  for (const core::LaneId& lane : {r.a, r.b, r.c}) {
    EXPECT_EQ(element_ids(run.lanelet(lane)), (std::vector<PrimitiveId>{e.id()}));
  }
  // The second rule made no element and so has no entry at all, not an empty one.
  EXPECT_EQ(run.builder.rule_elements.size(), 1u);
  EXPECT_EQ(run.builder.rule_elements.at(0), (std::vector<PrimitiveId>{e.id()}));
}

TEST(Lanelet2Rules, ALaneGivenTwiceAttachesTwice) {
  Rules r;
  // The map has no rules, so the stage attaches nothing and the element made below is the only one
  // on lane a. The run is not const because that call changes its builder.
  RuleStage run(r.map);
  const PrimitiveId id = make_regulatory_element(run.builder, kTrafficLightElement,
                                                 "traffic_light", {}, {r.a, r.shoulder, r.a});
  EXPECT_EQ(element_ids(run.lanelet(r.a)), (std::vector<PrimitiveId>{id, id}));
}

// Limits are held in metres per second and written in km/h: 13.8 * 3.6 = 49.68 gives "50", and
// 8.333 * 3.6 = 29.9988 gives "30". Lane a's own limit of 30 would be 108 but gives way to the
// rule; lane b is in both rules and keeps the later one's value.
TEST(Lanelet2Rules, SpeedLimitsOverwriteTheLanelets) {
  Rules r;
  lane_of(r.map, r.a).speed_limit = core::SpeedLimit{30};
  r.map.rules.push_back(core::SpeedLimitRule{core::SpeedLimit{13.8}, {r.a, r.b, r.shoulder}});
  r.map.rules.push_back(core::SpeedLimitRule{core::SpeedLimit{8.333}, {r.b}});
  const RuleStage run(r.map);
  ASSERT_TRUE(run.result.ok());
  EXPECT_EQ(run.lanelet(r.a).attributes().at("speed_limit"), "50");
  EXPECT_EQ(run.lanelet(r.b).attributes().at("speed_limit"), "30");
  EXPECT_FALSE(run.lanelet(r.c).attributes().contains("speed_limit"));
  // Rule 0 still lists b although rule 1 overwrote its value: the record says which lanelets a
  // rule applied to, not whose limit lasted. The shoulder has no lanelet to list.
  EXPECT_EQ(run.builder.rule_speed_lanelets.at(0),
            (std::vector<PrimitiveId>{run.lanelet(r.a).id(), run.lanelet(r.b).id()}));
  EXPECT_EQ(run.builder.rule_speed_lanelets.at(1),
            (std::vector<PrimitiveId>{run.lanelet(r.b).id()}));
  EXPECT_TRUE(run.elements().empty());
}

TEST(Lanelet2Rules, ARuleNamingAnUnbuiltObjectFails) {
  Rules r;
  // This id is never added to the map, so the furniture stage builds no line string for it.
  const core::ObjectId ghost = core::ObjectId::named("ghost");
  r.map.rules.push_back(core::TrafficLightRule{{ghost}, {}, {r.a}});
  const RuleStage run(r.map);
  ASSERT_FALSE(run.result.ok());
  EXPECT_EQ(run.result.error().message(),
            "no Lanelet2 primitive was built for " + std::string(ghost.text()));

  // A fresh fixture, since the rule already in r would fail first. Here the missing object is the
  // optional stop line of a right of way, and it gives the same error as a missing light.
  Rules s;
  s.map.rules.push_back(core::RightOfWayRule{{s.a}, {s.b}, ghost});
  const RuleStage stop_run(s.map);
  ASSERT_FALSE(stop_run.result.ok());
  EXPECT_EQ(stop_run.result.error(), Lanelet2Error::missing_primitive(std::string(ghost.text())));
}

}  // namespace
}  // namespace korvane::lanelet2_export
