/*
 * Checks how a road section's lanes are put in order and how high their edges lie at a station.
 * surface_section() looks up a road's section in the map and lists its lanes from left to right.
 * The height functions then read each lane's knots, interpolating between them and holding the
 * first and last values beyond the ends. Knots store an inner and an outer height, so which of
 * them is the left edge depends on the lane's side. The later tests fill a SurfaceSection by hand,
 * without a map.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/mesh/surface_section.hpp"

using namespace korvane::core;

namespace {

Lane lane(const char* id, Side side, std::uint64_t ordinal, LaneType type,
          std::vector<HeightKnot> knots) {
  Lane l;
  l.id = LaneId(id);
  l.road = RoadId("road/r");
  l.side = side;
  l.ordinal = ordinal;
  l.lane_type = type;
  l.width = WidthProfile::constant(3);
  l.height.knots = std::move(knots);
  return l;
}

// Each knot is a station, an inner height and an outer height. At s = 5, a quarter of the way, the
// inner height is 0.10 + 0.20 / 4 = 0.15 and the outer 0.20 + 0.20 / 4 = 0.25.
const std::vector<HeightKnot> kRising{{0, 0.10, 0.20}, {20, 0.30, 0.40}};

}  // namespace

TEST(SurfaceSection, LanesLeftToRight) {
  Map map;
  Road road;
  road.id = RoadId("road/r");
  road.sections.push_back(CrossSection{0, {}});
  // The lanes go in out of order, so the result has to come from side and ordinal: left lanes with
  // falling ordinals, then right lanes with rising ones.
  for (const Lane& l : {lane("lane/r/1", Side::Right, 1, LaneType::Driving, {}),
                        lane("lane/l/1", Side::Left, 1, LaneType::Driving, {}),
                        lane("lane/r/2", Side::Right, 2, LaneType::Sidewalk, {}),
                        lane("lane/l/2", Side::Left, 2, LaneType::Sidewalk, {})}) {
    // The section names its lanes by id, so each lane must also be in map.lanes to be found.
    road.sections[0].lanes.push_back(l.id);
    ASSERT_FALSE(map.lanes.insert(l.id, l));
  }
  ASSERT_FALSE(map.roads.insert(road.id, road));
  SurfaceOptions options;
  options.kerb_height = 0.2;
  const auto section = surface_section(map, road.id, 0, options);
  ASSERT_TRUE(section);
  std::vector<std::string> ids;
  for (const Lane* l : section->lanes) ids.push_back(l->id.str());
  EXPECT_EQ(ids, (std::vector<std::string>{"lane/l/2", "lane/l/1", "lane/r/1", "lane/r/2"}));
  EXPECT_EQ(section->options.kerb_height, 0.2);
  // The road has one section, so index 1 gives an empty result.
  EXPECT_FALSE(surface_section(map, road.id, 1));
}

TEST(SurfaceSection, EdgeHeightsOfLanes) {
  const Lane right = lane("lane/a", Side::Right, 1, LaneType::Driving, kRising);
  const Lane left = lane("lane/b", Side::Left, 1, LaneType::Driving, kRising);
  const Lane flat = lane("lane/c", Side::Right, 2, LaneType::Driving, {});
  const Lane walk = lane("lane/d", Side::Right, 3, LaneType::Sidewalk, {});
  const Lane single = lane("lane/e", Side::Right, 4, LaneType::Driving, {{7, 0.5, 0.6}});
  // Two knots at station 10 make a step from 0.1 to 0.3. The stretch between them has no length,
  // so interpolating inside it would divide by zero.
  const Lane doubled = lane("lane/f", Side::Right, 5, LaneType::Driving,
                            {{0, 0.0, 0}, {10, 0.1, 0}, {10, 0.3, 0}, {20, 0.3, 0}});
  SurfaceSection section;
  // The section holds bare pointers, so the lanes must outlive it.
  section.lanes = {&right, &left, &flat, &walk, &single, &doubled};

  // Boundary j is lane j's left edge, boundary j + 1 its right edge.
  const struct {
    // Lane and boundary are both given because neighbours can differ at a shared boundary: at s =
    // 5, boundary 2 is 0.15 for lane 1 but 0.0 for lane 2.
    std::size_t lane, boundary;
    double s, height;
  } cases[] = {
      {0, 0, 5, 0.15},  {0, 1, 5, 0.25},    // right lane: left edge inner, right edge outer
      {0, 0, -5, 0.10}, {0, 1, 25, 0.40},   // held beyond the knots
      {1, 1, 5, 0.25},  {1, 2, 5, 0.15},    // left lane: left edge outer, right edge inner
      {2, 2, 3, 0.0},   {2, 3, 1e6, 0.0},   // no knots: on the surface
      {3, 3, 3, 0.15},  {3, 4, -1, 0.15},   // a sidewalk without knots: kerb height
      {4, 4, -100, 0.5}, {4, 5, 100, 0.6},  // one knot everywhere
      {5, 5, 10, 0.3},                      // the later of two knots at one station
      {5, 5, 10 - 1e-9, 0.1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(lane_edge_height_at(section, c.lane, c.boundary, c.s), c.height, 1e-9)
        << "lane " << c.lane << " boundary " << c.boundary << " at " << c.s;
  }
}

TEST(SurfaceSection, OuterEdgesOfASectionOfLeftLanes) {
  const Lane outer = lane("lane/a", Side::Left, 2, LaneType::Driving, {{0, 0.1, 0.2}});
  const Lane inner = lane("lane/b", Side::Left, 1, LaneType::Driving, {{0, 0.3, 0.4}});
  SurfaceSection section;
  section.lanes = {&outer, &inner};
  // Here "outer" means the two edges of the whole run of lanes, not the knots' outer height. Both
  // lanes are on the left, so the run starts at the first lane's outer height, 0.2, and ends at
  // the last lane's inner height, 0.3.
  EXPECT_DOUBLE_EQ(section_outer_edge_height_at(section, 0, 1, 0, 3), 0.2);  // first's outer
  EXPECT_DOUBLE_EQ(section_outer_edge_height_at(section, 0, 1, 1, 3), 0.3);  // last's inner
}
