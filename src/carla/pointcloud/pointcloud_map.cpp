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
#include <optional>
#include <utility>

#include "carla/meshes/building_meshes.hpp"
#include "carla/meshes/surface_build.hpp"
#include "carla/package/package_layers.hpp"
#include "carla/pointcloud/cell_files.hpp"
#include "carla/pointcloud/voxel_bands.hpp"
#include "core/mesh/mesh_check.hpp"
#include "export/export_output.hpp"
#include "export/staged_folder.hpp"
#include "support/atomic_file.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/threads.hpp"
#include "support/try.hpp"

namespace korvane::carla {

namespace {

using core::Mesh;
using core::Point3;
using Cell = std::pair<std::int64_t, std::int64_t>;
using Point32 = std::array<float, 3>;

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
                             value);
    }
  }
  if (settings.cell_size != std::trunc(settings.cell_size)) {
    return support::format(
        "cell_size is a whole number of metres, since Autoware's map loader reads a cell's "
        "corner as an integer; got {}",
        settings.cell_size);
  }
  if (settings.cell_size > kMaxCellSize) {
    return support::format("cell_size is a whole number of metres, at most 9007199254740992; "
                           "got {}",
                           settings.cell_size);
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
  // A triangle keeps about one sample per voxel its surface passes through: its area over a
  // voxel's face. Its grid of samples (triangle_steps) is set by its longest edge, so a long
  // thin triangle takes many more samples than it keeps; they are not the measure.
  double total = 0;
  for (const Mesh& mesh : meshes) {
    for (const core::Triangle& t : mesh.triangles) {
      if (t[0] >= mesh.positions.size() || t[1] >= mesh.positions.size() ||
          t[2] >= mesh.positions.size()) {
        continue;  // sample_voxel_points refuses the mesh as a fault
      }
      const Point3& a = mesh.positions[t[0]];
      const Point3& b = mesh.positions[t[1]];
      const Point3& c = mesh.positions[t[2]];
      const double area = core::norm(core::cross(b - a, c - a)) / 2;
      if (!std::isfinite(area)) continue;  // a vertex the writer refuses by its number
      total += area / spacing / spacing;  // not over spacing squared, which may be 0
    }
  }
  return total;
}

std::optional<std::string> voxel_sample_refusal(std::span<const Mesh> meshes, double spacing) {
  const double estimate = voxel_sample_estimate(meshes, spacing);
  if (!(estimate > kMaxVoxelSamples)) return std::nullopt;
  // The estimate as a whole number, written as a message writes numbers: one of a spacing far
  // below a millimetre runs past any number of digits worth reading.
  return support::format(
      "a spacing of {} m would sample the surface at about {} points, more than the "
      "{} a point-cloud map may take; use a larger spacing",
      spacing, std::round(estimate), static_cast<std::uint64_t>(kMaxVoxelSamples));
}

std::vector<Point3> sample_voxel_points(std::span<const Mesh> meshes, double spacing,
                                        support::Cancellation* cancellation) {
  const VoxelBands plan = plan_voxel_bands(meshes, spacing);
  std::vector<Point3> points;
  for (std::size_t band = 0; band < plan.bands.size(); ++band) {
    if (cancellation != nullptr && cancellation->stop_requested_now()) break;
    std::vector<Point3> more = band_voxel_points(plan, meshes, band, cancellation);
    points.insert(points.end(), more.begin(), more.end());
  }
  return points;
}

std::string pcd_cell_bytes(std::span<const Point32> points) {
  std::string out =
      "# .PCD v0.7 - Point Cloud Data file format\nVERSION 0.7\nFIELDS x y z\nSIZE 4 4 4\n"
      "TYPE F F F\nCOUNT 1 1 1\n";
  out += support::format("WIDTH {}\nHEIGHT 1\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS {}\nDATA binary\n",
                         points.size(), points.size());
  static_assert(sizeof(Point32) == 12);
  if constexpr (std::endian::native == std::endian::little) {
    // The floats as they lie in memory.
    const std::size_t header = out.size();
    out.resize(header + 12 * points.size());
    if (!points.empty()) std::memcpy(out.data() + header, points.data(), 12 * points.size());
  } else {
    out.reserve(out.size() + 12 * points.size());
    for (const Point32& point : points) {
      for (float value : point) append_le32(out, value);
    }
  }
  return out;
}

CarlaError pointcloud_error(std::string_view path, const support::FileError& error) {
  return exports::ExportError::file(path, error);
}

namespace {

// Points put in the frame between two askings of the caller's stop check.
constexpr std::uint64_t kPointsPerAsking = std::uint64_t{1} << 16;

// One band's points in the Lanelet2 frame, rounded to 32-bit floats, grouped by cell in cell
// order, in the band's order within a cell; or, in `unmoved`, the sentence of the first point
// that could not be put in the frame, or in `unwritable` the refusal of the first whose
// coordinates there are no finite 32-bit floats (the points are then left out).
struct BandCloud {
  std::vector<Point32> points;
  std::vector<std::pair<Cell, std::size_t>> cells;  // each cell and the end of its points
  std::optional<std::string> unmoved;
  std::optional<exports::ExportError> unwritable;
};

// A point whose place in the frame no cell file holds.
exports::ExportError unwritable_point(const Point3& point, const Point32& moved) {
  const std::size_t at = !std::isfinite(moved[0]) ? 0 : (!std::isfinite(moved[1]) ? 1 : 2);
  constexpr std::string_view kAxes[] = {"east", "north", "z"};
  const auto place = support::format("({}, {}, {})", point.x, point.y, point.z);
  return exports::ExportError::unrepresentable(
      "the point " + place, std::string(kAxes[at]), support::shortest(moved[at]),
      support::format("the point-cloud map cannot be written: the point {} of the map has the "
                      "{} {} in the Lanelet2 map's frame, and a cell file's 32-bit numbers must "
                      "be finite",
                      place, kAxes[at], static_cast<double>(moved[at])));
}

// The cell of a point: floor(x / cell size), floor(y / cell size) of its float coordinates.
Cell cell_of(const Point32& point, double cell_size) {
  return {saturating_floor(point[0] / cell_size), saturating_floor(point[1] / cell_size)};
}

// The points grouped by cell, in cell order, keeping their order within a cell: counted into
// the span of columns and rows they lie in where that is small, else sorted by cell.
void group_by_cell(BandCloud& cloud, double cell_size) {
  const std::size_t n = cloud.points.size();
  if (n == 0) return;
  std::vector<Cell> cells(n);
  Cell low = cell_of(cloud.points[0], cell_size);
  Cell high = low;
  for (std::size_t i = 0; i < n; ++i) {
    const Cell cell = cell_of(cloud.points[i], cell_size);
    cells[i] = cell;
    low = {std::min(low.first, cell.first), std::min(low.second, cell.second)};
    high = {std::max(high.first, cell.first), std::max(high.second, cell.second)};
  }
  const auto offset = [](std::int64_t value, std::int64_t from) {
    return static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(from);
  };
  const std::uint64_t columns = offset(high.first, low.first);
  const std::uint64_t rows = offset(high.second, low.second);
  constexpr std::uint64_t kSpan = std::uint64_t{1} << 16;
  std::vector<std::size_t> order(n);
  if (columns < kSpan && rows < kSpan && (columns + 1) * (rows + 1) <= kSpan) {
    const auto slot_of = [&](const Cell& cell) {
      return static_cast<std::size_t>(offset(cell.first, low.first) * (rows + 1) +
                                      offset(cell.second, low.second));
    };
    std::vector<std::size_t> starts(static_cast<std::size_t>((columns + 1) * (rows + 1)) + 1, 0);
    for (const Cell& cell : cells) ++starts[slot_of(cell) + 1];
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    for (std::size_t i = 0; i < n; ++i) order[starts[slot_of(cells[i])]++] = i;
  } else {
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t l, std::size_t r) { return cells[l] < cells[r]; });
  }
  std::vector<Point32> grouped(n);
  for (std::size_t k = 0; k < n; ++k) {
    grouped[k] = cloud.points[order[k]];
    if (k + 1 == n || cells[order[k + 1]] != cells[order[k]]) {
      cloud.cells.emplace_back(cells[order[k]], k + 1);
    }
  }
  cloud.points.swap(grouped);
}

BandCloud band_cloud(const VoxelBands& plan, std::span<const Mesh> meshes, std::size_t band,
                     const lanelet2_export::Lanelet2Frame& frame, double cell_size,
                     support::Cancellation* cancellation) {
  const std::vector<Point3> points = band_voxel_points(plan, meshes, band, cancellation);
  BandCloud cloud;
  cloud.points.reserve(points.size());
  std::uint64_t work = 0;
  for (const Point3& point : points) {
    if (cancellation != nullptr && ++work % kPointsPerAsking == 0 &&
        cancellation->stop_requested_now()) {
      break;
    }
    auto moved = lanelet2_export::to_lanelet2_frame(frame, point);
    if (!moved) {
      cloud.unmoved = moved.error().message();
      return cloud;
    }
    const Point32 cell_point{static_cast<float>(moved->east), static_cast<float>(moved->north),
                             static_cast<float>(point.z)};
    if (!(std::isfinite(cell_point[0]) && std::isfinite(cell_point[1]) &&
          std::isfinite(cell_point[2]))) [[unlikely]] {
      cloud.unwritable = unwritable_point(point, cell_point);
      return cloud;
    }
    cloud.points.push_back(cell_point);
  }
  group_by_cell(cloud, cell_size);
  return cloud;
}

// Whether every cell a point within the bounds (x and y of the map's own frame, which is the
// cloud's) can fall in has a corner within a 64-bit integer.
bool corners_fit(const MeshBounds& bounds, const PointCloudSettings& settings) {
  if (bounds.empty) return true;
  const auto side = static_cast<std::int64_t>(settings.cell_size);
  for (double value : {bounds.min_x, bounds.max_x, bounds.min_y, bounds.max_y}) {
    // Wider than the rounding of a sample's coordinates.
    const double margin = std::abs(value) * 1e-12 + 1e-300;
    for (double edge : {value - margin, value + margin}) {
      std::int64_t corner = 0;
      const std::int64_t index = saturating_floor(static_cast<float>(edge) / settings.cell_size);
      if (__builtin_mul_overflow(index, side, &corner)) return false;
    }
  }
  return true;
}

// Bytes of cell files waiting for the thread that writes them.
constexpr std::size_t kWaitingBytes = std::size_t{32} << 20;

// The cells as the points come, sorted, band by band: each cell written into the staged
// folder once no later point can fall in it (by CellFiles, on a thread of its own), then the
// metadata and the swap.
class CellWriter {
 public:
  CellWriter(PointCloudMap& out, const PointCloudSettings& settings,
             support::Cancellation* cancellation)
      : out_(out), settings_(settings), cancellation_(cancellation) {}

  // The export stopped: the cells staged so far are taken away in a hurry when it goes.
  void hurry() {
    if (folder_) folder_->hurry();
  }

  // A band's cells appended to the cells held.
  void add(const BandCloud& cloud) {
    std::size_t begin = 0;
    for (const auto& [cell, end] : cloud.cells) {
      std::vector<Point32>& held = cells_[cell];
      held.insert(held.end(), cloud.points.begin() + static_cast<std::ptrdiff_t>(begin),
                  cloud.points.begin() + static_cast<std::ptrdiff_t>(end));
      begin = end;
    }
    if (!cloud.cells.empty()) reached_ = std::max(reached_, cloud.cells.back().first.first);
  }

  // Every cell of a column before the furthest a point has reached, written: in the map's
  // own frame a later band's points lie further along x, so no later point falls in one.
  support::Result<void, CarlaError> write_passed() {
    while (!cells_.empty() && cells_.begin()->first.first < reached_) {
      KORVANE_TRY(write_first());
    }
    return {};
  }

  // The cells not written yet (their corners checked first, before anything is written when
  // none has been), the metadata, the swap and the metadata's rename right after it, then the
  // old cells taken away. The stop is asked up to the swap, which nothing stops; once the swap
  // is done, a stop leaves the old cells for a later export to take away.
  support::Result<void, CarlaError> finish() {
    for (const auto& [cell, _] : cells_) {
      KORVANE_TRY(corner_text(cell));
    }
    KORVANE_TRY(stop());
    while (!cells_.empty()) KORVANE_TRY(write_first());
    KORVANE_TRY(staged());
    KORVANE_TRY(files_->finish(cancellation_));
    std::string metadata;
    const std::string resolution = support::fixed(settings_.cell_size, 1);
    metadata += "x_resolution: " + resolution + "\ny_resolution: " + resolution + "\n";
    for (const Cell& cell : written_) {
      KORVANE_TRY_ASSIGN(const std::string corner, corner_text(cell));
      metadata += cell_file(cell) + ": " + corner + "\n";
    }
    auto created = support::AtomicFile::create(out_.metadata);
    if (!created) return support::fail(pointcloud_error(out_.metadata, created.error()));
    support::AtomicFile& metadata_file = *created;
    metadata_file.append(metadata);
    if (auto finished = metadata_file.finish(); !finished) {
      return support::fail(pointcloud_error(out_.metadata, finished.error()));
    }
    KORVANE_TRY(stop());
    KORVANE_TRY(folder_->sync(cancellation_));
    KORVANE_TRY(stop());
    // From here on nothing asks the stop until both are in place.
    KORVANE_TRY(folder_->swap());
    if (auto committed = metadata_file.commit(); !committed) {
      return support::fail(pointcloud_error(out_.metadata, committed.error()));
    }
    folder_->retire_old(cancellation_);
    return {};
  }

 private:
  // "[x, y]" of the cell's lower-left corner, or the refusal of one beyond a 64-bit integer.
  support::Result<std::string, CarlaError> corner_text(const Cell& cell) const {
    const auto side = static_cast<std::int64_t>(settings_.cell_size);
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
    return support::format("[{}, {}]", x, y);
  }

  support::Result<void, exports::ExportError> stop() {
    return exports::stop_if_asked(cancellation_);
  }

  // The folder the cells are staged in, made at the first cell written (or at the end).
  support::Result<void, CarlaError> staged() {
    if (folder_) return {};
    KORVANE_TRY_ASSIGN(exports::StagedFolder folder,
                       exports::StagedFolder::create(out_.directory, earlier_cell));
    folder_.emplace(std::move(folder));
    files_.emplace(*folder_, kWaitingBytes);
    support::remove_stale_temporaries(std::span(&out_.metadata, 1));
    return {};
  }

  support::Result<void, CarlaError> write_first() {
    KORVANE_TRY(staged());
    KORVANE_TRY(stop());
    auto first = cells_.begin();
    out_.points += first->second.size();
    std::string bytes = pcd_cell_bytes(first->second);
    const Cell cell = first->first;
    cells_.erase(first);
    KORVANE_TRY(files_->put(cell_file(cell), std::move(bytes), cancellation_));
    written_.push_back(cell);
    ++out_.cells;
    return {};
  }

  PointCloudMap& out_;
  const PointCloudSettings& settings_;
  support::Cancellation* cancellation_;
  std::map<Cell, std::vector<Point32>> cells_;  // not written yet
  std::vector<Cell> written_;                   // in order
  std::int64_t reached_ = std::numeric_limits<std::int64_t>::min();
  std::optional<exports::StagedFolder> folder_;
  std::optional<CellFiles> files_;  // into folder_, so gone before it
};

}  // namespace

support::Result<PointCloudMap, CarlaError> write_pointcloud_map(
    std::span<const Mesh> meshes, const lanelet2_export::Lanelet2Frame& frame,
    std::string_view directory, const PointCloudSettings& settings,
    support::Cancellation* cancellation) {
  const VoxelBands plan = plan_voxel_bands(meshes, settings.spacing);
  if (plan.not_finite) {
    return support::fail(mesh_number_refusal("the point-cloud map", *plan.not_finite));
  }
  KORVANE_TRY(exports::stop_if_asked(cancellation));
  PointCloudMap out;
  out.directory = package_path(directory, "pointcloud_map");
  out.metadata = package_path(directory, "pointcloud_map_metadata.yaml");
  CellWriter cells(out, settings, cancellation);
  // Cells are written as they fill only in the map's own frame, where a band's points lie
  // beyond the earlier bands' along x too, and when no cell can have a corner too far to
  // write; otherwise every cell waits for the last point, so that a point that cannot be put
  // in the frame or such a corner is met before anything is written.
  const bool as_they_fill = !frame.mgrs && !plan.whole && corners_fit(plan.bounds, settings);

  support::Result<void, CarlaError> taken;
  const auto take = [&](BandCloud& cloud) {
    if (auto stopped = exports::stop_if_asked(cancellation); !stopped) {
      taken = support::fail(CarlaError(std::move(stopped).error()));
      return false;
    }
    if (cloud.unmoved) {
      taken = support::fail(CarlaError::projection(std::move(*cloud.unmoved)));
      return false;
    }
    if (cloud.unwritable) {
      taken = support::fail(CarlaError(std::move(*cloud.unwritable)));
      return false;
    }
    cells.add(cloud);
    if (as_they_fill) taken = cells.write_passed();
    return static_cast<bool>(taken);
  };
  if (support::thread_count() <= 1 || plan.bands.size() <= 1) {
    for (std::size_t band = 0; band < plan.bands.size(); ++band) {
      BandCloud cloud = band_cloud(plan, meshes, band, frame, settings.cell_size, cancellation);
      if (!take(cloud)) break;
    }
  } else {
    // Bands sampled on several threads, taken in order on this one, where the stop is asked.
    support::runs_in_order<BandCloud>(
        plan.bands.size(), 1,
        [&](std::size_t band, std::size_t) {
          return band_cloud(plan, meshes, band, frame, settings.cell_size, nullptr);
        },
        take);
  }
  if (taken) taken = cells.finish();
  if (!taken) {
    const CarlaError& error = taken.error();
    if (error.kind == CarlaError::Kind::Shared &&
        error.shared.kind == exports::ExportError::Kind::Stopped) {
      cells.hurry();
    }
    return support::fail(std::move(taken).error());
  }
  return out;
}

}  // namespace korvane::carla
