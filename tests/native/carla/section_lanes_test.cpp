// A road's lane sections across the road: the lanes left to right, the stations they run
// between, the lane boundaries at a station and the carriageway's extent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "carla/section_lanes.hpp"

namespace korvane::carla {
namespace {

using core::Lane;
using core::LaneType;
using core::Side;

struct LaneSpec {
  const char* id;
  Side side;
  std::uint64_t ordinal;
  double width;
  LaneType type = LaneType::Driving;
};

// A straight road "road/r", 100 m long, with sections at the stations given; the lanes of
// section k are lanes[k], inserted in the order given.
core::Map road_map(const std::vector<double>& stations,
                   const std::vector<std::vector<LaneSpec>>& lanes,
                   core::Poly3Profile lane_offset = core::Poly3Profile::zero(),
                   double length = 100) {
  core::Map map;
  core::Road road;
  road.id = core::RoadId("road/r");
  road.reference_line.shape = core::Line3{{0, 0, 0}, {length, 0, 0}};
  road.lane_offset = std::move(lane_offset);
  // `lanes` is read at the same index as `stations`, so it needs an entry for each station; an
  // empty list makes a section without lanes. Nothing is sorted here, so the map holds sections
  // and lanes exactly as the test wrote them.
  for (std::size_t k = 0; k < stations.size(); ++k) {
    road.sections.push_back(core::CrossSection{stations[k], {}});
    for (const LaneSpec& spec : lanes[k]) {
      Lane lane;
      lane.id = core::LaneId(spec.id);
      lane.road = road.id;
      lane.side = spec.side;
      lane.ordinal = spec.ordinal;
      lane.lane_type = spec.type;
      lane.width = core::WidthProfile::constant(spec.width);
      // The index must match the place in `road.sections` where the lane's id is pushed below,
      // because the lane and the section refer to each other.
      lane.section = k;
      road.sections[k].lanes.push_back(lane.id);
      road.lanes.push_back(lane.id);
      // A lane id may be given only once per map, across sections as well, and a true result from
      // the insert fails the test.
      EXPECT_FALSE(map.lanes.insert(lane.id, lane));
    }
  }
  EXPECT_FALSE(map.roads.insert(road.id, road));
  return map;
}

// Left ordinals 1 and 2 (3.0 and 2.0 m), right ordinals 1 and 2 (3.5 and 1.5 m), given out of
// order; the right outer lane's type is `outer`.
std::vector<LaneSpec> four_lanes(LaneType outer = LaneType::Driving) {
  return {{"lane/r1", Side::Right, 1, 3.5},
          {"lane/l1", Side::Left, 1, 3.0},
          {"lane/r2", Side::Right, 2, 1.5, outer},
          {"lane/l2", Side::Left, 2, 2.0}};
}

const core::RoadId kRoad("road/r");

// Reading through the lane pointers means the map must still be alive when this is called.
std::vector<std::string> ids(const SectionLanes& section) {
  std::vector<std::string> out;
  for (const Lane* lane : section.lanes) out.push_back(lane->id.str());
  return out;
}

void expect_offsets(const std::vector<double>& got, const std::vector<double>& want) {
  // The sizes are asserted first because the loop indexes `got` by the length of `want`. A failed
  // assert leaves this helper only; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST(SectionLanes, LanesLeftToRightAndTheirBoundaries) {
  const core::Map map = road_map({0}, {four_lanes()});
  SurfaceOptions options;
  options.gutter_width = 0.25;
  const auto section = section_lanes(map, kRoad, 0, options);
  ASSERT_TRUE(section);
  EXPECT_EQ(ids(*section),
            (std::vector<std::string>{"lane/l2", "lane/l1", "lane/r1", "lane/r2"}));
  EXPECT_EQ(section->from, 0);
  EXPECT_EQ(section->to, 100);
  EXPECT_EQ(section->options, options);
  const core::Road& road = *map.roads.get(kRoad);
  // The addresses are compared, not the values: the section points at the road held in the map, so
  // the map has to outlive it.
  EXPECT_EQ(section->lane_offset, &road.lane_offset);
  EXPECT_EQ(section->pavement, &road.pavement);
  // The start, a station inside and the end of the road. Widths are constant and the lane offset
  // is zero, so all three give the same boundaries.
  for (const double s : {0.0, 37.5, 100.0}) {
    // Widths add up outward from the reference line, positive to the left: 3.0 and 3.0 + 2.0 = 5.0
    // on the left, -3.5 and -3.5 - 1.5 = -5.0 on the right. Four lanes give five boundaries.
    expect_offsets(boundaries(*section, s), {5.0, 3.0, 0.0, -3.5, -5.0});
  }
  EXPECT_EQ(carriageway_extent(*section, 10), (std::pair{5.0, -5.0}));
}

TEST(SectionLanes, EqualOrdinalsKeepTheMapsOrder) {
  // The sides are interleaved and all ordinals are 1, so only the side and the order of insertion
  // can decide. Left lanes d, c and right lanes b, a both keep their given order; reversing a
  // sorted left side would wrongly turn it into c, d.
  const core::Map map = road_map({0}, {{{"lane/b", Side::Right, 1, 3},
                                         {"lane/d", Side::Left, 1, 3},
                                         {"lane/a", Side::Right, 1, 3},
                                         {"lane/c", Side::Left, 1, 3}}});
  EXPECT_EQ(ids(*section_lanes(map, kRoad, 0, {})),
            (std::vector<std::string>{"lane/d", "lane/c", "lane/b", "lane/a"}));
}

TEST(SectionLanes, CarriagewayExtent) {
  struct Case {
    const char* what;
    std::vector<LaneSpec> lanes;
    // The left edge, then the right edge; empty when no lane of the section counts as carriageway.
    std::optional<std::pair<double, double>> extent;
  };
  // Sidewalk and None lanes at the outside are cut off: without the 1.5 m outer right lane the
  // edge moves from -5.0 to -3.5. A sidewalk further in does not split the extent: with 2.0 m of
  // sidewalk inside a 3.0 m driving lane the left edge is still 5.0. A biking lane counts, which
  // keeps the right edge at -3.5 in that case.
  const std::vector<Case> cases{
      {"outer right sidewalk", four_lanes(LaneType::Sidewalk), std::pair{5.0, -3.5}},
      {"outer right none", four_lanes(LaneType::None), std::pair{5.0, -3.5}},
      {"a sidewalk between carriageways",
       {{"lane/l1", Side::Left, 1, 2.0, LaneType::Sidewalk},
        {"lane/l2", Side::Left, 2, 3.0},
        {"lane/r1", Side::Right, 1, 3.5, LaneType::Biking},
        {"lane/r2", Side::Right, 2, 2.0, LaneType::Sidewalk}},
       std::pair{5.0, -3.5}},
      {"sidewalks only",
       {{"lane/l1", Side::Left, 1, 2.0, LaneType::Sidewalk},
        {"lane/r1", Side::Right, 1, 2.0, LaneType::Sidewalk}},
       std::nullopt},
      {"a sidewalk and a none lane",
       {{"lane/l1", Side::Left, 1, 2.0, LaneType::None},
        {"lane/r1", Side::Right, 1, 2.0, LaneType::Sidewalk}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    const core::Map map = road_map({0}, {c.lanes});
    const auto section = section_lanes(map, kRoad, 0, {});
    ASSERT_TRUE(section) << c.what;
    EXPECT_EQ(carriageway_extent(*section, 50), c.extent) << c.what;
  }
}

TEST(SectionLanes, LaneOffset) {
  struct Case {
    const char* what;
    std::vector<core::Poly3Piece> pieces;
    double s;
    double offset;
  };
  // A piece is its start station followed by a, b, c and d of a cubic in the distance from that
  // start. At 12 the piece from 10 gives 2.0 + 0.5 * 2 = 3.0. At 30 the piece from 20 gives -1.0 +
  // 0.01 * 100 + 0.001 * 1000 = 1.0. Before the first piece the value stays at a = 2.0, where
  // running the slope back to 0 would give -3.0.
  const std::vector<Case> cases{
      {"constant 1.0", {{0, 1.0, 0, 0, 0}}, 40, 1.0},
      {"before the first piece: its a", {{10, 2.0, 0.5, 0, 0}}, 0, 2.0},
      {"on the first piece", {{10, 2.0, 0.5, 0, 0}}, 12, 3.0},
      {"the last piece starting at or before s",
       {{0, 1.0, 0, 0, 0}, {20, -1.0, 0, 0.01, 0.001}}, 30, -1.0 + 1.0 + 1.0},
      {"a piece starting within 1e-9 after s", {{0, 1.0, 0, 0, 0}, {20, -1.0, 0, 0, 0}},
       20 - 1e-10, -1.0},
  };
  for (const Case& c : cases) {
    const core::Map map =
        road_map({0}, {four_lanes()}, *core::Poly3Profile::make(c.pieces));
    const auto section = section_lanes(map, kRoad, 0, {});
    ASSERT_TRUE(section);
    // The offset moves every boundary by the same amount and leaves the widths alone: 3.0 turns 5,
    // 3, 0, -3.5, -5 into 8, 6, 3, -0.5, -2.
    const double o = c.offset;
    SCOPED_TRACE(c.what);
    expect_offsets(boundaries(*section, c.s), {o + 5.0, o + 3.0, o, o - 3.5, o - 5.0});
  }
}

TEST(SectionLanes, StationsAndSectionsWithoutAnything) {
  const core::Map map = road_map({0, 60}, {{{"lane/a", Side::Right, 1, 3}},
                                           {{"lane/b", Side::Right, 1, 3}}});
  const auto first = section_lanes(map, kRoad, 0, {});
  const auto last = section_lanes(map, kRoad, 1, {});
  ASSERT_TRUE(first && last);
  // A section ends where the next one starts, and the last one ends at the road's length.
  EXPECT_EQ((std::pair{first->from, first->to}), (std::pair{0.0, 60.0}));
  EXPECT_EQ((std::pair{last->from, last->to}), (std::pair{60.0, 100.0}));
  EXPECT_EQ(ids(*last), std::vector<std::string>{"lane/b"});

  // Index 2 is one past the last section.
  EXPECT_FALSE(section_lanes(map, kRoad, 2, {}));
  EXPECT_FALSE(section_lanes(map, core::RoadId("road/x"), 0, {}));
  EXPECT_FALSE(section_lanes(road_map({0}, {{}}), kRoad, 0, {}));  // no lanes
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The lanes are the usual four, so only the NaN in the reference line's end point can make this
  // fail: the section has no usable station to end at.
  const core::Map unmeasured = road_map({0}, {four_lanes()}, core::Poly3Profile::zero(), nan);
  EXPECT_FALSE(section_lanes(unmeasured, kRoad, 0, {}));
}

}  // namespace
}  // namespace korvane::carla
