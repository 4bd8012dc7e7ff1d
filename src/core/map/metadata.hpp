// What a map says about itself: name, geographic origin, projection, traffic side, sampling.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/errors/geometry_error.hpp"
#include "core/errors/value_range_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The geographic point that local (0, 0, 0) stands for. Degrees, and metres of altitude.
struct GeoOrigin {
  double latitude = 0;   // within [-90, 90]
  double longitude = 0;  // within [-180, 180]
  double altitude = 0;

  // Checks the latitude first, then the longitude; the bounds themselves are accepted.
  static support::Result<GeoOrigin, ValueRangeError> make(double latitude, double longitude,
                                                          double altitude);

  friend bool operator==(const GeoOrigin&, const GeoOrigin&) = default;
};

enum class Projection : std::uint8_t { LocalCartesian = 0, Utm = 1, Mgrs = 2 };

enum class Handedness : std::uint8_t { RightHand = 0, LeftHand = 1 };

// The longest chord the curve kernels may leave between two samples, in metres.
struct SamplingConfig {
  double max_segment_length = 2.0;  // positive and finite

  static support::Result<SamplingConfig, GeometryError> make(double max_segment_length);

  friend bool operator==(const SamplingConfig&, const SamplingConfig&) = default;
};

// How a read file's georeference maps its grid: a transverse Mercator, or an equidistant
// cylindrical mapping (plate carrée) true on the parallel `lat_ts`.
enum class GridMapping : std::uint8_t { TransverseMercator = 0, EquidistantCylindrical = 1 };

// A grid's ellipsoid and its shift to WGS84, when the georeference states one that is not
// WGS84's (a sphere, Bessel's ellipsoid, a "+towgs84"): every export takes a point from the
// grid to WGS84 through it, as PROJ does, and a format that writes a projection text writes
// `proj_text`, the file's own pieces that state it.
struct GridDatum {
  double a = 6378137;  // equatorial radius, metres
  double f = 0;        // flattening; 0 for a sphere
  // "+towgs84": translations (m), rotations (seconds of arc, position vector), scale (ppm);
  // none: the grid's latitudes and longitudes are taken as WGS84's.
  std::optional<std::array<double, 7>> to_wgs84;
  std::string proj_text;  // "+a=6378137 +b=6378137 +nadgrids=@null"
  // The same datum with its ellipsoid and shift written out ("+ellps=airy +towgs84=446.448,…"
  // for "+datum=OSGB36"), for a reader that takes a datum name's ellipsoid but not its shift
  // (sumolib's pyproj.Proj); empty where `proj_text` writes them out itself.
  std::string spelled_text;

  friend bool operator==(const GridDatum&, const GridDatum&) = default;
};

// The grid a read file states its coordinates in, when that grid is one of its own (a UTM
// zone in either hemisphere, any other transverse Mercator with a false origin, an equidistant
// cylindrical one, or any grid on another datum): the file's own numbers, so that the map is
// written back on the same grid and every point stays where the file put it. Local (x, y) =
// (x_0 + k·E, y_0 + k·N), with E and N the metres east of the meridian lon_0 and north of the
// parallel lat_0 in the mapping, on WGS84 unless `datum` says otherwise.
// How a file's own coordinates stand on its grid when they are not the grid's eastings and
// northings in metres: the header `<offset>` (the file's x and y turned by `hdg` radians, then
// moved by x, y and z) gives the coordinates the PROJ text speaks of, in its axis order
// (`axis`, "wsu"; empty for east, north, up) and its unit (`to_meter` metres, stated by the
// piece `unit`: "+units=us-ft", "+to_meter=0.3048006096"; empty in metres).
struct GridPlacement {
  double x = 0;
  double y = 0;
  double z = 0;
  double hdg = 0;
  std::string axis;
  double to_meter = 1;
  std::string unit;

  friend bool operator==(const GridPlacement&, const GridPlacement&) = default;
};

struct GridFrame {
  double lat_0 = 0;
  double lon_0 = 0;
  double k = 1;
  double x_0 = 0;
  double y_0 = 0;
  GridMapping mapping = GridMapping::TransverseMercator;
  double lat_ts = 0;  // the equidistant cylindrical mapping's parallel of true scale
  std::optional<GridDatum> datum = std::nullopt;
  GridPlacement placement = {};

  friend bool operator==(const GridFrame&, const GridFrame&) = default;
};

// A read file's `<geoReference>` text that the reader does not place (a projection other than
// the transverse Mercator and the equidistant cylindrical: "+proj=lcc …"), with its header
// `<offset>` in the placement's x, y, z and hdg: the OpenDRIVE export and the CARLA package
// write both back as they were, so that the file's coordinates keep their place there.
struct UnplacedGeoreference {
  std::string proj_text;
  GridPlacement offset;

  friend bool operator==(const UnplacedGeoreference&, const UnplacedGeoreference&) = default;
};

struct MapMetadata {
  std::optional<std::string> name;
  GeoOrigin origin;
  Projection projection = Projection::LocalCartesian;
  Handedness handedness = Handedness::RightHand;
  SamplingConfig sampling;
  // A read map's grid, kept when the file's georeference is zoned; none for a map korvane
  // generates, whose grid follows from its origin and projection.
  std::optional<GridFrame> grid;
  // The parts of a read file's PROJ text that the map does not use (a vertical datum:
  // "+geoidgrids=egm96_15.gtx +vunits=m"), which its OpenDRIVE export writes back; empty for
  // a map korvane generates.
  std::string kept_proj;
  // A read map whose georeference the reader does not place keeps it here; the map is then
  // placed at latitude 0, longitude 0 in its own metres.
  std::optional<UnplacedGeoreference> unplaced;

  friend bool operator==(const MapMetadata&, const MapMetadata&) = default;
};

}  // namespace korvane::core
