#include "opendrive/header.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/curve.hpp"
#include "export/grid_placement.hpp"
#include "export/map_projector.hpp"
#include "geo/utm.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

using Error = OpenDriveExportError;

support::Result<BoundingBox, Error> network_bounds(const core::Map& map) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double min_x = kInf, min_y = kInf, max_x = -kInf, max_y = -kInf;
  const double step = map.metadata.sampling.max_segment_length;
  std::vector<core::CurveSample> samples;
  for (const core::Road& road : map.roads) {
    samples.clear();
    auto sampled = core::Curve::sample_into(road.reference_line, step, samples);
    if (!sampled) return support::fail(Error::from_geometry(sampled.error(), road.id.text()));
    for (const core::CurveSample& s : samples) {
      // NaN takes no part: min and max keep the other value.
      if (!std::isnan(s.point.x)) {
        min_x = std::min(min_x, s.point.x);
        max_x = std::max(max_x, s.point.x);
      }
      if (!std::isnan(s.point.y)) {
        min_y = std::min(min_y, s.point.y);
        max_y = std::max(max_y, s.point.y);
      }
    }
  }
  BoundingBox box;
  if (min_x <= max_x) {
    box.west = min_x;
    box.east = max_x;
  }
  if (min_y <= max_y) {
    box.south = min_y;
    box.north = max_y;
  }
  return box;
}

namespace {

constexpr std::string_view kNoDefs = " +no_defs";

// The PROJ text of the map's own frame: the grid a read map keeps, else a transverse
// Mercator text that puts the map's origin at local (0, 0).
support::Result<std::string, exports::ExportError> frame_text(const core::MapMetadata& metadata) {
  // A read map on a grid of its own is written on that grid: every point where it was read.
  if (const auto& grid = metadata.grid) return exports::grid_proj_text(*grid);
  // A text the reader did not place goes back as it stood.
  if (const auto& unplaced = metadata.unplaced) return unplaced->proj_text;
  const core::GeoOrigin& origin = metadata.origin;
  if (metadata.projection == core::Projection::Utm) {
    const auto utm = geo::latlon_to_utm(origin.latitude, origin.longitude);
    if (!utm) return support::fail(georeference_error(utm.error().message()));
    const double lon_0 = static_cast<double>(utm->zone) * 6 - 183;
    const double y_0 = utm->north ? -utm->northing : 10000000 - utm->northing;
    return support::format(
        "+proj=tmerc +lat_0=0 +lon_0={} +k=0.9996 +x_0={} +y_0={} +datum=WGS84 +units=m "
        "+no_defs",
        support::shortest(lon_0), support::shortest(500000 - utm->easting),
        support::shortest(y_0));
  }
  return support::format(
      "+proj=tmerc +lat_0={} +lon_0={} +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs",
      support::shortest(origin.latitude), support::shortest(origin.longitude));
}

// The text with the parts of a read file's PROJ text that the map does not use (a vertical
// datum) put back before its closing "+no_defs".
std::string with_unused(std::string text, const core::MapMetadata& metadata) {
  if (metadata.kept_proj.empty()) return text;
  const std::size_t at = text.ends_with(kNoDefs) ? text.size() - kNoDefs.size() : text.size();
  text.insert(at, " " + metadata.kept_proj);
  return text;
}

}  // namespace

support::Result<std::string, exports::ExportError> georeference_text(
    const core::MapMetadata& metadata, const OpenDriveOptions& options) {
  if (options.georeference) return *options.georeference;
  KORVANE_TRY_ASSIGN(std::string text, frame_text(metadata));
  return with_unused(std::move(text), metadata);
}

support::Result<OdrElement, exports::ExportError> header_record(const core::Map& map,
                                                                const OpenDriveOptions& options) {
  auto bounds = network_bounds(map);
  if (!bounds) return support::fail(std::move(bounds).error());
  auto georeference = georeference_text(map.metadata, options);
  if (!georeference) return support::fail(std::move(georeference).error());
  OdrElement header("header");
  header.integer("revMajor", 1).integer("revMinor", 7);
  if (map.metadata.name) header.text("name", *map.metadata.name);
  header.text("version", "1.00")
      .real("north", bounds->north)
      .real("south", bounds->south)
      .real("east", bounds->east)
      .real("west", bounds->west)
      .text("vendor", "korvane");
  const std::optional<core::GridFrame>& grid = map.metadata.grid;
  const std::optional<core::UnplacedGeoreference>& unplaced = map.metadata.unplaced;
  // The header `<offset>` a read map keeps goes with its grid's own text, or the text it did
  // not place (a caller's text of its own states the map's coordinates as they are).
  const core::GridPlacement* offset = nullptr;
  if (grid && (!options.georeference || *options.georeference == exports::grid_proj_text(*grid))) {
    offset = &grid->placement;
  } else if (unplaced && (!options.georeference || *options.georeference == unplaced->proj_text)) {
    offset = &unplaced->offset;
  }
  header.add("geoReference").cdata = std::move(georeference).value();
  if (offset && exports::has_offset(*offset)) {
    header.add("offset")
        .real("hdg", offset->hdg)
        .real("x", offset->x)
        .real("y", offset->y)
        .real("z", offset->z);
  }
  return header;
}

}  // namespace korvane::opendrive
