// Autoware's point-cloud map of the surfaces a CARLA package is built of: the meshes sampled on
// a grid, one point per voxel, in the Lanelet2 map's frame, split into square cells:
//
//   <directory>/pointcloud_map/{ix}_{iy}.pcd        one binary PCD v0.7 file per cell
//   <directory>/pointcloud_map_metadata.yaml        "x_resolution: 20.0" ... "0_0.pcd: [0, 0]"
//
//   if (auto refused = pointcloud_settings_refusal(settings)) -> ValueError *refused
//   std::vector<core::Mesh> meshes = pointcloud_meshes(map, options, cancellation);
//   if (auto refused = voxel_sample_refusal(meshes, settings.spacing)) -> ValueError
//   auto written = write_pointcloud_map(meshes, frame, "autoware", settings, cancellation);
//
// The map is replaced whole or not at all: the cells are written into a folder staged beside
// the cell directory and swapped with it (export/staged_folder.hpp) once they and the
// metadata are complete and on the disk, and the metadata file is renamed into place right
// after. Until the swap the earlier map is whole; the cells of the earlier export (every "*.pcd"
// regular file or symlink in the cell directory) go with the old folder after it, every other
// file there is carried into the new one. A kill between the swap and the metadata's rename
// leaves the new cells beside the earlier metadata. A cell directory that is a mount point is
// written in place instead: each new cell over its name, the metadata, then the old cells no
// new one replaced removed. The caller's stop check (none: never) is asked on its thread
// through the meshes, the sampling, the sorting, cell by cell, while the cell files are
// awaited and while the disk catches up, up to the swap; nothing stops the swap and the
// metadata's rename, and a stop after them leaves the old cells still to be removed for a
// later export of the directory.
//
// The surface is sampled in bands of voxel columns along x (voxel_bands.hpp), on several
// threads, each band's points put in the frame and grouped by cell there, taken in order:
// what is held at once is a few bands and the cells not yet written. The cell files are
// taken in order by a few threads of their own that write them (cell_files.hpp).
// In the map's own frame a cell is written as soon as the bands have passed it; with the
// MGRS frame (where a later band's points may still fall in an earlier column) or a cell
// corner that may not fit a 64-bit integer, the cells wait for the last band.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "carla/carla_error.hpp"
#include "carla/carla_options.hpp"
#include "core/geometry/point.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"
#include "support/cancellation.hpp"
#include "support/file_io.hpp"
#include "support/result.hpp"

namespace korvane::carla {

struct PointCloudSettings {
  double spacing = 0.5;     // metres: the sampling step and the voxel's side
  double cell_size = 20.0;  // metres, whole: the side of a cell
};

struct PointCloudMap {
  std::string directory;  // <directory>/pointcloud_map
  std::string metadata;   // <directory>/pointcloud_map_metadata.yaml
  std::uint64_t cells = 0;
  std::uint64_t points = 0;
};

// The most points a point-cloud map takes (as voxel_sample_estimate reckons them).
inline constexpr double kMaxVoxelSamples = 1e9;
// The largest cell size whose corners stay whole numbers in a double: 2^53.
inline constexpr double kMaxCellSize = 9007199254740992.0;

// The sentence refusing the settings, in check order: spacing, then cell_size positive and
// finite, whole, at most 2^53. None when they are sound.
std::optional<std::string> pointcloud_settings_refusal(const PointCloudSettings& settings);

// The surface meshes, then the building meshes unless the buildings are omitted. Once the
// cancellation says stop, the meshes come back unfinished (the caller asks it again).
std::vector<core::Mesh> pointcloud_meshes(const core::Map& map, const CarlaExportOptions& options,
                                          support::Cancellation* cancellation = nullptr);

// About the points sample_voxel_points keeps, one per voxel: every triangle's area over a
// voxel's face (spacing squared), summed in floating point; a triangle with a vertex that is
// not finite counts for nothing (the writer refuses it).
double voxel_sample_estimate(std::span<const core::Mesh> meshes, double spacing);
// The sentence refusing a spacing whose estimate passes kMaxVoxelSamples points.
std::optional<std::string> voxel_sample_refusal(std::span<const core::Mesh> meshes,
                                                double spacing);

// Every triangle sampled every `spacing` metres along its edges, the first sample in each
// voxel of side `spacing` kept, sorted by x, y, z. The meshes' invariants are checked first
// (a broken one is an internal fault); call voxel_sample_refusal before. Once the
// cancellation says stop, the points come back unfinished (the caller asks it again).
std::vector<core::Point3> sample_voxel_points(std::span<const core::Mesh> meshes, double spacing,
                                              support::Cancellation* cancellation = nullptr);

// One cell's PCD file: the eleven header lines, then x, y, z little-endian per point.
std::string pcd_cell_bytes(std::span<const std::array<float, 3>> points);

// "{path}: {system's description}" as the File error every export shares.
CarlaError pointcloud_error(std::string_view path, const support::FileError& error);

// Steps from sampling on: the points moved into the Lanelet2 frame (z kept), the cells, every
// cell written into the staged folder, the metadata, the swap and the metadata's rename, the old
// cells' removal. A stop is the Stopped kind; the earlier map is then as it was. A mesh vertex
// that is not finite refuses the map before anything is made (mesh_number_refusal), and so
// does, before the swap, a point whose place in the frame is no finite 32-bit float: the
// earlier map is then as it was too.
support::Result<PointCloudMap, CarlaError> write_pointcloud_map(
    std::span<const core::Mesh> meshes, const lanelet2_export::Lanelet2Frame& frame,
    std::string_view directory, const PointCloudSettings& settings,
    support::Cancellation* cancellation = nullptr);

}  // namespace korvane::carla
