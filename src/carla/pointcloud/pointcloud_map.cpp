#include "carla/pointcloud/pointcloud_map.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>

#include "carla/meshes/building_meshes.hpp"
#include "carla/meshes/surface_build.hpp"
#include "carla/package/package_layers.hpp"
#include "core/mesh/mesh_check.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/path_text.hpp"

namespace korvane::carla {

namespace {

using core::Mesh;
using core::Point3;
using Key3 = std::array<std::int64_t, 3>;
using Cell = std::pair<std::int64_t, std::int64_t>;
using Point32 = std::array<float, 3>;

// floor(q) as a 64-bit integer, saturating at the limits; NaN gives 0.
std::int64_t saturating_floor(double q) {
  if (std::isnan(q)) return 0;
  const double f = std::floor(q);
  if (f >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (f < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(f);
}

struct Key3Hash {
  std::size_t operator()(const Key3& key) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t part : key) {
      h ^= static_cast<std::uint64_t>(part);
      h *= 1099511628211ull;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
  }
};

// The steps along each edge of the triangle: ceil(longest edge / spacing), at least 1, as a
// real (the caller checks it before making it an integer).
double triangle_steps(const Point3& a, const Point3& b, const Point3& c, double spacing) {
  double longest = 0;
  for (double edge : {core::distance(a, b), core::distance(b, c), core::distance(c, a)}) {
    if (!std::isnan(edge)) longest = std::max(longest, edge);
  }
  return std::max(1.0, std::ceil(longest / spacing));
}

std::string spacing_text(double value) { return support::shortest(value); }

void append_le32(std::string& out, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

support::FileError system_error(int number) {
  return support::FileError{support::FileError::Kind::System, number};
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// A name whose extension (after the last ".", the name not starting with its only ".") is
// "pcd".
bool pcd_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && name.substr(dot + 1) == "pcd";
}

// Deletes every "*.pcd" regular file or symlink (the link, never its target) in the folder.
support::Result<void, CarlaError> remove_old_cells(const std::string& folder) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return support::fail(pointcloud_error(folder, system_error(errno)));
  std::vector<std::string> stale;
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return support::fail(pointcloud_error(folder, system_error(errno)));
      break;
    }
    if (pcd_name(entry->d_name)) stale.push_back(package_path(folder, entry->d_name));
  }
  std::sort(stale.begin(), stale.end());
  for (const std::string& path : stale) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) continue;
      return support::fail(pointcloud_error(path, system_error(errno)));
    }
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) continue;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      return support::fail(pointcloud_error(path, system_error(errno)));
    }
  }
  return {};
}

std::string cell_file(const Cell& cell) {
  std::string name;
  support::append_int(name, cell.first);
  name += '_';
  support::append_int(name, cell.second);
  name += ".pcd";
  return name;
}

}  // namespace

std::optional<std::string> pointcloud_settings_refusal(const PointCloudSettings& settings) {
  for (const auto& [word, value] : {std::pair<const char*, double>{"spacing", settings.spacing},
                                    {"cell_size", settings.cell_size}}) {
    if (!std::isfinite(value) || !(value > 0)) {
      return support::format("{} is a length in metres, greater than zero; got {}", word,
                             spacing_text(value));
    }
  }
  if (settings.cell_size != std::trunc(settings.cell_size)) {
    return support::format(
        "cell_size is a whole number of metres, since Autoware's map loader reads a cell's "
        "corner as an integer; got {}",
        spacing_text(settings.cell_size));
  }
  if (settings.cell_size > kMaxCellSize) {
    return support::format("cell_size is a whole number of metres, at most 9007199254740992; "
                           "got {}",
                           spacing_text(settings.cell_size));
  }
  return std::nullopt;
}

std::vector<Mesh> pointcloud_meshes(const core::Map& map, const CarlaExportOptions& options) {
  SurfaceMeshes surface = build_surface_meshes(map, options.name, options.surface);
  std::vector<Mesh> meshes = std::move(surface.meshes);
  if (options.buildings != BuildingsPlacement::Omitted) {
    std::vector<Mesh> buildings = build_building_meshes(map, options.name, surface.numbers);
    meshes.insert(meshes.end(), std::make_move_iterator(buildings.begin()),
                  std::make_move_iterator(buildings.end()));
  }
  return meshes;
}

double voxel_sample_estimate(std::span<const Mesh> meshes, double spacing) {
  double total = 0;
  for (const Mesh& mesh : meshes) {
    for (const core::Triangle& t : mesh.triangles) {
      if (t[0] >= mesh.positions.size() || t[1] >= mesh.positions.size() ||
          t[2] >= mesh.positions.size()) {
        continue;  // sample_voxel_points refuses the mesh as a fault
      }
      const double n = triangle_steps(mesh.positions[t[0]], mesh.positions[t[1]],
                                      mesh.positions[t[2]], spacing);
      total += (n + 1) * (n + 2) / 2;
    }
  }
  return total;
}

std::optional<std::string> voxel_sample_refusal(std::span<const Mesh> meshes, double spacing) {
  const double estimate = voxel_sample_estimate(meshes, spacing);
  if (!(estimate > kMaxVoxelSamples)) return std::nullopt;
  return support::format(
      "a spacing of {} m would sample the surface at about {:.0} points, more than the "
      "{} a point-cloud map may take; use a larger spacing",
      spacing_text(spacing), estimate, static_cast<std::uint64_t>(kMaxVoxelSamples));
}

namespace {

// The first sample of each voxel, in sampling order. The voxel set lives here only, so that it
// is freed before the samples are sorted.
std::vector<Point3> first_in_each_voxel(std::span<const Mesh> meshes, double spacing) {
  std::vector<Point3> kept;
  std::unordered_set<Key3, Key3Hash> voxels;
  for (const Mesh& mesh : meshes) {
    for (const core::Triangle& t : mesh.triangles) {
      const Point3& a = mesh.positions[t[0]];
      const Point3& b = mesh.positions[t[1]];
      const Point3& c = mesh.positions[t[2]];
      const auto n = static_cast<std::uint64_t>(triangle_steps(a, b, c, spacing));
      const double dn = static_cast<double>(n);
      for (std::uint64_t u = 0; u <= n; ++u) {
        for (std::uint64_t v = 0; v <= n - u; ++v) {
          const double fu = static_cast<double>(u) / dn;
          const double fv = static_cast<double>(v) / dn;
          const Point3 p{a.x + fu * (b.x - a.x) + fv * (c.x - a.x),
                         a.y + fu * (b.y - a.y) + fv * (c.y - a.y),
                         a.z + fu * (b.z - a.z) + fv * (c.z - a.z)};
          const Key3 key{saturating_floor(p.x / spacing), saturating_floor(p.y / spacing),
                         saturating_floor(p.z / spacing)};
          if (voxels.insert(key).second) kept.push_back(p);
        }
      }
    }
  }
  return kept;
}

}  // namespace

std::vector<Point3> sample_voxel_points(std::span<const Mesh> meshes, double spacing) {
  for (const Mesh& mesh : meshes) core::require_valid_mesh(mesh);
  std::vector<Point3> kept = first_in_each_voxel(meshes, spacing);
  std::stable_sort(kept.begin(), kept.end(), [](const Point3& l, const Point3& r) {
    if (l.x != r.x) return l.x < r.x;
    if (l.y != r.y) return l.y < r.y;
    return l.z < r.z;
  });
  return kept;
}

std::string pcd_cell_bytes(std::span<const Point32> points) {
  std::string out =
      "# .PCD v0.7 - Point Cloud Data file format\nVERSION 0.7\nFIELDS x y z\nSIZE 4 4 4\n"
      "TYPE F F F\nCOUNT 1 1 1\n";
  out += support::format("WIDTH {}\nHEIGHT 1\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS {}\nDATA binary\n",
                         points.size(), points.size());
  out.reserve(out.size() + 12 * points.size());
  for (const Point32& point : points) {
    for (float value : point) append_le32(out, value);
  }
  return out;
}

CarlaError pointcloud_error(std::string_view path, const support::FileError& error) {
  return exports::ExportError::file(path, error);
}

support::Result<PointCloudMap, CarlaError> write_pointcloud_map(
    std::span<const Mesh> meshes, const lanelet2_export::Lanelet2Frame& frame,
    std::string_view directory, const PointCloudSettings& settings) {
  std::vector<Point3> points = sample_voxel_points(meshes, settings.spacing);
  for (Point3& point : points) {
    auto moved = lanelet2_export::to_lanelet2_frame(frame, point);
    if (!moved) return support::fail(CarlaError::projection(moved.error().message()));
    point.x = moved->east;
    point.y = moved->north;
  }

  // The cells and their corners, checked before anything is written.
  std::map<Cell, std::vector<Point32>> cells;
  for (const Point3& point : points) {
    const Point32 rounded{static_cast<float>(point.x), static_cast<float>(point.y),
                          static_cast<float>(point.z)};
    const Cell cell{saturating_floor(rounded[0] / settings.cell_size),
                    saturating_floor(rounded[1] / settings.cell_size)};
    cells[cell].push_back(rounded);
  }
  std::vector<Point3>().swap(points);  // the cells hold them now
  const auto side = static_cast<std::int64_t>(settings.cell_size);
  std::string metadata;
  const std::string resolution = support::fixed(settings.cell_size, 1);
  metadata += "x_resolution: " + resolution + "\ny_resolution: " + resolution + "\n";
  for (const auto& [cell, _] : cells) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    if (__builtin_mul_overflow(cell.first, side, &x) ||
        __builtin_mul_overflow(cell.second, side, &y)) {
      return support::fail(exports::ExportError::unrepresentable(
          cell_file(cell), "corner", "",
          support::format(
              "the point-cloud cell {} has a corner beyond the range of a 64-bit integer: the "
              "surface lies too far from the origin for cells of {} m",
              cell_file(cell), side)));
    }
    metadata += support::format("{}: [{}, {}]\n", cell_file(cell), x, y);
  }

  PointCloudMap out;
  out.directory = package_path(directory, "pointcloud_map");
  out.metadata = package_path(directory, "pointcloud_map_metadata.yaml");
  if (auto made = support::make_directories(out.directory); !made) {
    return support::fail(pointcloud_error(out.directory, made.error()));
  }
  if (auto cleared = remove_old_cells(out.directory); !cleared) return support::fail(cleared.error());
  for (auto& [cell, cell_points] : cells) {
    const std::string path = package_path(out.directory, cell_file(cell));
    out.points += cell_points.size();
    std::string bytes = pcd_cell_bytes(cell_points);
    std::vector<Point32>().swap(cell_points);
    if (auto written = support::write_whole_file(path, bytes); !written) {
      return support::fail(pointcloud_error(path, written.error()));
    }
    ++out.cells;
  }
  if (auto written = support::write_whole_file(out.metadata, metadata); !written) {
    return support::fail(pointcloud_error(out.metadata, written.error()));
  }
  return out;
}

}  // namespace korvane::carla
