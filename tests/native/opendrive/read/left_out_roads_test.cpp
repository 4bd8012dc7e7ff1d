// Roads left out of a read: one whose lanes cannot be laid as the file has them goes whole,
// before anything links to it, with a warning naming it; a file left with no road is refused
// naming the first. And the point budget a road's reference line is held to.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/curve.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/geometry/point_budget.hpp"
#include "opendrive/read/links/read_links.hpp"
#include "opendrive/read/read_fixtures.hpp"
#include "opendrive/read/warnings/unfit_roads.hpp"

namespace korvane::opendrive {
namespace {

using core::Curve;
using core::Point3;

// Two straight roads of one right lane, read, with a context over the map as the lane
// sections leave it: its lanes found by their document coordinates, its trace links.
struct TwoRoads {
  std::string text = testing::document(testing::straight_road("1") +
                                       testing::straight_road("2", 20));
  OdrElement element;
  ReadOptions options;
  ReadMap read;
  std::optional<ReadContext> context;

  TwoRoads() {
    element = read_opendrive_xml(text).value();
    read = testing::read_text(text).value();
    context.emplace(ReadContext{read.network, {}, {}, element, options, {}, {}, {},
                                std::nullopt, {}, 0, {}, {}, {}});
    context->trace = read.trace;
    for (const char* road : {"1", "2"}) {
      context->lane_ids.emplace(DocumentLane{core::RoadId::named(road), 0, -1},
                                core::LaneId(support::format("lane/{}/0", road)));
    }
  }

  // The lane's right boundary ends 0.5 m further out than its width puts it.
  void misplace_end(const char* lane) {
    core::Lane* held = context->map.lanes.get_mut(core::LaneId(lane));
    const Point3 start = Curve::start(held->right_boundary);
    const Point3 end = Curve::end(held->right_boundary);
    held->right_boundary = Curve{core::Polyline3{{start, end + Point3{0, -0.5, 0}}}};
  }

  std::size_t line_of(const char* road) const {
    const std::string head = text.substr(0, text.find(support::format("<road id=\"{}\"", road)));
    return static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n')) + 1;
  }
};

TEST(ReadLeftOutRoads, ARoadWhoseLaneDoesNotFitGoesWholeAndTheRestStays) {
  TwoRoads two;
  two.misplace_end("lane/2/0");
  ReadContext& context = *two.context;
  leave_out_unfit_roads(context);

  std::vector<std::string> roads;
  for (const core::Road& road : context.map.roads) roads.push_back(road.id.str());
  EXPECT_EQ(roads, std::vector<std::string>{"road/1"});
  ASSERT_EQ(context.map.lanes.size(), 1u);
  EXPECT_EQ(context.map.lanes[0].id.str(), "lane/1/0");
  EXPECT_TRUE(context.map.lanes.contains(core::LaneId("lane/1/0")));
  EXPECT_TRUE(context.left_out_roads.contains(core::RoadId("road/2")));
  ASSERT_EQ(context.lane_ids.size(), 1u);
  EXPECT_EQ(context.lane_ids.begin()->first.road.str(), "road/1");
  std::vector<std::string> refs;
  for (const trace::TraceLink link : context.trace.links) refs.emplace_back(link.ref);
  std::sort(refs.begin(), refs.end());
  EXPECT_EQ(refs, (std::vector<std::string>{"lane:1/0/-1", "road:1"}));
  EXPECT_EQ(context.warnings.finish(),
            std::vector<std::string>{support::format(
                "road 2: its lane -1 of the section at s=0 cannot be laid as the file has it (at "
                "its end the boundaries span 4.000000 m across the cross-section but the lane is "
                "3.500000 m wide there), so the road is left out, with its lanes and furniture "
                "and the links and junction connections that lead to it (line {}, road 2)",
                two.line_of("2"))});
  // The rest reads on.
  EXPECT_TRUE(read_links(context).ok());
}

TEST(ReadLeftOutRoads, ALaneIsNamedAtItsSectionsStationInTheFile) {
  // Road 2's plan view and section start at s = 12.5 in the file; the map measures it from
  // there, its section at 0.
  TwoRoads two;
  two.misplace_end("lane/2/0");
  two.context->plan_starts.insert_or_assign(core::RoadId("road/2"), 12.5);
  leave_out_unfit_roads(*two.context);
  const std::vector<std::string> said = two.context->warnings.finish();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].substr(0, 59),
            "road 2: its lane -1 of the section at s=12.5 cannot be laid");
}

TEST(ReadLeftOutRoads, AFileLeftWithNoRoadIsRefusedNamingTheFirst) {
  TwoRoads two;
  two.misplace_end("lane/2/0");
  two.misplace_end("lane/1/0");
  leave_out_unfit_roads(*two.context);
  EXPECT_TRUE(two.context->map.roads.empty());
  const auto linked = read_links(*two.context);
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error().message(),
            support::format(
                "nothing of the document is left to read: every road is left out, road 1 "
                "because its lane -1 of the section at s=0 cannot be laid as the file has it (at "
                "its end the boundaries span 4.000000 m across the cross-section but the lane is "
                "3.500000 m wide there) (line {}, road 1)",
                two.line_of("1")));
}

TEST(ReadLeftOutRoads, NothingIsLeftOutOfAFileThatFits) {
  TwoRoads two;
  leave_out_unfit_roads(*two.context);
  EXPECT_EQ(two.context->map.roads.size(), 2u);
  EXPECT_EQ(two.context->map.lanes.size(), 2u);
  EXPECT_TRUE(two.context->left_out_roads.empty());
  EXPECT_EQ(two.context->warnings.finish(), std::vector<std::string>{});
}

TEST(ReadPointBudget, EveryPieceCountsThePointsItSamplesInto) {
  const double h = 2;
  const Point3 o{0, 0, 0};
  const auto bezier = core::Bezier3::make(o, {1, 0, 0}, {2, 0, 10}, {3, 0, 0}, h).value();
  const struct {
    const char* name;
    Curve piece;
    std::uint64_t points;  // beyond the first
  } cases[] = {
      {"line", Curve{core::Line3{o, {100, 0, 0}}}, 1},
      {"arc of 9 m", Curve{core::Arc3{o, 0, 0.1, 9, 0}}, 5},
      {"spiral of 10 m", Curve{core::Clothoid3{o, 0, 0, 0.1, 10, 0}}, 5},
      {"Bezier", Curve{bezier}, bezier.segments()},
      {"polyline of 4", Curve{core::Polyline3{{o, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}}, 3},
  };
  for (const auto& c : cases) {
    PointBudget budget;
    ASSERT_TRUE(budget.take(c.piece, h).ok()) << c.name;
    // As the map samples it.
    EXPECT_EQ(Curve::sample(c.piece, h)->size(), c.points + 1) << c.name;
    EXPECT_EQ(budget.left(), core::kMaxCurvePoints - 1 - c.points) << c.name;
  }
}

TEST(ReadPointBudget, TheRoadIsRefusedAtTheLimitWithTheCountItWouldCome) {
  PointBudget budget;
  // 999,998 points beyond the first make 999,999: one short of the limit.
  ASSERT_TRUE(budget.check(999'998).ok());
  const auto over = budget.check(999'999);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), core::GeometryError::too_many_points(1'000'000));
  // The pieces taken count towards it: an arc of 1,000 steps, then the rest asked for.
  ASSERT_TRUE(budget.take(Curve{core::Arc3{{0, 0, 0}, 0, 0.001, 2000, 0}}, 2).ok());
  EXPECT_EQ(budget.left(), 998'999u);
  EXPECT_EQ(budget.check(998'999).error(), core::GeometryError::too_many_points(1'000'000));
  EXPECT_EQ(budget.check(NAN).error(),
            core::GeometryError::too_many_points(std::numeric_limits<std::uint64_t>::max()));
}

}  // namespace
}  // namespace korvane::opendrive
