// Painted lines: the dash layout, the lines of each marking, their colours, heights and
// numbers; stop lines and crosswalks; and the paint of the README's small town.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "carla/lane_markings.hpp"
#include "carla/lane_surfaces.hpp"
#include "carla/object_markings.hpp"
#include "carla/road_frames.hpp"
#include "carla/section_rows.hpp"
#include "carla_maps.hpp"
#include "core/mesh/materials.hpp"
#include "mesh_geometry.hpp"
#include "opendrive/placement.hpp"

namespace korvane::carla {
namespace {

using core::BoundaryMarking;
using core::LaneType;
using core::LineColor;
using core::LineStyle;
using core::Mesh;
using core::Side;
using test::add_straight;
using test::LaneDraft;
using test::road_of;
using test::sampled_map;

using Intervals = std::vector<std::pair<double, double>>;

// The wanted intervals follow one pattern, with a period of dash plus gap: whole periods are
// centred on the line and a dash sits in the middle of its period. For 30 m, three periods of 9
// leave 3, so the first dash starts at 1.5 + 3 = 4.5. For 17 m, one period leaves 8, the first
// dash starts at 4 + 3 = 7, and the next, 16 to 19, is cut off at the line's end, 17.
TEST(CarlaLaneMarkings, DashLayouts) {
  struct Case {
    double total, dash, gap;
    Intervals want;
  };
  // At 2 m the line is shorter than one dash and is covered whole. At 9 m it holds exactly one
  // period, so the dash has half the gap, 3 m, on either side.
  const std::vector<Case> cases{
      {30, 3, 6, {{4.5, 7.5}, {13.5, 16.5}, {22.5, 25.5}}},
      {17, 3, 6, {{7, 10}, {16, 17}}},
      {2, 3, 6, {{0, 2}}},
      {9, 3, 6, {{3, 6}}},
      {30, 0, 6, {}},   // no dash length: no dash
      {30, 3, -3, {}},  // no period
      {0, 3, 6, {}},    // no line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    const Intervals got = dash_layout(c.total, c.dash, c.gap);
    // A wrong count has to stop the test here, because the loop below indexes both lists with the
    // same k.
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].first, c.want[k].first, 1e-12);
      EXPECT_NEAR(got[k].second, c.want[k].second, 1e-12);
    }
  }
}

TEST(CarlaLaneMarkings, SampleLineFrame) {
  // The second and third points share a position but not a direction, which makes a corner:
  // stations are summed distances, so both stand at 2 and the segment between them has no length.
  // The last two points face opposite ways, so their directions cancel at the middle, station 3.
  const MarkingLine line = marking_line({{{0, 0, 0}, {0, 1, 0}},
                                         {{2, 0, 0}, {0, 1, 0}},
                                         {{2, 0, 0}, {1, 0, 0}},
                                         {{4, 0, 0}, {-1, 0, 0}}});
  EXPECT_EQ(line.stations, (std::vector<double>{0, 2, 2, 4}));
  struct Case {
    double s;
    LinePoint want;
  };
  // At station 2 the wanted direction is (1, 0, 0), that of the later of the two points standing
  // there. Stations before 0 or past 4 are held to the end points, not extrapolated.
  const std::vector<Case> cases{
      {-1, {{0, 0, 0}, {0, 1, 0}}},  // before the first station: the first point
      {1, {{1, 0, 0}, {0, 1, 0}}},
      {2, {{2, 0, 0}, {1, 0, 0}}},   // on the segment of no length: its first point
      {5, {{4, 0, 0}, {-1, 0, 0}}},  // past the last: the last point
      {4, {{4, 0, 0}, {-1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    const LinePoint got = sample_line_frame(line, c.s);
    EXPECT_EQ(got.position, c.want.position);
    EXPECT_EQ(got.direction, c.want.direction);
  }
  // A direction of no length keeps the stored one; a mixed one is made unit again.
  EXPECT_EQ(sample_line_frame(line, 3).direction, (core::Point3{1, 0, 0}));
  // Halfway between the directions (0, 1, 0) and (1, 0, 0) the plain blend is (0.5, 0.5, 0), whose
  // length is about 0.707. Made unit again, each component becomes the square root of 0.5.
  const MarkingLine turning = marking_line({{{0, 0, 0}, {0, 1, 0}}, {{2, 0, 0}, {1, 0, 0}}});
  const core::Point3 d = sample_line_frame(turning, 1).direction;
  EXPECT_NEAR(d.x, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(d.y, std::sqrt(0.5), 1e-15);
}

// The lines of a marking mesh on a road along +x, by (slot, y of the line's centre to 1 mm):
// the x intervals the line covers, touching triangles joined, and the heights met.
struct PaintedLine {
  Intervals covers;
  // The largest y extent of any one triangle of the line, which is the full width because each
  // triangle of a strip reaches from one edge to the other.
  double width = 0;
  // The limits start reversed, so the first vertex met replaces both. Equal values at the end mean
  // the line is flat.
  double z_min = 1e9, z_max = -1e9;
};

// Turns a triangle mesh back into lines in two passes: the first sorts triangles by slot and
// centre and gathers their x extents, the second joins the extents. It relies on the road running
// along +x, where both triangles of a strip piece have the same y extent and so the same key.
std::map<std::pair<std::uint32_t, long>, PaintedLine> painted(const Mesh& mesh) {
  std::map<std::pair<std::uint32_t, long>, Intervals> pieces;
  std::map<std::pair<std::uint32_t, long>, PaintedLine> out;
  for (std::size_t k = 0; k < mesh.triangles.size(); ++k) {
    const core::Triangle& t = mesh.triangles[k];
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto v : t) {
      x0 = std::min(x0, mesh.positions[v].x);
      x1 = std::max(x1, mesh.positions[v].x);
      y0 = std::min(y0, mesh.positions[v].y);
      y1 = std::max(y1, mesh.positions[v].y);
    }
    // Rounding to whole millimetres lets a centre that is off by a rounding error still find its
    // line: a line centred at y = -3.5 gets the key -3500.
    const std::pair<std::uint32_t, long> key{mesh.triangle_slot[k],
                                              std::lround((y0 + y1) / 2 * 1000)};
    pieces[key].push_back({x0, x1});
    PaintedLine& line = out[key];
    line.width = std::max(line.width, y1 - y0);
    for (const auto v : t) {
      line.z_min = std::min(line.z_min, mesh.positions[v].z);
      line.z_max = std::max(line.z_max, mesh.positions[v].z);
    }
  }
  for (auto& [key, list] : pieces) {
    // The joining below compares a piece with the last joined interval and no other, so the pieces
    // must come in order of their start.
    std::sort(list.begin(), list.end());
    Intervals& joined = out[key].covers;
    for (const auto& piece : list) {
      // The small tolerance joins pieces that meet at a row even if their shared x differs by
      // rounding, while the 6 m gaps between dashes stay open.
      if (!joined.empty() && piece.first <= joined.back().second + 1e-9) {
        // The larger end is kept because the two triangles of one quad give the same extent twice,
        // and a piece lying inside the joined one must not shorten it.
        joined.back().second = std::max(joined.back().second, piece.second);
      } else {
        joined.push_back(piece);
      }
    }
  }
  return out;
}

// Runs the chain from road to paint for the road's first section: frames, lanes, rows, then the
// markings. The counter belongs to the caller, so a test can ask afterwards which number comes
// next.
Mesh section_marking(const core::Map& map, const core::RoadId& road, core::SurfaceOptions options,
                     core::MeshNumbers& numbers) {
  // No densify step is passed here, unlike in for_each_section, which takes it from densify_step.
  const auto frames = road_frames(map, *map.roads.get(road), std::nullopt);
  const auto section = section_lanes(map, road, 0, options);
  // A function that returns a value cannot use the ASSERT macros, which return without one, so the
  // checks here are EXPECT.
  EXPECT_TRUE(frames && section);
  const auto rows = section_rows(*frames, *section);
  std::vector<Mesh> meshes;
  build_section_markings(*section, rows, "Town", numbers, meshes);
  EXPECT_EQ(meshes.size(), 1u);
  return meshes.front();
}

// Replaces both markings of the lane at once. Leaving out the right one resets it to the default
// marking, so a lane's two sides must be given in the same call.
void mark(core::Map& map, const core::RoadId& road, std::uint64_t index, BoundaryMarking left,
          BoundaryMarking right = {}) {
  core::Lane& lane = core::fixtures::lane_of(map, road, index);
  lane.left_marking = left;
  lane.right_marking = right;
}

// Lanes of 3.5 m put the boundaries at y = 0, -3.5, -7 and -10.5. At the two inner ones the
// neighbours disagree: the inner lane has a solid right marking, the outer lane a broken left one.
// The broken one is expected, so there the left marking of the lane further right decides, and the
// right marking counts at the road's outer edge.
TEST(CarlaLaneMarkings, LinesColoursAndSlotsByBoundary) {
  // Builds a new map on each call, so the two blocks below share nothing but the layout.
  const auto three_lanes = [] {
    core::Map map = sampled_map(1);
    const core::RoadId road =
        add_straight(map, "r", 30, {{Side::Right}, {Side::Right}, {Side::Right}});
    const BoundaryMarking solid{LineStyle::Solid, LineColor::White};
    mark(map, road, 0, solid, solid);
    mark(map, road, 1, {LineStyle::Broken, LineColor::Yellow}, solid);
    mark(map, road, 2, {LineStyle::Broken, LineColor::White}, solid);
    return std::pair{std::move(map), road};
  };
  const Intervals dashes{{4.5, 7.5}, {13.5, 16.5}, {22.5, 25.5}};
  {
    auto [map, road] = three_lanes();
    core::MeshNumbers numbers;
    const Mesh mesh = section_marking(map, road, {}, numbers);
    EXPECT_EQ(mesh.name, "Town_Road_Marking_0");
    // A triangle's slot is a position in this list, not a material number: in the keys below, 0
    // stands for material 1, the white lines, and 1 for material 2, the yellow one.
    EXPECT_EQ(mesh.slots, (std::vector<std::uint32_t>{1, 2}));
    const auto lines = painted(mesh);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.at({0, 0}).covers, (Intervals{{0, 30}}));        // solid
    EXPECT_EQ(lines.at({1, -3500}).covers, dashes);                  // broken yellow
    EXPECT_EQ(lines.at({0, -7000}).covers, dashes);                  // broken white
    EXPECT_EQ(lines.at({0, -10500}).covers, (Intervals{{0, 30}}));   // the last lane's right
    // The width 0.15 and the height 0.01 are the default marking_width and marking_lift, as the
    // options passed are empty and the lanes lie flat at height 0.
    for (const auto& [key, line] : lines) {
      EXPECT_NEAR(line.width, 0.15, 1e-12);
      EXPECT_NEAR(line.z_min, 0.01, 1e-15);
      EXPECT_NEAR(line.z_max, 0.01, 1e-15);
    }
  }
  {
    auto [map, road] = three_lanes();
    core::SurfaceOptions options;
    options.dash_length = 0;  // broken lines vanish, solid ones stay
    core::MeshNumbers numbers;
    const auto lines = painted(section_marking(map, road, options, numbers));
    // Of the four lines above, the two broken ones are gone, and the solid markings they overrode
    // on the inner boundaries do not come back in their place.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines.contains({0, 0}) && lines.contains({0, -10500}));
  }
}

// The paint takes the higher of the two lane edges, but not less than the frame's own height 0,
// and adds the lift of 0.01. With edges at 0.02 and 0.05 that is 0.05 + 0.01 = 0.06; with both
// below 0 it is 0 + 0.01.
TEST(CarlaLaneMarkings, DoubleLinesAboveTheHigherEdge) {
  struct Case {
    const char* name;
    double left_lane_inner, right_lane_inner;  // heights of the two edges at the boundary
    double z;
  };
  const std::vector<Case> cases{
      {"the right lane's edge is higher", 0.02, 0.05, 0.06},
      {"the left lane's edge is higher", 0.04, 0.01, 0.05},
      {"both below the frame: on the frame", -0.1, -0.2, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = sampled_map(1);
    const core::RoadId road = add_straight(map, "r", 30, {{Side::Left, 3.5}, {Side::Right, 3.0}});
    // The boundary shared by the two lanes is the left side of lane 1, the right-hand lane, so
    // marking that one side is enough.
    mark(map, road, 1, {LineStyle::SolidBroken, LineColor::White});
    core::fixtures::lane_of(map, road, 0).height = {{{0, c.left_lane_inner, 0}}};
    core::fixtures::lane_of(map, road, 1).height = {{{0, c.right_lane_inner, 0}}};
    core::MeshNumbers numbers;
    const auto lines = painted(section_marking(map, road, {}, numbers));
    ASSERT_EQ(lines.size(), 2u);
    // The two lines are centred 0.15 m either side of the boundary. Being 0.15 m wide, the solid
    // one covers 0.075 to 0.225 and the broken one -0.225 to -0.075, which leaves a gap of one
    // line width between them.
    const PaintedLine& solid = lines.at({0, 150});
    const PaintedLine& broken = lines.at({0, -150});
    EXPECT_EQ(solid.covers, (Intervals{{0, 30}}));
    EXPECT_EQ(broken.covers, (Intervals{{4.5, 7.5}, {13.5, 16.5}, {22.5, 25.5}}));
    for (const PaintedLine* line : {&solid, &broken}) {
      EXPECT_NEAR(line->width, 0.15, 1e-12);
      EXPECT_NEAR(line->z_min, c.z, 1e-15);
      EXPECT_NEAR(line->z_max, c.z, 1e-15);
    }
  }
}

// Curbstone is a marking style that gives no painted line. The section still yields one mesh,
// without triangles, and that mesh takes number 0, so the next marking number is 1.
TEST(CarlaLaneMarkings, ASectionPaintingNothingStillDrawsItsNumber) {
  core::Map map = sampled_map(1);
  const core::RoadId road = add_straight(map, "r", 10, {{Side::Left}, {Side::Right}});
  mark(map, road, 0, {LineStyle::Curbstone, LineColor::Yellow});
  mark(map, road, 1, {}, {LineStyle::Curbstone, LineColor::White});
  core::MeshNumbers numbers;
  const Mesh mesh = section_marking(map, road, {}, numbers);
  EXPECT_TRUE(mesh.triangles.empty());
  EXPECT_EQ(numbers.next(core::MeshKind::Marking), 1u);
}

// Covers the step that the straight roads above cannot show: a dash must take in the line's own
// points between its ends and not join the ends directly.
TEST(CarlaLaneMarkings, ADashOnACurveBendsWithIt) {
  core::Map map = sampled_map(1);
  const double radius = 50;
  const core::RoadId road = core::fixtures::add_road(map, "r", {0, 0, 0}, {1, 0, 0},
                                                     {{Side::Left}, {Side::Right}});
  // The arc replaces the straight reference line before any frames are made. It is 40 m long with
  // curvature 1/50 from the origin, so its centre lies 50 m to the left, at (0, 50).
  road_of(map, road).reference_line = core::Curve{core::Arc3{{0, 0, 0}, 0, 1 / radius, 40, 0}};
  mark(map, road, 1, {LineStyle::Broken, LineColor::White});
  core::MeshNumbers numbers;
  const Mesh mesh = section_marking(map, road, {}, numbers);
  ASSERT_FALSE(mesh.triangles.empty());
  // Every pair's middle lies on the reference arc (the boundary at offset 0): a dash cut as a
  // straight 3 m chord would stray 2 cm from it; one through the line's points, 2.5 mm.
  const core::Point3 centre{0, radius, 0};
  // Vertices come in pairs, one on each edge of the line, so the middle of a pair is a point of
  // the line's centre. The tolerance of 3 mm lies between the two errors named above.
  for (std::size_t v = 0; v + 1 < mesh.positions.size(); v += 2) {
    const core::Point3 mid = (mesh.positions[v] + mesh.positions[v + 1]) * 0.5;
    EXPECT_NEAR(core::plan_distance(mid, centre), radius, 0.003) << v;
  }
  // Four dashes of 3 m, each through two or three of the line's points besides its ends.
  EXPECT_GE(mesh.positions.size(), 4u * 2u * 4u);
  EXPECT_LE(mesh.positions.size(), 4u * 2u * 5u);
}

// Stop lines and crosswalks on a straight road along +x.
struct ObjectCase {
  const char* name;
  std::vector<LaneDraft> lanes;
  std::vector<core::MapObject> objects;
  std::vector<std::string> names;
  std::vector<std::vector<Intervals>> stripes;  // per mesh, per stripe: x and y intervals
};

// The road runs along +x from the origin, so s is the x and t the y of the line. The road name
// must be the one given to add_straight, or the lane id matches no lane.
core::MapObject stop(const char* name, std::uint64_t lane, double s, double t0, double t1) {
  return {core::ObjectId::named(name), core::StopLineObject{},
          core::LineGeometry{core::Curve{core::Line3{{s, t0, 0}, {s, t1, 0}}}},
          {core::lane_id(core::RoadId::named("r"), lane)}};
}

// The band's two edges run from y = 9 to -9, wider than the roads in the table below, so the
// extent of the stripes must come from the lanes and not from the band.
core::MapObject crossing(const char* name, double s0, double s1) {
  return {core::ObjectId::named(name), core::CrosswalkObject{},
          core::BandGeometry{core::Curve{core::Line3{{s0, 9, 0}, {s0, -9, 0}}},
                             core::Curve{core::Line3{{s1, 9, 0}, {s1, -9, 0}}}},
          {core::lane_id(core::RoadId::named("r"), 0)}};
}

// Each strip's x and y extents (a strip is four vertices).
std::vector<Intervals> strips(const Mesh& mesh) {
  std::vector<Intervals> out;
  // Works on vertex order alone: four vertices in a row are taken as one strip. The height is
  // checked here too, since the extents returned leave z out.
  for (std::size_t v = 0; v + 3 < mesh.positions.size(); v += 4) {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (std::size_t k = v; k < v + 4; ++k) {
      x0 = std::min(x0, mesh.positions[k].x);
      x1 = std::max(x1, mesh.positions[k].x);
      y0 = std::min(y0, mesh.positions[k].y);
      y1 = std::max(y1, mesh.positions[k].y);
      EXPECT_NEAR(mesh.positions[k].z, 0.01, 1e-15);
    }
    out.push_back({{x0, x1}, {y0, y1}});
  }
  return out;
}

// Compares by position, so the order of the strips matters as well: crosswalk stripes are wanted
// from the left side of the road to the right. A failed count ends this helper but not the calling
// test.
void expect_strips(const std::vector<Intervals>& got, const std::vector<Intervals>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(got[k][i].first, want[k][i].first, 1e-9) << k;
      EXPECT_NEAR(got[k][i].second, want[k][i].second, 1e-9) << k;
    }
  }
}

std::vector<Intervals> seven_stripes(double half) {
  std::vector<Intervals> out;
  // Seven stripes of 0.5 m with six gaps of 0.5 m take 6.5 m, and what is left is shared between
  // both sides. For a half width of 3.5 the margin is 0.25 and for 3.3 it is 0.05, so the first
  // stripe starts at 3.25 in both cases.
  const double first = half - (2 * half - 6.5) / 2;
  for (int j = 0; j < 7; ++j) out.push_back({{48, 52}, {first - j - 0.5, first - j}});
  return out;
}

TEST(CarlaObjectMarkings, StopLinesAndCrosswalks) {
  const std::vector<LaneDraft> two_way{{Side::Left, 3.5}, {Side::Right, 3.5}};
  const std::vector<LaneDraft> walks{{Side::Left, 3.5}, {Side::Right, 3.5},
                                     {Side::Left, 2, LaneType::Sidewalk},
                                     {Side::Right, 2, LaneType::Sidewalk}};
  std::vector<Intervals> six;
  for (int j = 0; j < 6; ++j) {
    // Six stripes and five gaps take 5.5 m of the 6.4 m, leaving 0.45 m on either side, so the
    // first stripe runs from 2.75 down to 2.25. A seventh would need 6.5 m.
    const double first = 3.2 - (6.4 - 5.5) / 2;
    six.push_back({{48, 52}, {first - j - 0.5, first - j}});
  }
  // A stop line is 0.45 m deep and lies on the side that traffic comes from: 49.55 to 50 in a
  // forward lane, 50 to 50.45 in a backward one. At station 0.2 it would begin at -0.25 and is cut
  // at 0. Where an object should give no mesh, a stop line follows it, and the number in that
  // line's name tells whether the earlier object used one up: 1 after the 0.3 m crosswalk, 0 after
  // the sidewalks.
  const std::vector<ObjectCase> cases{
      {"a stop line across a forward lane", two_way, {stop("s", 1, 50, 0, -3.5)},
       {"Town_Road_Marking_0"}, {{{{49.55, 50}, {-3.5, 0}}}}},
      {"across a backward lane: on the other side", two_way, {stop("s", 0, 50, 3.5, 0)},
       {"Town_Road_Marking_0"}, {{{{50, 50.45}, {0, 3.5}}}}},
      {"near the road's start: clamped to it", two_way, {stop("s", 1, 0.2, -3.5, 0)},
       {"Town_Road_Marking_0"}, {{{{0, 0.2}, {-3.5, 0}}}}},
      {"a crosswalk over 7 m: seven stripes", two_way, {crossing("c", 48, 52)},
       {"Town_Road_Marking_0"}, {seven_stripes(3.5)}},
      {"outer sidewalks are not striped", walks, {crossing("c", 52, 48)},
       {"Town_Road_Marking_0"}, {seven_stripes(3.5)}},
      {"6.6 m: seven stripes", {{Side::Left, 3.3}, {Side::Right, 3.3}},
       {crossing("c", 48, 52)}, {"Town_Road_Marking_0"}, {seven_stripes(3.3)}},
      {"6.4 m: six stripes", {{Side::Left, 3.2}, {Side::Right, 3.2}}, {crossing("c", 48, 52)},
       {"Town_Road_Marking_0"}, {six}},
      {"sidewalks only: no mesh and no number",
       {{Side::Left, 2, LaneType::Sidewalk}, {Side::Right, 2, LaneType::Sidewalk}},
       {crossing("c", 48, 52), stop("s", 1, 50, 0, -2)},
       {"Town_Road_Marking_0"}, {{{{49.55, 50}, {-2, 0}}}}},
      {"0.3 m: no stripe and no mesh, but its number drawn", {{Side::Right, 0.3}},
       {crossing("c", 48, 52), stop("s", 0, 50, 0, -0.3)},
       {"Town_Road_Marking_1"}, {{{{49.55, 50}, {-0.3, 0}}}}},
      {"an object off every lane draws nothing", two_way,
       {core::MapObject{core::ObjectId::named("x"), core::StopLineObject{},
                        core::LineGeometry{core::Curve{core::Line3{{5, 0, 0}, {5, -1, 0}}}},
                        {core::LaneId("lane/elsewhere/0")}},
        core::MapObject{core::ObjectId::named("p"), core::StopLineObject{},
                        core::PointGeometry{{5, 0, 0}}, {core::lane_id(core::RoadId::named("r"), 1)}},
        stop("s", 1, 50, 0, -3.5)},
       {"Town_Road_Marking_0"}, {{{{49.55, 50}, {-3.5, 0}}}}},
  };
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = sampled_map(2);
    const core::RoadId road = add_straight(map, "r", 100, c.lanes);
    // Traffic on the left side runs backward.
    core::Lane& first = core::fixtures::lane_of(map, road, 0);
    // The stop line across lane 0 is expected past its station because of this direction. In the
    // 0.3 m case lane 0 is a right lane and is left as it was made.
    if (first.side == Side::Left) first.direction = core::Direction::Backward;
    for (const core::MapObject& object : c.objects) map.objects.insert(object.id, object);
    core::MeshNumbers numbers;
    std::vector<Mesh> meshes;
    build_object_markings(map, "Town", {}, numbers, meshes);
    ASSERT_EQ(meshes.size(), c.names.size());
    for (std::size_t k = 0; k < meshes.size(); ++k) {
      EXPECT_EQ(meshes[k].name, c.names[k]);
      EXPECT_EQ(meshes[k].slots, (std::vector<std::uint32_t>{core::kMaterialMarkingWhite}));
      // A stripe is a plain quad of two triangles, even where it is 4 m long.
      EXPECT_EQ(meshes[k].triangles.size(), 2 * c.stripes[k].size());
      expect_strips(strips(meshes[k]), c.stripes[k]);
    }
  }
}

// On a boundary between two lanes standing at one height, the paint at a row floats exactly
// marking_lift above the lanes' surface at that row.
void expect_paint_above_surface(const core::Map& map) {
  const core::SurfaceOptions options;
  std::size_t checked = 0;
  // The surfaces are built first and the markings last, since the code below takes the last mesh
  // as the paint and those before it as the surface.
  test::for_each_section(map, [&](const core::Road& road, const SectionLanes& section,
                                  std::span<const SectionRow> rows) {
    std::vector<Mesh> meshes;
    core::MeshNumbers numbers;
    build_lane_surfaces(section, rows, "T", numbers, meshes);
    build_section_markings(section, rows, "T", numbers, meshes);
    const Mesh& paint = meshes.back();
    for (const core::Triangle& t : paint.triangles) {
      // An almost vertical normal also shows that the triangles are wound to face up and not down.
      EXPECT_GT(test::unit_normal(paint, t).z, 0.999) << paint.name;
    }
    for (const core::Point3& p : paint.positions) {
      std::optional<std::size_t> row;
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const core::Frame& f = rows[r].frame->frame;
        // A vertex belongs to a row when it lies in the plane through the row's origin across the
        // road, that is, when it has no offset along the tangent.
        if (std::fabs(core::dot(p - f.origin, f.tangent)) < 1e-9) row = r;
      }
      if (!row) continue;  // a dash's end between rows
      const core::Frame& f = rows[*row].frame->frame;
      const double t = core::dot(p - f.origin, f.left);
      const double s = rows[*row].frame->station;
      const std::vector<double>& offsets = rows[*row].offsets;
      // The boundary the vertex was painted on, and whether its two lanes meet level there.
      std::size_t e = 0;
      for (std::size_t b = 1; b < offsets.size(); ++b) {
        if (std::fabs(offsets[b] - t) < std::fabs(offsets[e] - t)) e = b;
      }
      // The first and last boundaries have a lane on one side alone, so there is no pair of edges
      // to compare.
      if (e == 0 || e + 1 == offsets.size()) continue;
      // Where the two edges differ, the paint follows the higher one, and the height above the
      // lower lane would be more than the lift. Such steps are left out;
      // DoubleLinesAboveTheHigherEdge covers them.
      if (edge_height(section, e - 1, e, s) != edge_height(section, e, e, s)) continue;
      // The surface strips at that row: the one spanning t gives the surface's height.
      std::optional<double> surface;
      for (std::size_t m = 0; m + 1 < meshes.size(); ++m) {
        const Mesh& mesh = meshes[m];
        if (mesh.kind == core::MeshKind::Curb) continue;
        for (std::size_t v = 0; v + 1 < mesh.positions.size(); v += 2) {
          const core::Point3& a = mesh.positions[v];
          const core::Point3& b = mesh.positions[v + 1];
          if (std::fabs(core::dot(a - f.origin, f.tangent)) > 1e-9) continue;
          const double ta = core::dot(a - f.origin, f.left);
          const double tb = core::dot(b - f.origin, f.left);
          // The pair is read as left vertex a, then right vertex b, so t falls from ta to tb and
          // the strip is skipped unless t lies between them.
          if (t > ta || t < tb) continue;
          // The share of the way from a to b: with ta = 3.5, tb = 0 and t = 0.875 it is 0.75, so
          // the height is a's plus three quarters of the rise to b.
          const double w = (ta - t) / (ta - tb);
          surface = core::dot(a - f.origin, f.up) + w * core::dot(b - a, f.up);
        }
      }
      ASSERT_TRUE(surface) << road.id.str() << " " << t;
      EXPECT_NEAR(core::dot(p - f.origin, f.up), *surface + options.marking_lift, 1e-9);
      ++checked;
    }
  });
  // The checks above can be skipped for each vertex in turn, so a map that offers no level
  // boundary would pass without this count.
  EXPECT_GT(checked, 0u);
}

TEST(CarlaObjectMarkings, TheSmallTownsPaint) {
  const core::Map& town = test::small_town();
  expect_paint_above_surface(town);
  // Every crosswalk stripe lies inside its road's carriageway.
  std::vector<Mesh> meshes;
  core::MeshNumbers numbers;
  build_object_markings(town, "Town", {}, numbers, meshes);
  // Walks the meshes in step with the town's objects: a stop line or crosswalk takes the next
  // mesh, and other kinds take none. This holds as long as build_object_markings follows the same
  // order and gives one mesh for each.
  std::size_t next = 0;
  std::size_t crosswalks = 0;
  for (const core::MapObject& object : town.objects) {
    const bool stop_line = std::holds_alternative<core::StopLineObject>(object.kind);
    const bool crosswalk = std::holds_alternative<core::CrosswalkObject>(object.kind);
    if (!stop_line && !crosswalk) continue;
    ASSERT_LT(next, meshes.size());
    const Mesh& mesh = meshes[next++];
    for (const core::Triangle& t : mesh.triangles) {
      EXPECT_GT(test::unit_normal(mesh, t).z, 0.999) << mesh.name;
    }
    if (!crosswalk) continue;
    ++crosswalks;
    // The first lane named by the crosswalk is enough to find the road whose carriageway bounds
    // the stripes.
    const core::Lane& lane = *town.lanes.get(object.lanes.front());
    const core::Road& road = *town.roads.get(lane.road);
    EXPECT_EQ(mesh.triangles.size(), 14u) << mesh.name;  // seven stripes over 7 m
    for (const core::Point3& p : mesh.positions) {
      const auto at = opendrive::project_onto_road(town, road, p);
      ASSERT_TRUE(at);
      std::size_t k = 0;
      for (std::size_t i = 0; i < road.sections.size(); ++i) {
        // Keeps the last section that starts at or before the vertex, which needs the sections in
        // order of station. The tolerance puts a vertex right on a section's start into that
        // section.
        if (road.sections[i].station <= at->s + 1e-9) k = i;
      }
      const auto extent = carriageway_extent(*section_lanes(town, road.id, k, {}), at->s);
      ASSERT_TRUE(extent);
      // The extent is given as left edge, then right edge, and t grows to the left, so the first
      // is the upper limit.
      EXPECT_LE(at->t, extent->first + 1e-9);
      EXPECT_GE(at->t, extent->second - 1e-9);
    }
  }
  EXPECT_EQ(crosswalks, 4u);
  // No mesh may be left over, which would mean that some other object had been painted too.
  EXPECT_EQ(next, meshes.size());
}

}  // namespace
}  // namespace korvane::carla
