// The lanes' own meshes: gutter strips, surfaces split by pavement, kerb faces, their names,
// and their geometry on the README's small town and on a banked road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "carla/lane_surfaces.hpp"
#include "carla/road_frames.hpp"
#include "carla/section_rows.hpp"
#include "carla_maps.hpp"
#include "core/mesh/materials.hpp"
#include "mesh_geometry.hpp"

namespace korvane::carla {
namespace {

using core::LaneType;
using core::Mesh;
using core::MeshKind;
using core::Side;
using test::add_straight;
using test::LaneDraft;
using test::road_of;
using test::sampled_map;

// The meshes of every section of every road, as the surface build walks them.
std::vector<Mesh> lane_meshes(const core::Map& map, const std::string& name = "Town",
                              core::SurfaceOptions options = {}) {
  std::vector<Mesh> meshes;
  // Shared by all roads and sections, so the numbers in the names run on through the whole map
  // instead of restarting.
  core::MeshNumbers numbers;
  for (const core::Road& road : map.roads) {
    const auto frames = road_frames(map, road, densify_step(map, options));
    if (!frames) continue;
    for (std::size_t k = 0; k < road.sections.size(); ++k) {
      const auto section = section_lanes(map, road.id, k, options);
      if (!section) continue;
      const auto rows = section_rows(*frames, *section);
      // A strip needs two rows to have any triangles. EmptyMeshesKeepTheirNumbers calls
      // build_lane_surfaces directly to get past this check.
      if (rows.size() < 2) continue;
      build_lane_surfaces(*section, rows, name, numbers, meshes);
    }
  }
  return meshes;
}

// What a mesh made of one strip says of itself, the road running along +x: its name, kind and
// material, its y (offset) and z ranges, and its first and last x.
struct Summary {
  std::string name;
  MeshKind kind;
  std::uint32_t material;
  // On a straight road along +x, the offset to the left is simply y, so left values are the larger
  // ones.
  double y_left, y_right;  // offsets of its left and right polylines at the first row
  double z_left, z_right;
  double x_first, x_last;
  std::size_t triangles;
};

Summary summary(const Mesh& mesh) {
  // The zeros stand when the mesh has fewer than two vertices, so an empty mesh can still be
  // summarized. A mesh without a slot makes at() throw.
  Summary s{mesh.name, mesh.kind, mesh.slots.at(0), 0, 0, 0, 0, 0, 0, mesh.triangles.size()};
  if (mesh.positions.size() >= 2) {
    // Relies on the vertex order of a strip: a left and a right vertex for each row, with rows in
    // order along the road. So the first two vertices are the first row, and the last one lies on
    // the last row.
    s.y_left = mesh.positions[0].y;
    s.y_right = mesh.positions[1].y;
    s.z_left = mesh.positions[0].z;
    s.z_right = mesh.positions[1].z;
    s.x_first = mesh.positions.front().x;
    s.x_last = mesh.positions.back().x;
  }
  return s;
}

std::vector<Summary> summaries(const std::vector<Mesh>& meshes) {
  std::vector<Summary> out;
  for (const Mesh& mesh : meshes) out.push_back(summary(mesh));
  return out;
}

void set_heights(core::Map& map, const core::RoadId& road, std::uint64_t index, double inner,
                 double outer) {
  // Replaces the whole profile with one knot at station 0, so the height is the same all along the
  // lane. The index is the lane's place in the list given to add_straight, not its ordinal.
  core::fixtures::lane_of(map, road, index).height =
      core::LaneHeight{{core::HeightKnot{0, inner, outer}}};
}

struct Expected {
  const char* name;
  MeshKind kind;
  std::uint32_t material;
  double y_left, y_right, z_left, z_right;
};

// Compares by position, so the order in which meshes are made is part of what is tested. A wrong
// count ends only this function, and the caller goes on with its next case.
void expect_meshes(const std::vector<Mesh>& meshes, const std::vector<Expected>& want) {
  const std::vector<Summary> got = summaries(meshes);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(want[k].name);
    EXPECT_EQ(got[k].name, want[k].name);
    EXPECT_EQ(got[k].kind, want[k].kind);
    EXPECT_EQ(got[k].material, want[k].material);
    // The tolerance has to stay well below 1e-10, since one case expects heights that differ by
    // just that much.
    EXPECT_NEAR(got[k].y_left, want[k].y_left, 1e-12);
    EXPECT_NEAR(got[k].y_right, want[k].y_right, 1e-12);
    EXPECT_NEAR(got[k].z_left, want[k].z_left, 1e-12);
    EXPECT_NEAR(got[k].z_right, want[k].z_right, 1e-12);
    EXPECT_GT(got[k].triangles, 0u);
  }
}

constexpr auto kRoad = MeshKind::Road;
constexpr auto kGutter = MeshKind::Gutter;
constexpr auto kCurb = MeshKind::Curb;
constexpr auto kWalk = MeshKind::Sidewalk;

TEST(CarlaLaneSurfaces, GuttersKerbsAndSurfacesByLaneAndHeight) {
  struct Case {
    const char* name;
    std::vector<LaneDraft> lanes;  // left ordinals count outwards in the order given
    // A plain function pointer, so the lambdas given here cannot capture anything. It runs after
    // the road is added and before the meshes are built.
    void (*heights)(core::Map&, const core::RoadId&);
    std::vector<Expected> want;
  };
  // Leaves the heights that add_straight gave; the expected values show sidewalks at 0.15 and the
  // other lanes at 0.
  const auto none = [](core::Map&, const core::RoadId&) {};
  const std::vector<Case> cases{
      {"a sidewalk on the left: a 0.3 m gutter, a kerb face 0.15 m high, the names in order",
       {{Side::Left, 3.5}, {Side::Left, 2, LaneType::Sidewalk}, {Side::Right, 3.5}},
       none,
       {{"Town_Road_Sidewalk_0", kWalk, 3, 5.5, 3.5, 0.15, 0.15},
        {"Town_Road_Curb_0", kCurb, 4, 3.5, 3.5, 0.15, 0.0},
        {"Town_Road_Gutter_0", kGutter, 0, 3.5, 3.2, 0, 0},
        {"Town_Road_Road_0", kRoad, 0, 3.2, 0, 0, 0},
        {"Town_Road_Road_1", kRoad, 0, 0, -3.5, 0, 0}}},
      {"between two sidewalks: gutters of 0.15 m",
       {{Side::Left, 2, LaneType::Sidewalk}, {Side::Right, 3.5}, {Side::Right, 2, LaneType::Sidewalk}},
       none,
       {{"Town_Road_Sidewalk_0", kWalk, 3, 2, 0, 0.15, 0.15},
        {"Town_Road_Curb_0", kCurb, 4, 0, 0, 0.15, 0},
        {"Town_Road_Gutter_0", kGutter, 0, 0, -0.15, 0, 0},
        {"Town_Road_Gutter_1", kGutter, 0, -3.35, -3.5, 0, 0},
        {"Town_Road_Road_0", kRoad, 0, -0.15, -3.35, 0, 0},
        {"Town_Road_Sidewalk_1", kWalk, 3, -3.5, -5.5, 0.15, 0.15},
        {"Town_Road_Curb_1", kCurb, 4, -3.5, -3.5, 0, 0.15}}},
      {"a 0.4 m lane beside one raised sidewalk: a 0.2 m gutter",
       {{Side::Left, 2, LaneType::Sidewalk}, {Side::Right, 0.4}},
       none,
       {{"Town_Road_Sidewalk_0", kWalk, 3, 2, 0, 0.15, 0.15},
        {"Town_Road_Curb_0", kCurb, 4, 0, 0, 0.15, 0},
        {"Town_Road_Gutter_0", kGutter, 0, 0, -0.2, 0, 0},
        {"Town_Road_Road_0", kRoad, 0, -0.2, -0.4, 0, 0}}},
      {"a 0.4 m lane between two: 0.1 m a side",
       {{Side::Left, 2, LaneType::Sidewalk}, {Side::Right, 0.4}, {Side::Right, 2, LaneType::Sidewalk}},
       none,
       {{"Town_Road_Sidewalk_0", kWalk, 3, 2, 0, 0.15, 0.15},
        {"Town_Road_Curb_0", kCurb, 4, 0, 0, 0.15, 0},
        {"Town_Road_Gutter_0", kGutter, 0, 0, -0.1, 0, 0},
        {"Town_Road_Gutter_1", kGutter, 0, -0.3, -0.4, 0, 0},
        {"Town_Road_Road_0", kRoad, 0, -0.1, -0.3, 0, 0},
        {"Town_Road_Sidewalk_1", kWalk, 3, -0.4, -2.4, 0.15, 0.15},
        {"Town_Road_Curb_1", kCurb, 4, -0.4, -0.4, 0, 0.15}}},
      {"a none lane between a driving lane and a sidewalk: no gutter, no kerb",
       {{Side::Right, 3.5}, {Side::Right, 1, LaneType::None}, {Side::Right, 2, LaneType::Sidewalk}},
       none,
       {{"Town_Road_Road_0", kRoad, 0, 0, -3.5, 0, 0},
        {"Town_Road_Sidewalk_0", kWalk, 3, -4.5, -6.5, 0.15, 0.15}}},
      {"a driving lane below a raised biking lane: gutters on both, a kerb from the biking lane",
       {{Side::Right, 3.5}, {Side::Right, 1.5, LaneType::Biking}},
       [](core::Map& map, const core::RoadId& road) {
         // The step is set between two lanes that are both paved, so each gets a gutter at its own
         // height: the driving lane from -3.2 to -3.5 at 0, the biking lane from -3.5 to -3.8 at
         // 0.1.
         set_heights(map, road, 0, 0, 0);
         set_heights(map, road, 1, 0.1, 0.1);
       },
       {{"Town_Road_Gutter_0", kGutter, 0, -3.2, -3.5, 0, 0},
        {"Town_Road_Road_0", kRoad, 0, 0, -3.2, 0, 0},
        {"Town_Road_Gutter_1", kGutter, 0, -3.5, -3.8, 0.1, 0.1},
        {"Town_Road_Road_1", kRoad, 0, -3.8, -5.0, 0.1, 0.1},
        {"Town_Road_Curb_0", kCurb, 4, -3.5, -3.5, 0, 0.1}}},
      {"heights 1e-10 apart: neither gutter nor kerb",
       {{Side::Right, 3.5}, {Side::Right, 1.5, LaneType::Biking}},
       [](core::Map& map, const core::RoadId& road) {
         // Such a step counts as level, so neither lane loses width to a gutter. The surfaces
         // still keep their own heights: the second is expected at 1e-10, not at 0.
         set_heights(map, road, 0, 0, 0);
         set_heights(map, road, 1, 1e-10, 1e-10);
       },
       {{"Town_Road_Road_0", kRoad, 0, 0, -3.5, 0, 0},
        {"Town_Road_Road_1", kRoad, 0, -3.5, -5.0, 1e-10, 1e-10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = sampled_map(2);
    const core::RoadId road = add_straight(map, "r", 10, c.lanes);
    c.heights(map, road);
    expect_meshes(lane_meshes(map), c.want);
  }
}

TEST(CarlaLaneSurfaces, SurfacesSplitWhereThePavementChanges) {
  // Builds the same 80 m road each time and moves only the station where asphalt gives way to
  // gravel.
  const auto build = [](double gravel_from) {
    core::Map map = sampled_map(10);
    const core::RoadId road =
        add_straight(map, "r", 80,
                     {{Side::Left, 0.5, LaneType::Border}, {Side::Right, 3.5},
                      {Side::Right, 2, LaneType::Sidewalk}});
    road_of(map, road).pavement.spans = {{0, core::PavedSurface::Asphalt},
                                         {gravel_from, core::UnpavedSurface::Gravel}};
    return lane_meshes(map);
  };
  const std::vector<Summary> got = summaries(build(40));
  std::vector<std::string> names;
  std::vector<std::uint32_t> materials;
  for (const Summary& s : got) {
    names.push_back(s.name);
    materials.push_back(s.material);
  }
  // The border lane is all gutter and has no Road mesh, so the two runs of its surface take the
  // first two gutter numbers. The driving lane's own gutter, beside the sidewalk, is then number
  // 2.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Town_Road_Gutter_0", "Town_Road_Gutter_1",   // the border lane
                       "Town_Road_Gutter_2", "Town_Road_Road_0", "Town_Road_Road_1",
                       "Town_Road_Sidewalk_0", "Town_Road_Curb_0"}));
  // Only the border's gutter and the driving lane's surface change to gravel, slot 20. The driving
  // lane's gutter stays one mesh in slot 0, and the sidewalk and kerb keep 3 and 4 throughout.
  EXPECT_EQ(materials, (std::vector<std::uint32_t>{0, 20, 0, 0, 20, 3, 4}));
  // Asphalt runs to the row at 40 and gravel from it: they share that row.
  for (const std::size_t k : {0, 3}) {
    EXPECT_EQ(got[k].x_first, 0);
    EXPECT_EQ(got[k].x_last, 40);
    EXPECT_EQ(got[k + 1].x_first, 40);
    EXPECT_EQ(got[k + 1].x_last, 80);
  }
  EXPECT_EQ(got[5].x_last, 80);  // one sidewalk mesh over the whole section
  // A change on the last row would leave a run of one row: no mesh for it.
  const std::vector<Summary> last = summaries(build(80));
  // Two fewer than before, because the border and the driving lane now have one run each. The
  // count must hold before the indexing below, and the driving lane's surface moves from index 3
  // to 2.
  ASSERT_EQ(last.size(), 5u);
  EXPECT_EQ(last[0].x_last, 80);
  EXPECT_EQ(last[0].material, 0u);
  EXPECT_EQ(last[2].name, "Town_Road_Road_0");
  EXPECT_EQ(last[2].x_last, 80);
}

TEST(CarlaLaneSurfaces, PavementMaterials) {
  EXPECT_EQ(pavement_material(core::PavedSurface::Asphalt), 0u);
  EXPECT_EQ(pavement_material(core::PavedSurface::Concrete), 22u);
  EXPECT_EQ(pavement_material(core::PavedSurface::Cobblestone), 23u);
  EXPECT_EQ(pavement_material(core::UnpavedSurface::Gravel), 20u);
  EXPECT_EQ(pavement_material(core::UnpavedSurface::Dirt), 24u);
  EXPECT_EQ(pavement_material(core::UnpavedSurface::Sand), 25u);
  EXPECT_EQ(pavement_material(core::UnpavedSurface::Rock), 21u);
  core::PavementProfile profile;
  // With no spans at all the answer is the asphalt slot, so a road without pavement data still
  // gets a material.
  EXPECT_EQ(pavement_material_at(profile, 5), 0u);
  profile.spans = {{10, core::UnpavedSurface::Dirt}, {20, core::PavedSurface::Concrete}};
  EXPECT_EQ(pavement_material_at(profile, 0), 24u);  // before every span: the first
  // A station a hair short of a span's start already counts as in it, so rounding in a row's
  // station does not paint that row with the previous surface. One centimetre short, as on the
  // next line, does not.
  EXPECT_EQ(pavement_material_at(profile, 20 - 1e-10), 22u);
  EXPECT_EQ(pavement_material_at(profile, 19.99), 24u);
}

TEST(CarlaLaneSurfaces, EmptyMeshesKeepTheirNumbers) {
  // One row: every mesh is made (and numbered) but holds nothing.
  core::Map map = sampled_map(2);
  const core::RoadId road = add_straight(map, "r", 10, {{Side::Left, 2, LaneType::Sidewalk},
                                                        {Side::Right, 3.5}});
  const auto frames = road_frames(map, *map.roads.get(road), std::nullopt);
  const auto section = section_lanes(map, road, 0, {});
  ASSERT_TRUE(frames && section);
  const auto rows = section_rows(*frames, *section);
  std::vector<Mesh> meshes;
  core::MeshNumbers numbers;
  // The span only views rows, which must stay alive through the call. One row is enough to name a
  // strip but not to form a triangle.
  build_lane_surfaces(*section, std::span(rows).first(1), "Town", numbers, meshes);
  // The sidewalk and its kerb, the driving lane's gutter; a road run needs two rows.
  ASSERT_EQ(meshes.size(), 3u);
  for (const Mesh& mesh : meshes) EXPECT_TRUE(mesh.triangles.empty()) << mesh.name;
  // The kerb above took number 0 although it is empty, so the next kerb gets 1. Names therefore do
  // not shift when a mesh turns out to have no triangles.
  EXPECT_EQ(numbers.next(MeshKind::Curb), 1u);
}

// Every lane's surface and gutter strips tile the section from its left outer edge to its
// right one at every row, within 1e-9 m: neither gap nor overlap between neighbours.
void expect_rows_tiled(const core::Map& map) {
  // The map must have no lanes of type None: they get no surface, and the gap they leave would
  // fail the checks below. An assertion that fails in here leaves only the current section.
  test::for_each_section(map, [](const core::Road& road, const SectionLanes& section,
                                 std::span<const SectionRow> rows) {
    std::vector<Mesh> meshes;
    core::MeshNumbers numbers;
    build_lane_surfaces(section, rows, "T", numbers, meshes);
    // Per row, the (left, right) offsets of every strip's pair of vertices there.
    std::vector<std::vector<std::pair<double, double>>> spans(rows.size());
    for (const Mesh& mesh : meshes) {
      // Both vertices of a kerb's pair lie at one offset. Such a span of no width would tie with
      // the strip beside it in the sort below, and could land after it and look like an overlap.
      if (mesh.kind == MeshKind::Curb) continue;
      for (std::size_t v = 0; v + 1 < mesh.positions.size(); v += 2) {
        const auto row = test::row_of_pair(rows, mesh.positions[v], mesh.positions[v + 1]);
        ASSERT_TRUE(row) << mesh.name;
        // Measures across the road in the row's own frame rather than in y, so the check also
        // holds where the road bends or is banked.
        const core::Frame& f = rows[*row].frame->frame;
        spans[*row].push_back({core::dot(mesh.positions[v] - f.origin, f.left),
                               core::dot(mesh.positions[v + 1] - f.origin, f.left)});
      }
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(road.id.str() + " row " + std::to_string(r));
      auto& list = spans[r];
      // Offsets are positive to the left, so descending order lists the strips from the left edge
      // to the right one.
      std::sort(list.begin(), list.end(), [](auto a, auto b) { return a.first > b.first; });
      const std::vector<double>& offsets = rows[r].offsets;
      ASSERT_FALSE(list.empty());
      EXPECT_NEAR(list.front().first, offsets.front(), 1e-9);
      EXPECT_NEAR(list.back().second, offsets.back(), 1e-9);
      // Each strip must start where the one before it ends, as in 3.5 to 3.2, then 3.2 to 0, then
      // 0 to -3.5. A difference of either sign is a gap or an overlap.
      for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_NEAR(list[i].first, list[i - 1].second, 1e-9);
      }
      // Tiling alone would accept one strip laid across two lanes. Asking for a strip end at each
      // lane boundary rules that out.
      for (const double boundary : offsets) {
        EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](auto span) {
          return std::fabs(span.first - boundary) < 1e-9 || std::fabs(span.second - boundary) < 1e-9;
        })) << boundary;
      }
    }
  });
}

TEST(CarlaLaneSurfaces, TheSmallTownsLanesFaceUpMeetAndStepDownAtKerbs) {
  const core::Map& town = test::small_town();
  const std::vector<Mesh> meshes = lane_meshes(town);
  std::size_t kerb_triangles = 0;
  for (const Mesh& mesh : meshes) {
    for (const core::Triangle& t : mesh.triangles) {
      const core::Point3 n = test::unit_normal(mesh, t);
      if (mesh.kind == MeshKind::Curb) {
        ++kerb_triangles;
        EXPECT_NEAR(n.z, 0, 1e-9) << mesh.name;
      } else {
        // Allows a tilt of about 2.5 degrees from level, which leaves room for slopes in the town
        // but not for a triangle wound the wrong way, whose z would be negative.
        EXPECT_GT(n.z, 0.999) << mesh.name;
      }
    }
  }
  // Without this the kerb checks would pass on a town that produced no kerbs.
  EXPECT_GT(kerb_triangles, 0u);
  // A kerb face looks toward the lower lane: the surface just in front of it lies at its foot,
  // the one just behind at its top.
  std::vector<const Mesh*> surfaces;
  // These are pointers into meshes, so that vector must not grow from here on. Kerbs are left out
  // because a vertical face has no height to sample from above.
  for (const Mesh& mesh : meshes) {
    if (mesh.kind != MeshKind::Curb && mesh.kind != MeshKind::Marking) surfaces.push_back(&mesh);
  }
  for (const Mesh& kerb : meshes) {
    if (kerb.kind != MeshKind::Curb) continue;
    for (const core::Triangle& t : kerb.triangles) {
      const core::Point3 n = test::unit_normal(kerb, t);
      const core::Point3 c = test::centroid(kerb, t);
      // Each triangle of an upright kerb strip reaches from foot to top, so the lowest and highest
      // of its three corners are the heights of the two lanes it joins.
      double low = kerb.positions[t[0]].z;
      double high = low;
      for (const auto v : t) {
        low = std::min(low, kerb.positions[v].z);
        high = std::max(high, kerb.positions[v].z);
      }
      // The normal is horizontal, as checked above, so this steps 1 cm to either side of the face.
      // If the kerb were wound the other way, front and back would swap and both heights would be
      // wrong.
      const auto front = test::height_under(surfaces, c.x + 0.01 * n.x, c.y + 0.01 * n.y, c.z);
      const auto back = test::height_under(surfaces, c.x - 0.01 * n.x, c.y - 0.01 * n.y, c.z);
      ASSERT_TRUE(front && back) << kerb.name;
      EXPECT_NEAR(*front, low, 1e-6) << kerb.name;
      EXPECT_NEAR(*back, high, 1e-6) << kerb.name;
    }
  }
  expect_rows_tiled(town);
}

TEST(CarlaLaneSurfaces, ABankedRoadsSurfaceSlopesByItsAngle) {
  core::Map map = sampled_map(2);
  const core::RoadId road = add_straight(
      map, "r", 30, {{Side::Left, 3.5}, {Side::Right, 3.5}, {Side::Right, 2, LaneType::Shoulder}});
  const double angle = 0.05;
  // One piece from station 0 with only its constant term set, so the bank is the same along the
  // whole road.
  road_of(map, road).superelevation.pieces = {{0, angle, 0, 0, 0}};
  const std::vector<Mesh> meshes = lane_meshes(map);
  // One surface for each lane. The lanes meet at the same level, the shoulder included, so there
  // are no gutters or kerbs.
  ASSERT_EQ(meshes.size(), 3u);
  for (const Mesh& mesh : meshes) {
    for (const core::Triangle& t : mesh.triangles) {
      const core::Point3 n = test::unit_normal(mesh, t);
      EXPECT_NEAR(n.x, 0, 1e-12);
      // The negative y means the left side is raised: at 0.05 rad a point 3.5 m to the left stands
      // about 0.175 m up, and the normal leans to the right by the same angle.
      EXPECT_NEAR(n.y, -std::sin(angle), 1e-12);
      EXPECT_NEAR(n.z, std::cos(angle), 1e-12);
    }
  }
  // Here y falls short of the offset by the cosine of the bank, so this passes only if the strips
  // are laid out along the tilted left direction.
  expect_rows_tiled(map);
}

}  // namespace
}  // namespace korvane::carla
