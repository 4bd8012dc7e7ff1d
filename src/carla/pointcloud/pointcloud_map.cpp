#include "carla/pointcloud/pointcloud_map.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "carla/meshes/building_meshes.hpp"
#include "carla/meshes/surface_build.hpp"
#include "carla/package/package_layers.hpp"
#include "core/mesh/mesh_check.hpp"
#include "export/export_output.hpp"
#include "export/staged_folder.hpp"
#include "support/atomic_file.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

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

// The voxels met so far: a set of keys in one array, open addressing with linear probing, grown
// to twice its size when 7 in 10 of its slots are taken. One array, so that millions of keys go
// at once when it goes (a stop is not held up by freeing them one by one).
class VoxelSet {
 public:
  // Whether the key was not in the set yet.
  bool insert(const Key3& key) {
    if (10 * (size_ + 1) > 7 * keys_.size()) grow();
    std::size_t slot = slot_of(key);
    while (taken_[slot]) {
      if (keys_[slot] == key) return false;
      slot = (slot + 1) & (keys_.size() - 1);
    }
    taken_[slot] = true;
    keys_[slot] = key;
    ++size_;
    return true;
  }

 private:
  std::size_t slot_of(const Key3& key) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t part : key) {
      h ^= static_cast<std::uint64_t>(part);
      h *= 1099511628211ull;
      h ^= h >> 29;
    }
    // The high bits of the product, as many as the table has slots for.
    return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
  }

  void grow() {
    std::vector<Key3> keys = std::move(keys_);
    std::vector<bool> taken = std::move(taken_);
    bits_ = keys.empty() ? 10 : bits_ + 1;
    keys_.assign(std::size_t{1} << bits_, Key3{});
    taken_.assign(keys_.size(), false);
    size_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (taken[i]) insert(keys[i]);
    }
  }

  std::vector<Key3> keys_;
  std::vector<bool> taken_;
  std::size_t size_ = 0;
  int bits_ = 0;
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

// A name whose extension (after the last ".", the name not starting with its only ".") is
// "pcd".
bool pcd_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && name.substr(dot + 1) == "pcd";
}

// A cell of an earlier export: a "*.pcd" regular file, or a symbolic link (the link, never
// what it names).
bool earlier_cell(std::string_view name, const struct stat& status) {
  return pcd_name(name) && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode));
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

std::vector<Mesh> pointcloud_meshes(const core::Map& map, const CarlaExportOptions& options,
                                    support::Cancellation* cancellation) {
  SurfaceMeshes surface = build_surface_meshes(map, options.name, options.surface, cancellation);
  std::vector<Mesh> meshes = std::move(surface.meshes);
  if (options.buildings != BuildingsPlacement::Omitted) {
    std::vector<Mesh> buildings =
        build_building_meshes(map, options.name, surface.numbers, cancellation);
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

// Samples (or points) between two askings of the caller's stop check.
constexpr std::uint64_t kSamplesPerAsking = std::uint64_t{1} << 16;

// Whether the caller's check says stop, asked once `work` has passed kSamplesPerAsking since
// the last asking.
bool stop_after(support::Cancellation* cancellation, std::uint64_t& work) {
  if (cancellation == nullptr || work < kSamplesPerAsking) return false;
  work = 0;
  return cancellation->stop_requested_now();
}

// The first sample of each voxel, in sampling order. The voxel set lives here only, so that it
// is freed before the samples are sorted.
std::vector<Point3> first_in_each_voxel(std::span<const Mesh> meshes, double spacing,
                                        support::Cancellation* cancellation) {
  std::vector<Point3> kept;
  VoxelSet voxels;
  std::uint64_t work = 0;
  for (const Mesh& mesh : meshes) {
    for (const core::Triangle& t : mesh.triangles) {
      if (stop_after(cancellation, work)) return kept;
      const Point3& a = mesh.positions[t[0]];
      const Point3& b = mesh.positions[t[1]];
      const Point3& c = mesh.positions[t[2]];
      const auto n = static_cast<std::uint64_t>(triangle_steps(a, b, c, spacing));
      const double dn = static_cast<double>(n);
      work += (n + 1) * (n + 2) / 2;
      for (std::uint64_t u = 0; u <= n; ++u) {
        for (std::uint64_t v = 0; v <= n - u; ++v) {
          const double fu = static_cast<double>(u) / dn;
          const double fv = static_cast<double>(v) / dn;
          const Point3 p{a.x + fu * (b.x - a.x) + fv * (c.x - a.x),
                         a.y + fu * (b.y - a.y) + fv * (c.y - a.y),
                         a.z + fu * (b.z - a.z) + fv * (c.z - a.z)};
          const Key3 key{saturating_floor(p.x / spacing), saturating_floor(p.y / spacing),
                         saturating_floor(p.z / spacing)};
          if (voxels.insert(key)) kept.push_back(p);
        }
      }
    }
  }
  return kept;
}

}  // namespace

namespace {

bool before(const Point3& l, const Point3& r) {
  if (l.x != r.x) return l.x < r.x;
  if (l.y != r.y) return l.y < r.y;
  return l.z < r.z;
}

// Points sorted in a block at a time between two askings of the stop check.
constexpr std::size_t kSortBlock = std::size_t{1} << 17;

// std::stable_sort's order, by `before`, in steps the caller's check is asked between: blocks
// sorted, then merged pairwise, a pair at a time. Told to stop, the points are left unsorted.
void sort_points(std::vector<Point3>& points, support::Cancellation* cancellation) {
  const std::size_t n = points.size();
  const auto stop = [&] { return cancellation != nullptr && cancellation->stop_requested_now(); };
  for (std::size_t lo = 0; lo < n; lo += kSortBlock) {
    if (stop()) return;
    std::stable_sort(points.begin() + lo, points.begin() + std::min(n, lo + kSortBlock), before);
  }
  if (n <= kSortBlock) return;
  std::vector<Point3> merged(n);
  for (std::size_t width = kSortBlock; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      if (stop()) return;
      const auto first = points.begin() + lo;
      const auto middle = points.begin() + std::min(n, lo + width);
      const auto last = points.begin() + std::min(n, lo + 2 * width);
      std::merge(first, middle, middle, last, merged.begin() + lo, before);
    }
    points.swap(merged);
  }
}

}  // namespace

std::vector<Point3> sample_voxel_points(std::span<const Mesh> meshes, double spacing,
                                        support::Cancellation* cancellation) {
  for (const Mesh& mesh : meshes) core::require_valid_mesh(mesh);
  std::vector<Point3> kept = first_in_each_voxel(meshes, spacing, cancellation);
  sort_points(kept, cancellation);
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
    std::string_view directory, const PointCloudSettings& settings,
    support::Cancellation* cancellation) {
  const auto stop = [cancellation] { return exports::stop_if_asked(cancellation); };
  std::vector<Point3> points = sample_voxel_points(meshes, settings.spacing, cancellation);
  KORVANE_TRY(stop());
  std::uint64_t work = 0;
  for (Point3& point : points) {
    if (++work >= kSamplesPerAsking) {
      work = 0;
      KORVANE_TRY(stop());
    }
    auto moved = lanelet2_export::to_lanelet2_frame(frame, point);
    if (!moved) return support::fail(CarlaError::projection(moved.error().message()));
    point.x = moved->east;
    point.y = moved->north;
  }

  // The cells and their corners, checked before anything is written.
  std::map<Cell, std::vector<Point32>> cells;
  for (const Point3& point : points) {
    if (++work >= kSamplesPerAsking) {
      work = 0;
      KORVANE_TRY(stop());
    }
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
  KORVANE_TRY(stop());

  // The cells go into a folder staged beside the cell folder, swapped with it once every cell
  // and the metadata are whole; the metadata file is renamed into place after the swap.
  PointCloudMap out;
  out.directory = package_path(directory, "pointcloud_map");
  out.metadata = package_path(directory, "pointcloud_map_metadata.yaml");
  KORVANE_TRY_ASSIGN(exports::StagedFolder folder,
                     exports::StagedFolder::create(out.directory, earlier_cell));
  support::remove_stale_temporaries(std::span(&out.metadata, 1));
  for (auto& [cell, cell_points] : cells) {
    KORVANE_TRY(stop());
    out.points += cell_points.size();
    std::string bytes = pcd_cell_bytes(cell_points);
    std::vector<Point32>().swap(cell_points);
    KORVANE_TRY(folder.write(cell_file(cell), bytes));
    ++out.cells;
  }
  auto created = support::AtomicFile::create(out.metadata);
  if (!created) return support::fail(pointcloud_error(out.metadata, created.error()));
  support::AtomicFile& metadata_file = *created;
  metadata_file.append(metadata);
  if (auto finished = metadata_file.finish(); !finished) {
    return support::fail(pointcloud_error(out.metadata, finished.error()));
  }
  KORVANE_TRY(stop());
  KORVANE_TRY(folder.commit());
  if (auto committed = metadata_file.commit(); !committed) {
    return support::fail(pointcloud_error(out.metadata, committed.error()));
  }
  return out;
}

}  // namespace korvane::carla
