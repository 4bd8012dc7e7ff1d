// The point-cloud map's sampling, cells and PCD bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "carla/pointcloud/pointcloud_map.hpp"
#include "carla/pointcloud/voxel_bands.hpp"
#include "core/mesh/mesh.hpp"
#include "fixtures/temp_dir.hpp"
#include "fixtures/threads_set.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::Point3;

Mesh triangle_mesh(std::vector<Point3> positions, core::MeshKind kind = core::MeshKind::Road) {
  Mesh mesh = Mesh::make("T_Road_Road_0", kind, {0});
  mesh.uvs.assign(positions.size(), {0, 0});
  mesh.positions = std::move(positions);
  mesh.triangles.push_back({0, 1, 2});
  mesh.triangle_slot.push_back(0);
  return mesh;
}

TEST(SampleVoxelPoints, ATriangleShorterThanTheSpacingGivesItsCornersSorted) {
  // Edges of 2 cm against 0.35 m: n = 1, the three corners, each in a voxel of its own across
  // the voxels' boundaries at 0.35, sorted by x then y.
  const std::vector<Mesh> meshes{
      triangle_mesh({{0.36, 0.34, 0}, {0.34, 0.34, 0}, {0.34, 0.36, 0}})};
  EXPECT_EQ(sample_voxel_points(meshes, 0.35),
            (std::vector<Point3>{{0.34, 0.34, 0}, {0.34, 0.36, 0}, {0.36, 0.34, 0}}));
  // Reckoned by its area, 0.0002 m² of a voxel face of 1 m².
  EXPECT_NEAR(voxel_sample_estimate(meshes, 1.0), 0.0002, 1e-12);
}

TEST(SampleVoxelPoints, AVoxelKeepsTheSampleOfTheFirstMesh) {
  // Two triangles over the same ground, 1 cm apart in height: the first mesh's samples win.
  const std::vector<Mesh> meshes{triangle_mesh({{0, 0, 0.01}, {2, 0, 0.01}, {0, 2, 0.01}}),
                                 triangle_mesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}})};
  const std::vector<Point3> points = sample_voxel_points(meshes, 1.0);
  // n = ceil(2 sqrt 2) = 3: ten samples in five voxels of 1 m.
  ASSERT_EQ(points.size(), 5u);
  for (const Point3& p : points) EXPECT_EQ(p.z, 0.01);
  // Each 2 m² over the voxel face of 1 m², both meshes counted.
  EXPECT_EQ(voxel_sample_estimate(meshes, 1.0), 4.0);
}

// The whole map's first sample per voxel, sorted: what sampling band by band must give.
std::vector<Point3> whole_map_points(const std::vector<Mesh>& meshes, double spacing) {
  std::set<std::array<std::int64_t, 3>> voxels;
  std::vector<Point3> kept;
  for (const Mesh& mesh : meshes) {
    for (const core::Triangle& t : mesh.triangles) {
      const Point3& a = mesh.positions[t[0]];
      const Point3& b = mesh.positions[t[1]];
      const Point3& c = mesh.positions[t[2]];
      const auto n = static_cast<std::uint64_t>(triangle_steps(a, b, c, spacing));
      for (std::uint64_t u = 0; u <= n; ++u) {
        for (std::uint64_t v = 0; v <= n - u; ++v) {
          const double fu = static_cast<double>(u) / static_cast<double>(n);
          const double fv = static_cast<double>(v) / static_cast<double>(n);
          const Point3 p{a.x + fu * (b.x - a.x) + fv * (c.x - a.x),
                         a.y + fu * (b.y - a.y) + fv * (c.y - a.y),
                         a.z + fu * (b.z - a.z) + fv * (c.z - a.z)};
          if (voxels.insert({saturating_floor(p.x / spacing), saturating_floor(p.y / spacing),
                             saturating_floor(p.z / spacing)})
                  .second) {
            kept.push_back(p);
          }
        }
      }
    }
  }
  std::sort(kept.begin(), kept.end(), [](const Point3& l, const Point3& r) {
    return std::array{l.x, l.y, l.z} < std::array{r.x, r.y, r.z};
  });
  return kept;
}

// `count` random triangles over 120 m both ways, sides up to `reach` m across and slanting,
// added to `mesh`, which is then given its uvs and slots.
void add_scattered_triangles(Mesh& mesh, std::mt19937_64& random, int count, double reach) {
  std::uniform_real_distribution<double> place(-60.0, 60.0);
  std::uniform_real_distribution<double> across(-reach, reach);
  for (int i = 0; i < count; ++i) {
    const Point3 a{place(random), place(random), place(random) / 10};
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.push_back(a);
    mesh.positions.push_back({a.x + across(random), a.y + across(random) / 4, a.z});
    mesh.positions.push_back({a.x + across(random) / 8, a.y + across(random), a.z + 1});
    mesh.triangles.push_back({base, base + 1, base + 2});
  }
  mesh.uvs.assign(mesh.positions.size(), {0, 0});
  mesh.triangle_slot.assign(mesh.triangles.size(), 0);
}

TEST(SampleVoxelPoints, BandByBandAsTheWholeMap) {
  // Overlapping triangles of every length and slant, across x = 0, some far longer than a
  // band (8 m), some thin, one upright (the same x throughout) and one a point, in two meshes.
  std::mt19937_64 random(122);
  std::vector<Mesh> meshes;
  for (int m = 0; m < 2; ++m) {
    Mesh mesh = triangle_mesh({{3.3, -1, 0}, {3.3, 4, 1}, {3.3, 2, 5}});
    mesh.positions.push_back({7.1, 7.1, 7.1});
    mesh.positions.push_back({7.1, 7.1, 7.1});
    mesh.positions.push_back({7.1, 7.1, 7.1});
    mesh.triangles.push_back({3, 4, 5});
    add_scattered_triangles(mesh, random, 60, 25.0);
    meshes.push_back(std::move(mesh));
  }
  for (double spacing : {0.5, 0.37, 2.0, 9.0}) {
    const std::vector<Point3> expected = whole_map_points(meshes, spacing);
    EXPECT_GT(expected.size(), 300u);
    EXPECT_EQ(sample_voxel_points(meshes, spacing), expected) << spacing;
    EXPECT_GT(plan_voxel_bands(meshes, spacing).bands.size(), 3u);
  }
  // A vertex that is not finite samples the whole map as one band.
  meshes[1].positions[0].z = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(plan_voxel_bands(meshes, 0.5).whole);
  EXPECT_EQ(plan_voxel_bands(meshes, 0.5).bands.size(), 1u);
}

TEST(SampleVoxelPoints, FarFromTheOriginAsTheWholeMap) {
  // Voxels of about 1e-12 m: small triangles near the origin, at 3 km (x / spacing past 2^50)
  // and at 10,000 km (past 2^63, where the voxel's number saturates), mixed in one mesh.
  std::mt19937_64 random(50);
  std::uniform_real_distribution<double> jitter(-2e-11, 2e-11);
  Mesh mesh = triangle_mesh({{0, 0, 0}, {1e-11, 0, 0}, {0, 1e-11, 0}});
  for (const double far : {0.0, 3000.0, -3000.0, 1e7, 0.5}) {
    for (int i = 0; i < 6; ++i) {
      const Point3 a{far + jitter(random), far / 2 + jitter(random), jitter(random)};
      const auto base = static_cast<std::uint32_t>(mesh.positions.size());
      mesh.positions.push_back(a);
      mesh.positions.push_back({a.x + jitter(random), a.y + jitter(random), a.z});
      mesh.positions.push_back({a.x + jitter(random), a.y, a.z + jitter(random)});
      mesh.triangles.push_back({base, base + 1, base + 2});
    }
  }
  mesh.uvs.assign(mesh.positions.size(), {0, 0});
  mesh.triangle_slot.assign(mesh.triangles.size(), 0);
  const std::vector<Mesh> meshes{std::move(mesh)};
  for (double spacing : {std::ldexp(1.0, -40), 0.37e-12}) {
    const std::vector<Point3> expected = whole_map_points(meshes, spacing);
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(sample_voxel_points(meshes, spacing), expected) << spacing;
  }
}

TEST(SampleVoxelPoints, ATinySpacingIsRefusedBeforeSampling) {
  const std::vector<Mesh> meshes{triangle_mesh({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}})};
  EXPECT_FALSE(voxel_sample_refusal(meshes, 0.01));
  const auto refused = voxel_sample_refusal(meshes, 1e-4);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->substr(0, 45), "a spacing of 0.0001 m would sample the surfac");
  EXPECT_NE(refused->find("more than the 1000000000 a point-cloud map may take"), std::string::npos);
  EXPECT_TRUE(voxel_sample_refusal(meshes, 1e-300));  // area / spacing² past any number
  // A sliver 1000 km long and 1 cm wide keeps about its 5000 m² in voxels of 1 cm: 5e7 points,
  // though its grid of samples, 1e8 steps along each edge, is far past the limit.
  const std::vector<Mesh> sliver{triangle_mesh({{0, 0, 0}, {1e6, 0, 0}, {0, 0.01, 0}})};
  EXPECT_NEAR(voxel_sample_estimate(sliver, 0.01), 5e7, 1);
  EXPECT_FALSE(voxel_sample_refusal(sliver, 0.01));
  // Collapsed to a line or a point, a triangle has no area to refuse at any spacing.
  EXPECT_FALSE(voxel_sample_refusal(
      std::vector<Mesh>{triangle_mesh({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}})}, 1e-300));
}

TEST(PointCloudSettings, RefusalsInCheckOrder) {
  const std::vector<std::pair<PointCloudSettings, std::string>> cases{
      {{-1, 0}, "spacing is a length in metres, greater than zero; got -1"},
      {{0.5, 0}, "cell_size is a length in metres, greater than zero; got 0"},
      {{0.5, -std::numeric_limits<double>::infinity()}, "cell_size is a length in metres, greater than zero; got -inf"},
      {{0.5, 12.5},
       "cell_size is a whole number of metres, since Autoware's map loader reads a cell's "
       "corner as an integer; got 12.5"},
      {{0.5, 18014398509481984.0},
       "cell_size is a whole number of metres, at most 9007199254740992; got "
       "18014398509481984"},
  };
  for (const auto& [settings, message] : cases) {
    EXPECT_EQ(pointcloud_settings_refusal(settings), message);
  }
  EXPECT_FALSE(pointcloud_settings_refusal({0.5, 9007199254740992.0}));
}

// Random triangles over 120 m both ways, some longer than a band, in one mesh.
std::vector<Mesh> scattered_triangles(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Mesh mesh = triangle_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  add_scattered_triangles(mesh, random, 40, 12.0);
  return {std::move(mesh)};
}

using Point32 = std::array<float, 3>;

// A cell file read back: the cell its name says ("{ix}_{iy}.pcd") and its points.
struct CellRead {
  std::int64_t ix = 0;
  std::int64_t iy = 0;
  std::vector<Point32> points;
};

std::vector<CellRead> read_cells(const std::string& folder) {
  std::vector<CellRead> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    long long ix = 0;
    long long iy = 0;
    EXPECT_EQ(std::sscanf(name.c_str(), "%lld_%lld.pcd", &ix, &iy), 2) << name;
    CellRead cell{ix, iy, {}};
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string data_line = "DATA binary\n";
    const std::size_t data = bytes.find(data_line) + data_line.size();
    const std::size_t count = std::stoul(bytes.substr(bytes.find("POINTS ") + 7));
    EXPECT_EQ(bytes.size(), data + 12 * count) << name;
    cell.points.resize(count);
    if (count > 0) std::memcpy(cell.points.data(), bytes.data() + data, 12 * count);
    out.push_back(std::move(cell));
  }
  return out;
}

// Every point of the cloud in the file of its own cell, each once: band by band or all at
// once (the MGRS frame), on one thread or several, with cells small and large.
TEST(WritePointCloudMap, EveryPointLiesInItsOwnCellAndNoneIsDropped) {
  const std::vector<Mesh> meshes = scattered_triangles(133);
  const double spacing = 0.5;
  ASSERT_GT(plan_voxel_bands(meshes, spacing).bands.size(), 3u);
  const std::vector<Point3> samples = sample_voxel_points(meshes, spacing);
  core::MapMetadata on_mgrs;
  on_mgrs.projection = core::Projection::Mgrs;
  on_mgrs.origin = {59.91, 10.75, 5.0};
  const auto mgrs = lanelet2_export::lanelet2_frame(on_mgrs);
  ASSERT_TRUE(mgrs.ok());
  for (const auto& [frame, frame_name] :
       {std::pair{lanelet2_export::Lanelet2Frame{}, "map"}, std::pair{*mgrs, "mgrs"}}) {
    std::vector<Point32> expected;
    for (const Point3& p : samples) {
      const auto moved = lanelet2_export::to_lanelet2_frame(frame, p);
      ASSERT_TRUE(moved.ok());
      expected.push_back({static_cast<float>(moved->east), static_cast<float>(moved->north),
                          static_cast<float>(p.z)});
    }
    std::sort(expected.begin(), expected.end());
    for (const double cell_size : {3.0, 20.0}) {
      for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(std::string(frame_name) + " frame, cells of " +
                     std::to_string(cell_size) + " m, " + threads + " threads");
        const fixtures::ThreadsSet set(threads);
        fixtures::TempDir dir;
        const auto written = write_pointcloud_map(meshes, frame, dir.path(), {spacing, cell_size});
        ASSERT_TRUE(written.ok()) << written.error().message();
        std::vector<Point32> got;
        const std::vector<CellRead> cells = read_cells(dir / "pointcloud_map");
        for (const CellRead& cell : cells) {
          for (const Point32& p : cell.points) {
            ASSERT_EQ(saturating_floor(p[0] / cell_size), cell.ix) << p[0];
            ASSERT_EQ(saturating_floor(p[1] / cell_size), cell.iy) << p[1];
            got.push_back(p);
          }
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(written->points, expected.size());
        EXPECT_EQ(written->cells, cells.size());
      }
    }
  }
}

// A cell of an earlier export that is a symbolic link goes like any other: under a name this
// export does not write, it is not carried over; under a name it writes, the new cell takes its
// place. What the link named is left alone.
TEST(WritePointCloudMap, LinksAmongTheEarlierCellsGo) {
  const std::vector<Mesh> meshes{triangle_mesh({{1, 1, 0}, {2, 1, 0}, {1, 2, 0}})};
  for (const char* name : {"7_7.pcd", "0_0.pcd"}) {
    SCOPED_TRACE(name);
    fixtures::TempDir dir;
    const std::string target = dir.write("kept.pcd", "an earlier tile");
    dir.write("pointcloud_map/notes.txt", "the user's");
    ASSERT_EQ(::symlink(target.c_str(), (dir / "pointcloud_map/" + name).c_str()), 0);
    const auto written = write_pointcloud_map(meshes, {}, dir.path(), {});
    ASSERT_TRUE(written.ok()) << written.error().message();
    EXPECT_EQ(dir.names("pointcloud_map"), (std::vector<std::string>{"0_0.pcd", "notes.txt"}));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "pointcloud_map/0_0.pcd"));
    EXPECT_EQ(dir.read("kept.pcd"), "an earlier tile");
  }
}

TEST(PcdCellBytes, HeaderThenTwelveLittleEndianBytesAPoint) {
  const std::vector<std::array<float, 3>> points{{1.0f, -2.0f, 0.5f}};
  const std::string bytes = pcd_cell_bytes(points);
  const std::string header =
      "# .PCD v0.7 - Point Cloud Data file format\nVERSION 0.7\nFIELDS x y z\nSIZE 4 4 4\n"
      "TYPE F F F\nCOUNT 1 1 1\nWIDTH 1\nHEIGHT 1\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS 1\n"
      "DATA binary\n";
  ASSERT_EQ(bytes.size(), header.size() + 12);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  EXPECT_EQ(bytes.substr(header.size()),
            std::string("\x00\x00\x80\x3f\x00\x00\x00\xc0\x00\x00\x00\x3f", 12));
  EXPECT_EQ(pcd_cell_bytes({}).size(), header.size());
}

}  // namespace
}  // namespace korvane::carla
