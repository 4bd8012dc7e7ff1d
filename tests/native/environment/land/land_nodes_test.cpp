#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/description/map_description.hpp"
#include "environment/land/fill_area_nodes.hpp"
#include "environment/land/land_constraints.hpp"
#include "environment/land/land_maps.hpp"
#include "environment/land/land_nodes.hpp"
#include "environment/land/relief_noise.hpp"
#include "environment/sites/pad.hpp"

using namespace korvane::core;
using namespace korvane::environment;
using namespace korvane::environment::testing;
namespace fx = korvane::core::fixtures;

namespace {

std::vector<Point3> place(const Map& map, const GroundSettings& settings, const SiteOutput& sites) {
  auto c = collect_land_constraints(map, settings, sites);
  EXPECT_TRUE(c.ok());
  auto nodes = place_land_nodes(map, settings, *c, sites);
  EXPECT_TRUE(nodes.ok());
  return nodes.ok() ? std::move(nodes).value() : std::vector<Point3>{};
}

// The lattice over the box (0, 0)–(20, 20) with no margin and 10 m cells: nine nodes.
LandConstraints nine_nodes() {
  LandConstraints c;
  c.extent.add(0, 0);
  c.extent.add(20, 20);
  c.breakline_index = SpatialGrid(10);
  return c;
}

GroundSettings flat(double margin = 0, double cell = 10) {
  GroundSettings s;
  s.margin = margin;
  s.cell = cell;
  s.relief = 0;
  return s;
}

std::string refusal(const LandConstraints& c, const GroundSettings& settings,
                    const SiteOutput& sites = {}) {
  auto nodes = place_land_nodes(Map{}, settings, c, sites);
  return nodes.ok() ? "" : nodes.error().message();
}

}  // namespace

TEST(LandNodes, LatticeReachesTheMarginBeyondEverything) {
  SiteOutput sites = heap_at("a", 0, 0);
  sites.append(heap_at("b", 100, 0));
  const std::vector<Point3> nodes = place(Map{}, GroundSettings{}, sites);
  const auto [min_x, max_x] = std::minmax_element(
      nodes.begin(), nodes.end(), [](const Point3& a, const Point3& b) { return a.x < b.x; });
  const auto [min_y, max_y] = std::minmax_element(
      nodes.begin(), nodes.end(), [](const Point3& a, const Point3& b) { return a.y < b.y; });
  EXPECT_EQ(min_x->x, -30 - 150.0);  // the toe of a reaches 30 m left of its centre
  EXPECT_GE(max_x->x, 130 + 150.0);
  EXPECT_LT(max_x->x, 130 + 150.0 + 10);
  EXPECT_LE(min_y->y, -29 - 150.0);
  EXPECT_GE(max_y->y, 29 + 150.0);
}

TEST(LandNodes, DropTestsTakeTheirLimits) {
  // Which of the nine nodes at x, y ∈ {0, 10, 20} are kept.
  const auto road_edge_at = [](double x) {
    LandConstraints c = nine_nodes();
    c.road_edge_index.insert_segment({x, -100}, {x, 100});
    return c;
  };
  const auto breakline_at = [](double x) {
    LandConstraints c = nine_nodes();
    c.breakline_index.insert_segment({x, -100}, {x, 100});
    return c;
  };
  LandConstraints paved = nine_nodes();
  add_road_area(paved, road_area({{{-1, -1, 0}, {21, -1, 0}}, {{-1, 1, 0}, {21, 1, 0}}}));
  SiteOutput holed;
  holed.holes.push_back({{5, 5}, {25, 5}, {25, 25}, {5, 25}});

  const struct {
    const char* what;
    LandConstraints constraints;
    SiteOutput sites;
    std::size_t kept;
  } cases[] = {
      {"nothing near", nine_nodes(), {}, 9},
      {"a road edge half a cell away", road_edge_at(-5), {}, 6},
      {"a road edge a millimetre farther", road_edge_at(-5.001), {}, 9},
      {"a breakline 0.45 cells away", breakline_at(-4.5), {}, 6},
      {"a breakline a millimetre farther", breakline_at(-4.501), {}, 9},
      {"a road area over the first row", paved, {}, 6},
      {"a hole over four nodes", nine_nodes(), holed, 5},
  };
  for (const auto& c : cases) {
    auto nodes = place_land_nodes(Map{}, flat(), c.constraints, c.sites);
    ASSERT_TRUE(nodes.ok()) << c.what;
    EXPECT_EQ(nodes->size(), c.kept) << c.what;
  }
}

TEST(LandNodes, ReliefIsEasedInAwayFromFeatures) {
  const struct {
    std::optional<double> distance;
    double weight;
  } cases[] = {{0, 0}, {20, 0}, {80, 0.5}, {140, 1}, {std::nullopt, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(relief_weight(c.distance), c.weight) << c.distance.value_or(-1);
  }

  // A level road at z = 0: the ground grid stands 5 cm below it everywhere.
  const Map map = built_roads({{"main", {0, 0, 0}, {100, 0, 0}}});
  const double ground = -0.05;
  for (const Point3& p : place(map, flat(150), {})) EXPECT_NEAR(p.z, ground, 1e-12) << p.x << "," << p.y;

  GroundSettings rolling = flat(150);
  rolling.relief = 6;
  rolling.seed = 7;
  std::size_t near = 0, far = 0;
  for (const Point3& p : place(map, rolling, {})) {
    const double edge = std::fabs(p.y) - 3.5;
    if (p.x >= 0 && p.x <= 100 && edge <= 20) {
      EXPECT_NEAR(p.z, ground, 1e-12) << p.x << "," << p.y;
      ++near;
    } else if (std::fabs(p.y) >= 145) {
      EXPECT_NEAR(p.z, relief_noise(7, p.x, p.y, rolling.wavelength) * 6 + ground, 1e-12);
      ++far;
    }
  }
  EXPECT_GT(near, 0u);
  EXPECT_GT(far, 0u);
}

TEST(LandNodes, PadsAreFilledAtTheirPitchInPlaceOfTheLattice) {
  const PadSpec pad{.name = "yard", .outline = {{0, 0, 3}, {40, 0, 3}, {40, 40, 3}, {0, 40, 3}}};
  const std::vector<Point3> nodes = place(Map{}, flat(50), pad_yard(pad, "yard", 5));
  std::size_t inside = 0;
  for (const Point3& p : nodes) {
    if (p.x <= 0 || p.x >= 40 || p.y <= 0 || p.y >= 40) continue;
    ++inside;
    // Lattice nodes lie on multiples of 10; the fill's lie 2.5 m off a multiple of 5.
    EXPECT_EQ(std::fmod(p.x, 5), 2.5) << p.x;
    EXPECT_EQ(std::fmod(p.y, 5), 2.5) << p.y;
    EXPECT_EQ(p.z, 3);
  }
  EXPECT_EQ(inside, 64u);
}

TEST(LandNodes, FillAreasKeepClearOfTheirOutline) {
  // A floor 20 m wide and 19.6 m deep at a 5 m pitch: rows at 2.5, 7.5, 12.5 and 17.5, the last
  // 2.1 m from the outline and so dropped (a node needs more than 2.25 m).
  const SiteFillArea floor{{{0, 0}, {20, 0}, {20, 19.6}, {0, 19.6}}, {}, -12};
  std::vector<Point3> nodes;
  append_fill_nodes(floor, fill_pitch(GroundSettings{}), LandConstraints{}, nodes);
  std::vector<Point3> expected;
  for (const double y : {2.5, 7.5, 12.5}) {
    for (const double x : {2.5, 7.5, 12.5, 17.5}) expected.push_back({x, y, -12});
  }
  EXPECT_EQ(nodes, expected);

  GroundSettings coarse;
  coarse.cell = 30;
  EXPECT_EQ(fill_pitch(coarse), 15);
  coarse.spacing = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(fill_pitch(coarse), 15);

  // Heights: the level, a one-point profile, or the nearest profile segment (the first of two
  // equally near).
  SiteFillArea ramp = floor;
  EXPECT_EQ(fill_height(ramp, {5, 5}), -12);
  ramp.profile = {{0, 0, 4}};
  EXPECT_EQ(fill_height(ramp, {5, 5}), 4);
  ramp.profile = {{0, 10, 0}, {10, 10, 10}, {10, 0, 30}};
  EXPECT_EQ(fill_height(ramp, {5, 12}), 5);
  EXPECT_EQ(fill_height(ramp, {12, 5}), 20);
  EXPECT_EQ(fill_height(ramp, {15, 15}), 10);
}

TEST(LandNodes, FillNodesOfALongBedTakeTheHeightOfTheNearestProfileSegment) {
  // A winding bed 3 km long, its profile a point every 10 m falling in steps: on the outside of
  // every bend nodes lie nearest a point two segments share. Every node as fill_height gives it.
  SiteFillArea bed;
  std::vector<PlanPoint> right;
  for (double x = 0; x <= 3000; x += 10) {
    const double y = 60 * std::sin(x / 250);
    bed.profile.push_back({x, y, -std::floor(x / 20)});
    bed.outline.push_back({x, y + 8});
    right.push_back({x, y - 8});
  }
  bed.outline.insert(bed.outline.end(), right.rbegin(), right.rend());
  std::vector<Point3> nodes;
  append_fill_nodes(bed, 2.5, LandConstraints{}, nodes);
  ASSERT_GT(nodes.size(), 5000u);
  for (const Point3& p : nodes) {
    ASSERT_EQ(p.z, fill_height(bed, {p.x, p.y})) << p.x << "," << p.y;
  }
}

TEST(LandNodes, TunnelsRaiseTheLandAboveThem) {
  MapDescription description = fx::empty_description();
  const RoadId main = fx::add_road(
      description, fx::named_road(Curve{Line3{{0, 0, 10}, {200, 0, 10}}}, fx::two_way(), "main"));
  ASSERT_TRUE(add_structure(description, fx::tunnel_under({{main, 50, 150}}, fx::tunnel_params(7, 0.5))).ok());
  const Map map = fx::build_ok(description);
  std::size_t over = 0;
  for (const Point3& p : place(map, GroundSettings{}, {})) {
    if (p.x < 60 || p.x > 140 || std::fabs(p.y) > 15) continue;
    EXPECT_GE(p.z, 18.5) << p.x << "," << p.y;
    ++over;
  }
  EXPECT_GT(over, 0u);
}

TEST(LandNodes, TooManyNodesAreRefusedBeforeAnyIsMade) {
  const std::string tail = " nodes, more than the limit of 16777216; use a larger cell or a smaller margin";
  LandConstraints box;
  box.extent.add(0, 0);
  box.extent.add(100, 100);
  EXPECT_EQ(refusal(box, flat(0, 0.01)), "land: the land would need 100020001" + tail);

  LandConstraints far = box;
  far.extent.add(1e300, 0);
  // Each axis counts at most 2^64 cells.
  EXPECT_EQ(refusal(far, flat(0, 1)), "land: the land would need 1863121151444664700000" + tail);

  // Fill areas count against the same limit: 4096 × 4096 places at a 5 m pitch and the 121
  // lattice nodes.
  SiteOutput sites;
  sites.fill_areas.push_back({{{0, 0}, {20480, 0}, {20480, 20480}, {0, 20480}}, {}, 0});
  EXPECT_EQ(refusal(box, flat(), sites), "land: the land would need 16777337" + tail);
}
