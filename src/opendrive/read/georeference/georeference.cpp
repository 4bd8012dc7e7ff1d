#include "opendrive/read/georeference/georeference.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/keywords/metadata_words.hpp"
#include "export/grid_placement.hpp"
#include "export/map_projector.hpp"
#include "geo/grid_projector.hpp"
#include "geo/transverse_mercator.hpp"
#include "geo/utm.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/opendrive_words.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/georeference/proj_datum.hpp"
#include "support/ascii.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/quoted.hpp"
#include "support/saturating_cast.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

constexpr double kScaleTolerance = 1e-9;
constexpr double kUtmScale = 0.9996;
constexpr double kFalseNorthingSouth = 10'000'000;
constexpr double kFalseEasting = 500'000;

constexpr std::string_view kAltitudeWarning =
    "a PROJ string carries no altitude, so the origin is read at 0 m; the map's own heights "
    "are unaffected";
constexpr std::string_view kNoGeoreference =
    "the document has no `<geoReference>`, so the map is placed at latitude 0, longitude 0";
constexpr std::string_view kMisplacedGeoreference =
    "the `<geoReference>` stands beside the `<header>`, not inside it, and is read as the "
    "header's";
constexpr std::string_view kOppositeRule =
    "the IR keeps to one side of the road: {n} {road states|roads state} the opposite `rule` from "
    "the first and {is|are} read with the first's";

bool valid_latlon(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
         std::fabs(longitude) <= 180;
}

// Any transverse Mercator: where its false easting and northing put the file's (0, 0), and
// the grid kept.
std::optional<ReadOrigin> tmerc_origin(double lat_0, double lon_0, double k, double x_0,
                                       double y_0) {
  if (!valid_latlon(lat_0, lon_0) || !(k > 0) || !std::isfinite(k) || !std::isfinite(x_0) ||
      !std::isfinite(y_0)) {
    return std::nullopt;
  }
  const geo::TransverseMercator mapping = geo::TransverseMercator::wgs84_with_scale(k);
  const double north_of_equator = geo::transverse_mercator_forward(mapping, lon_0, lat_0, lon_0).y;
  const geo::LatLon at =
      geo::transverse_mercator_reverse(mapping, lon_0, -x_0, north_of_equator - y_0);
  if (!valid_latlon(at.lat, at.lon)) return std::nullopt;
  return ReadOrigin{core::GeoOrigin{at.lat, at.lon, 0}, core::Projection::LocalCartesian,
                    core::GridFrame{lat_0, lon_0, k, x_0, y_0}};
}

// A UTM zone's grid with the file's false easting and northing: (0, 0) from the zone's
// meridian when lon_0 is one (as the exporter writes it), else from lon_0 itself; the grid
// kept, so that the map is written back in its zone and hemisphere.
std::optional<ReadOrigin> utm_origin(double lon_0, double x_0, double y_0) {
  const std::int32_t zone = support::saturating_cast<std::int32_t>(std::round((lon_0 + 183) / 6));
  if (zone < 1 || zone > 60) return std::nullopt;
  const core::GridFrame grid{0, lon_0, kUtmScale, x_0, y_0};
  if (lon_0 != geo::utm_central_meridian(static_cast<std::uint32_t>(zone))) {
    std::optional<ReadOrigin> origin = tmerc_origin(0, lon_0, kUtmScale, x_0, y_0);
    if (origin) origin->projection = core::Projection::Utm;
    return origin;
  }
  const bool north = y_0 <= 0;
  const double easting = kFalseEasting - x_0;
  const double northing = north ? -y_0 : kFalseNorthingSouth - y_0;
  const auto latlon =
      geo::utm_to_latlon(static_cast<std::uint32_t>(zone), north, easting, northing);
  if (!latlon || !valid_latlon(latlon->lat, latlon->lon)) return std::nullopt;
  return ReadOrigin{core::GeoOrigin{latlon->lat, latlon->lon, 0}, core::Projection::Utm, grid};
}

// Where (0, 0) of a UTM zone lies: easting 0 and northing 0 of that zone and hemisphere.
std::optional<ReadOrigin> zone_origin(std::int64_t zone, bool north) {
  if (zone < 1 || zone > 60) return std::nullopt;
  const auto latlon = geo::utm_to_latlon(static_cast<std::uint32_t>(zone), north, 0, 0);
  if (!latlon || !valid_latlon(latlon->lat, latlon->lon)) return std::nullopt;
  const double lon_0 = geo::utm_central_meridian(static_cast<std::uint32_t>(zone));
  return ReadOrigin{core::GeoOrigin{latlon->lat, latlon->lon, 0}, core::Projection::Utm,
                    core::GridFrame{0, lon_0, kUtmScale, kFalseEasting,
                                    north ? 0.0 : kFalseNorthingSouth}};
}

// "+proj=utm +zone=N", "+south" for the southern hemisphere.
std::optional<ReadOrigin> utm_zone_origin(const ProjTable& table) {
  const std::optional<double> zone = proj_param(table, "zone");
  if (!zone || *zone != std::floor(*zone) || !(std::fabs(*zone) < 100)) return std::nullopt;
  return zone_origin(static_cast<std::int64_t>(*zone), !table.contains("south"));
}

// An EPSG code of a WGS84 UTM zone (326NN north, 327NN south) or an ETRS89 one (258NN),
// written "EPSG:25833" or "+init=epsg:25833", in any letter case.
std::optional<ReadOrigin> epsg_origin(const ProjTable& table) {
  for (const auto& [key, value] : table) {
    std::string code = support::ascii_lower(key == "init" ? value : key);
    if (!code.starts_with("epsg:")) continue;
    code.erase(0, 5);
    if (code.size() != 5 || !std::all_of(code.begin(), code.end(), [](char c) {
          return c >= '0' && c <= '9';
        })) {
      return std::nullopt;
    }
    const std::string_view family = std::string_view(code).substr(0, 3);
    const std::int64_t zone = std::stoll(code.substr(3));
    if (family == "326" || family == "258") return zone_origin(zone, true);
    if (family == "327") return zone_origin(zone, false);
    return std::nullopt;
  }
  return std::nullopt;
}

// Where the grid puts the file's (0, 0), as every export places it; nothing off the globe.
std::optional<core::GeoOrigin> grid_zero(const core::GridFrame& grid) {
  const geo::GridProjector projector(exports::projected_grid(grid), {});
  const auto at = projector.reverse({0, 0, 0});
  if (!at || !valid_latlon(at->latitude, at->longitude)) return std::nullopt;
  return core::GeoOrigin{at->latitude, at->longitude, 0};
}

// An equidistant cylindrical grid, true on the parallel lat_ts (0 without one).
std::optional<ReadOrigin> eqc_origin(const ProjTable& table, double lat_0, double lon_0) {
  const double lat_ts = proj_param(table, "lat_ts").value_or(0);
  const double x_0 = proj_param(table, "x_0").value_or(0);
  const double y_0 = proj_param(table, "y_0").value_or(0);
  if (!valid_latlon(lat_0, lon_0) || !(std::fabs(lat_ts) < 90) || !std::isfinite(x_0) ||
      !std::isfinite(y_0)) {
    return std::nullopt;
  }
  core::GridFrame grid{lat_0, lon_0, 1, x_0, y_0};
  grid.mapping = core::GridMapping::EquidistantCylindrical;
  grid.lat_ts = lat_ts;
  const std::optional<core::GeoOrigin> zero = grid_zero(grid);
  if (!zero) return std::nullopt;
  return ReadOrigin{*zero, core::Projection::LocalCartesian, grid};
}

// The origin of a PROJ text's forms on WGS84 (as its numbers are read before any datum).
std::optional<ReadOrigin> form_origin(const ProjTable& table) {
  const auto proj = table.find("proj");
  if (proj != table.end() && proj->second == "utm") return utm_zone_origin(table);
  const std::optional<double> lon_0 = proj_param(table, "lon_0");
  if (!lon_0) return std::nullopt;
  const double lat_0 = proj_param(table, "lat_0").value_or(0);
  if (proj == table.end()) {
    // No projection named, only its origin: a transverse Mercator tangent there.
    if (!proj_param(table, "lat_0") || !valid_latlon(lat_0, *lon_0)) return std::nullopt;
    return ReadOrigin{core::GeoOrigin{lat_0, *lon_0, 0}, core::Projection::LocalCartesian, std::nullopt};
  }
  if (proj->second == "eqc") return eqc_origin(table, lat_0, *lon_0);
  if (proj->second != "tmerc") return std::nullopt;
  const double k = proj_param(table, "k").value_or(proj_param(table, "k_0").value_or(1));
  const double x_0 = proj_param(table, "x_0").value_or(0);
  const double y_0 = proj_param(table, "y_0").value_or(0);
  if (std::fabs(k - 1) < kScaleTolerance && x_0 == 0 && y_0 == 0) {
    if (!valid_latlon(lat_0, *lon_0)) return std::nullopt;
    return ReadOrigin{core::GeoOrigin{lat_0, *lon_0, 0}, core::Projection::LocalCartesian, std::nullopt};
  }
  if (std::fabs(k - kUtmScale) < kScaleTolerance && lat_0 == 0) {
    return utm_origin(*lon_0, x_0, y_0);
  }
  return tmerc_origin(lat_0, *lon_0, k, x_0, y_0);
}

// PROJ's linear units: a "+units" word and the metres of one.
struct ProjUnit {
  std::string_view word;
  double to_meter;
};
constexpr std::array<ProjUnit, 21> kProjUnits{{
    {"m", 1},
    {"km", 1000},
    {"dm", 0.1},
    {"cm", 0.01},
    {"mm", 0.001},
    {"kmi", 1852},
    {"in", 0.0254},
    {"ft", 0.3048},
    {"yd", 0.9144},
    {"mi", 1609.344},
    {"fath", 1.8288},
    {"ch", 20.1168},
    {"link", 0.201168},
    {"us-in", 1 / 39.37},
    {"us-ft", 0.304800609601219},
    {"us-yd", 0.914401828803658},
    {"us-ch", 20.11684023368047},
    {"us-mi", 1609.347218694437},
    {"ind-yd", 0.91439523},
    {"ind-ft", 0.30479841},
    {"ind-ch", 20.11669506},
}};

// The axis order and unit a PROJ text states its coordinates in ("+axis", then "+units", which
// wins over "+to_meter", as in PROJ); nothing when PROJ refuses them: a unit it does not know,
// a "+to_meter" that is no positive length, an axis order other than x and y along the two
// horizontal axes with z up.
std::optional<core::GridPlacement> text_placement(const ProjTable& table) {
  core::GridPlacement out;
  if (const auto axis = table.find("axis"); axis != table.end() && axis->second != "enu") {
    if (!exports::axis_matrix(axis->second)) return std::nullopt;
    out.axis = axis->second;
  }
  if (const auto units = table.find("units"); units != table.end()) {
    const auto unit = std::find_if(kProjUnits.begin(), kProjUnits.end(),
                                   [&](const ProjUnit& u) { return u.word == units->second; });
    if (unit == kProjUnits.end()) return std::nullopt;
    if (unit->to_meter != 1) {
      out.to_meter = unit->to_meter;
      out.unit = "+units=" + units->second;
    }
  } else if (table.contains("to_meter")) {
    const std::optional<double> metres = proj_param(table, "to_meter");
    if (!metres || !(*metres > 0) || !std::isfinite(*metres)) return std::nullopt;
    if (*metres != 1) {
      out.to_meter = *metres;
      out.unit = "+to_meter=" + table.at("to_meter");
    }
  }
  return out;
}

// A PROJ text's origin and its datum. A grid on a datum of its own (another ellipsoid, a
// sphere, a shift to WGS84) keeps it, a tangent at an origin becoming that grid, and its
// (0, 0) is where the datum puts it.
struct ProjReading {
  ReadOrigin origin;
  ProjDatum datum;
};

// The reading's grid with `datum` and `placement` (either may be none), a tangent at an origin
// becoming that grid, and its (0, 0) where they put it: NaN off the globe (on_earth says so).
ReadOrigin with_frame(ReadOrigin origin, const std::optional<core::GridDatum>& datum,
                      const core::GridPlacement& placement) {
  if (!datum && placement == core::GridPlacement{}) return origin;
  core::GridFrame grid = origin.grid.value_or(
      core::GridFrame{origin.origin.latitude, origin.origin.longitude, 1, 0, 0});
  if (datum) grid.datum = datum;
  grid.placement = placement;
  origin.origin = grid_zero(grid).value_or(core::GeoOrigin{std::nan(""), std::nan(""), 0});
  origin.grid = std::move(grid);
  return origin;
}

// `offset` is the header's `<offset>`, in the placement's x, y, z and hdg (the rest unused).
std::optional<ProjReading> read_proj(const ProjPieces& pieces, const core::GridPlacement& offset) {
  const ProjTable table = proj_table(pieces);
  // An EPSG code states its own datum and unit.
  if (const std::optional<ReadOrigin> coded = epsg_origin(table)) {
    return ProjReading{with_frame(*coded, std::nullopt, offset), {}};
  }
  std::optional<ReadOrigin> origin = form_origin(table);
  // Without a projection PROJ reads no datum either.
  if (!origin) return std::nullopt;
  if (!table.contains("proj")) return ProjReading{*origin, {}};
  std::optional<ProjDatum> datum = proj_datum(table, pieces);
  if (!datum) return std::nullopt;
  std::optional<core::GridPlacement> placement = text_placement(table);
  if (!placement) return std::nullopt;
  placement->x = offset.x;
  placement->y = offset.y;
  placement->z = offset.z;
  placement->hdg = offset.hdg;
  return ProjReading{with_frame(*origin, datum->datum, *placement), std::move(*datum)};
}

// A grid whose numbers place the points around its origin nowhere finite on the earth: a scale
// so small that the mapping overflows, an ellipsoid of another body's size (PROJ refuses such a
// text).
bool finite_place(const core::GridFrame& grid) {
  // PROJ takes an ellipsoid more than a fifth larger or smaller than the earth's mean radius
  // for another body's, and places nothing of it on the earth.
  constexpr double kEarthRadius = 6'375'000;  // m
  if (grid.datum && !(std::fabs(grid.datum->a - kEarthRadius) < 0.2 * kEarthRadius)) return false;
  const geo::GridProjector projector(exports::projected_grid(grid), {});
  // The grid's own origin and a metre from it along each axis, there and back: a scale that
  // makes a metre of the file a million kilometres of the grid gives them no place.
  constexpr double kBack = 1;  // m (a datum shift goes back within centimetres)
  const auto centre = projector.forward({grid.lat_0, grid.lon_0, 0});
  if (!centre) return false;
  for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, 1.0}}) {
    const double x = centre->x + dx;
    const double y = centre->y + dy;
    const auto at = projector.reverse({x, y, 0});
    if (!at || !valid_latlon(at->latitude, at->longitude)) return false;
    const auto back = projector.forward(*at);
    if (!back || !(std::hypot(back->x - x, back->y - y) <= kBack)) return false;
  }
  return true;
}

// Metres of the header `<offset>`'s move and height, and radians of its turn, past which it
// places the map nowhere on the earth: twenty-five times round it, and a turn the file's
// number no longer states to a ten-millionth of a radian.
constexpr double kFarthestOffset = 1e9;

// The header `<offset>`'s fields (x, y, z, hdg) in a placement, with the file's text of each.
struct HeaderOffset {
  core::GridPlacement placement;
  std::array<std::string, 4> texts;  // "" for a field the file leaves out
  FilePlace place;                   // the `<offset>`'s
};

constexpr std::array<std::string_view, 4> kOffsetFields = {"x", "y", "z", "hdg"};

std::array<double*, 4> offset_fields(core::GridPlacement& placement) {
  return {&placement.x, &placement.y, &placement.z, &placement.hdg};
}

// The offset's fields past kFarthestOffset, as their indices in kOffsetFields.
std::vector<std::size_t> far_offset_fields(core::GridPlacement placement) {
  std::vector<std::size_t> out;
  const std::array<double*, 4> fields = offset_fields(placement);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!(std::fabs(*fields[i]) <= kFarthestOffset)) out.push_back(i);
  }
  return out;
}

// The grid places the file's (0, 0) at a latitude and longitude it maps back from, within a
// metre: a false origin or an `<offset>` move the mapping cannot invert (a northing of 1e300
// reversed onto some latitude) places nothing.
bool zero_maps_back(const core::GridFrame& grid) {
  const geo::GridProjector projector(exports::projected_grid(grid), {});
  const auto at = projector.reverse({0, 0, 0});
  if (!at || !valid_latlon(at->latitude, at->longitude)) return false;
  const auto back = projector.forward(*at);
  return back && std::hypot(back->x, back->y) <= 1;
}

// A reading's origin lies on the earth, its grid (when it has one) placing points there.
bool on_earth(const ReadOrigin& origin) {
  return !origin.grid ||
         (valid_latlon(origin.origin.latitude, origin.origin.longitude) &&
          far_offset_fields(origin.grid->placement).empty() && finite_place(*origin.grid) &&
          zero_maps_back(*origin.grid));
}

// The grid with the header `<offset>`'s move cut to `x` and `y` places the map on the earth.
bool moved_on_earth(core::GridFrame grid, double x, double y) {
  grid.placement.x = x;
  grid.placement.y = y;
  const std::optional<core::GeoOrigin> zero = grid_zero(grid);
  return zero && on_earth(ReadOrigin{*zero, core::Projection::LocalCartesian, grid});
}

// The fields of the header `<offset>` that leave a grid's reading no place on the earth: those
// past any place, else those of the move (x, y) that alone leave none, or the move as a whole,
// when the grid places the map without it. None when the reading lies on the earth.
std::vector<std::size_t> unplacing_offset_fields(const ReadOrigin& origin) {
  if (!origin.grid || on_earth(origin)) return {};
  std::vector<std::size_t> out = far_offset_fields(origin.grid->placement);
  if (!out.empty()) return out;
  const core::GridPlacement& offset = origin.grid->placement;
  if (!moved_on_earth(*origin.grid, 0, 0)) return {};
  if (!moved_on_earth(*origin.grid, offset.x, 0)) out.push_back(0);
  if (!moved_on_earth(*origin.grid, 0, offset.y)) out.push_back(1);
  if (out.empty()) out = {0, 1};
  return out;
}

// "the header `<offset>` gives ... (`y` "1e300")": the fields named with the file's texts.
std::string unplacing_offset_warning(const std::vector<std::size_t>& fields,
                                     const HeaderOffset& offset) {
  std::string named;
  for (const std::size_t i : fields) {
    if (!named.empty()) named += ", ";
    named += support::format("`{}` {}", kOffsetFields[i], support::quoted_literal(offset.texts[i]));
  }
  return support::format(
      "the header `<offset>` gives the map's points no finite place on the earth ({}), so the "
      "map is placed at latitude 0, longitude 0 in its own metres",
      named);
}

// The header's `<offset>` (x, y, z, hdg; each 0 when absent) in a placement's fields; one
// that is no finite number is named and passed over.
HeaderOffset header_offset(const XmlElement& document, ReadWarnings& warnings) {
  HeaderOffset out;
  const XmlElement* header = document.child("header");
  const XmlElement* offset = header ? header->child("offset") : nullptr;
  if (!offset) return out;
  out.place = line_place(*offset, "offset");
  const std::array<double*, 4> fields = offset_fields(out.placement);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string_view name = kOffsetFields[i];
    const std::optional<std::string> text = attribute_text(*offset, name);
    if (!text) continue;
    out.texts[i] = *text;
    const std::optional<double> value = decimal_number(*text);
    if (value && std::isfinite(*value)) {
      *fields[i] = *value;
      continue;
    }
    warnings.push_plain(
        support::format("the header `<offset>`'s `{}` {} is no finite number, so it is read as 0",
                        name, support::quoted_literal(*text)),
        out.place);
  }
  return out;
}

// The keys of a PROJ text that the map uses: those its forms read, those the OpenDRIVE
// export writes itself, and those its datum states when it has one of its own (`datum_keys`).
bool used_proj_key(std::string_view key, const std::vector<std::string>& datum_keys) {
  for (const std::string_view used : {"proj", "lat_0", "lon_0", "k", "k_0", "x_0", "y_0", "zone",
                                      "south", "init", "datum", "units", "to_meter", "axis",
                                      "no_defs", "lat_ts"}) {
    if (key == used) return true;
  }
  for (const std::string& used : datum_keys) {
    if (key == used) return true;
  }
  return support::ascii_lower(key).starts_with("epsg:");
}

// The pieces of a PROJ text whose keys the map does not use, in the text's order, each
// with one leading "+": "+geoidgrids=egm96_15.gtx +vunits=m".
std::string unused_proj_parts(const ProjPieces& pieces,
                              const std::vector<std::string>& datum_keys) {
  std::string out;
  for (const auto& [key, piece] : pieces) {
    if (used_proj_key(key, datum_keys)) continue;
    if (!out.empty()) out += ' ';
    out += '+';
    out += piece;
  }
  return out;
}

// What a reading applies that a user may not expect, each as the read warning says it: a key
// given twice (read as PROJ reads it, by its first value), coordinates in another unit than
// the metre, and a text PROJ refuses for naming no projection, read as CARLA reads it.
std::vector<std::string> placement_notes(const ProjPieces& pieces, const ReadOrigin& origin) {
  std::vector<std::string> out;
  for (const RepeatedProjKey& repeated : repeated_proj_keys(pieces)) {
    out.push_back(support::format(
        "the `<geoReference>` gives `+{}` more than once; the map is placed by the first, `+{}`, "
        "as PROJ reads it, not by `+{}`",
        repeated.key, repeated.read, repeated.passed_over));
  }
  if (origin.grid && !origin.grid->placement.unit.empty()) {
    out.push_back(support::format(
        "the `<geoReference>` states the file's coordinates in `{}` ({} m each), so every export "
        "places the file's x and y as that unit, as PROJ does; the map's own lengths (lane "
        "widths, heights) stay the numbers the file writes",
        origin.grid->placement.unit, support::shortest(origin.grid->placement.to_meter)));
  }
  if (!proj_table(pieces).contains("proj") && !origin.grid) {
    out.push_back(support::format(
        "the `<geoReference>` names no projection (`+proj`), so PROJ refuses it; it is read as "
        "CARLA reads it, the map's (0, 0) at latitude {}, longitude {} on WGS84, and every export "
        "places the map as it places a map made at that origin",
        support::shortest(origin.origin.latitude), support::shortest(origin.origin.longitude)));
  }
  return out;
}

// Whether the element holds text (a `<geoReference>` without any says nothing).
bool has_text(const XmlElement& element) { return element.cdata && !element.cdata->empty(); }

// Every `<geoReference>` with text but `used` (in the header, then beside it), and every
// `<offset>` but the header's first, named with its place as not read.
void note_unread_elements(const XmlElement& document, const XmlElement& used,
                          ReadWarnings& warnings) {
  const XmlElement* header = document.child("header");
  for (const XmlElement* parent : {header, &document}) {
    for (const XmlElement* georeference : children_named(*parent, "geoReference")) {
      if (georeference == &used || !has_text(*georeference)) continue;
      warnings.push_plain(
          support::format("the map is placed by the `<geoReference>` at line {}, so this one, "
                          "{}, is not read",
                          used.line, support::quoted_literal(*georeference->cdata)),
          line_place(*georeference, "geoReference"));
    }
  }
  const std::vector<const XmlElement*> offsets = children_named(*header, "offset");
  for (std::size_t i = 1; i < offsets.size(); ++i) {
    warnings.push_plain(
        support::format("the header has more than one `<offset>`; the first, at line {}, is "
                        "read, and this one is not",
                        offsets.front()->line),
        line_place(*offsets[i], "offset"));
  }
  for (const XmlElement* offset : children_named(document, "offset")) {
    warnings.push_plain(
        "the `<offset>` stands beside the `<header>`, not inside it, and is not read: the map "
        "is placed without it",
        line_place(*offset, "offset"));
  }
}

// The header `<offset>`, when it moves the map at all, named as not read: the map is placed
// by no grid for it to move the map in (`why`).
void note_unused_offset(const HeaderOffset& offset, std::string_view why,
                        ReadWarnings& warnings) {
  if (offset.placement.x == 0 && offset.placement.y == 0 && offset.placement.z == 0 &&
      offset.placement.hdg == 0) {
    return;
  }
  warnings.push_plain(
      support::format("the header `<offset>` moves the map within the grid of its "
                      "`<geoReference>`, and {}, so it is not read",
                      why),
      offset.place);
}

// Origin and projection, with the warning the source costs; `unused` the parts of the file's
// PROJ text the map does not use, when its origin is the text's; `unplaced` the text and the
// header `<offset>` when the reader does not place the map by them.
ReadOrigin decide_origin(const XmlElement& document, const ReadOptions& options,
                         ReadWarnings& warnings, std::string& unused,
                         std::optional<core::UnplacedGeoreference>& unplaced) {
  if (options.origin) return *options.origin;
  const ReadOrigin none{core::GeoOrigin{0, 0, 0}, core::Projection::LocalCartesian, std::nullopt};
  const XmlElement* header = document.child("header");
  const XmlElement* georeference = georeference_of(document);
  if (georeference == nullptr) {
    warnings.push_plain(std::string(kNoGeoreference), line_place(*header, "header"));
    const HeaderOffset offset = header_offset(document, warnings);
    note_unused_offset(offset, "the document has none", warnings);
    note_unread_elements(document, *header, warnings);
    return none;
  }
  const std::string& text = *georeference->cdata;
  const FilePlace place = line_place(*georeference, "geoReference");
  if (georeference != header->child("geoReference")) {
    warnings.push_plain(std::string(kMisplacedGeoreference), place);
  }
  note_unread_elements(document, *georeference, warnings);
  const ProjPieces pieces = proj_pieces(text);
  const HeaderOffset offset = header_offset(document, warnings);
  auto reading = read_proj(pieces, offset.placement);
  const std::vector<std::size_t> unplacing =
      reading ? unplacing_offset_fields(reading->origin) : far_offset_fields(offset.placement);
  if (!unplacing.empty()) {
    warnings.push_plain(unplacing_offset_warning(unplacing, offset), offset.place);
    return none;
  }
  if (reading && !on_earth(reading->origin)) {
    warnings.push_plain(support::format(
        "the `<geoReference>` {} gives the map's points no finite place on the earth (a scale or "
        "a radius out of range, which PROJ refuses), so the map is placed at latitude 0, "
        "longitude 0 in its own metres",
        support::quoted_literal(text)), place);
    return none;
  }
  if (reading) {
    warnings.push_plain(std::string(kAltitudeWarning), place);
    for (std::string& note : reading->datum.not_applied) {
      warnings.push_plain(std::move(note), place);
    }
    for (std::string& note : placement_notes(pieces, reading->origin)) {
      warnings.push_plain(std::move(note), place);
    }
    if (!reading->origin.grid) {
      note_unused_offset(offset, "that names no projection (`+proj`)", warnings);
    }
    unused = unused_proj_parts(pieces, reading->datum.keys);
    return reading->origin;
  }
  warnings.push_plain(support::format(
      "the `<geoReference>` {} is not one of the forms the reader knows, so the map is placed "
      "at latitude 0, longitude 0 in its own metres; the OpenDRIVE export and the CARLA package "
      "write it back as it stands, with the header `<offset>`",
      support::quoted_literal(text)), place);
  unplaced = core::UnplacedGeoreference{text, offset.placement};
  return none;
}

core::Handedness read_handedness(const XmlElement& document, ReadWarnings& warnings) {
  std::optional<core::Handedness> first;
  for (const XmlElement* road : children_named(document, "road")) {
    const std::optional<std::string> rule = attribute_text(*road, "rule");
    // A word the table does not know says nothing, like no `rule` at all.
    const std::optional<core::Handedness> side =
        rule ? core::kHandedness.parse(*rule, core::kOpenDrive) : std::nullopt;
    if (!side) continue;
    if (!first) {
      first = side;
    } else if (*side != *first) {
      warnings.note_str(kOppositeRule, element_place(*road, "road"));
    }
  }
  return first.value_or(core::Handedness::RightHand);
}

// Every junction of the document, empty, with its trace link: on the map before any road.
support::Result<void, OpenDriveReadError> read_junctions(ReadContext& context) {
  for (const XmlElement* element : children_named(context.document, "junction")) {
    KORVANE_TRY_ASSIGN(const std::string id, required_text(*element, "id"));
    core::Junction junction;
    junction.id = core::JunctionId::named(id);
    junction.name = attribute_text(*element, "name");
    const core::JunctionId junction_id = junction.id;
    if (context.map.junctions.insert(junction_id, std::move(junction))) {
      return support::fail(OpenDriveReadError::contradiction(
          support::format("two junctions are numbered {}", junction_id)));
    }
    context.trace.link(junction_id, support::format("junction:{}", id), trace::LinkRel::Exact);
  }
  return {};
}

}  // namespace

const XmlElement* georeference_of(const XmlElement& document) {
  const auto with_text = [](const XmlElement* georeference) -> const XmlElement* {
    if (!georeference || !georeference->cdata || georeference->cdata->empty()) return nullptr;
    return georeference;
  };
  const XmlElement* header = document.child("header");
  if (const XmlElement* inside = with_text(header ? header->child("geoReference") : nullptr)) {
    return inside;
  }
  return with_text(document.child("geoReference"));
}

std::optional<ReadOrigin> proj_origin(std::string_view text) {
  auto reading = read_proj(proj_pieces(text), {});
  if (!reading || !on_earth(reading->origin)) return std::nullopt;
  return reading->origin;
}

support::Result<ReadContext, OpenDriveReadError> read_georeference(const XmlElement& document,
                                                                   const ReadOptions& options) {
  ReadWarnings warnings(options.source);
  std::string kept_proj;
  std::optional<core::UnplacedGeoreference> unplaced;
  const ReadOrigin origin = decide_origin(document, options, warnings, kept_proj, unplaced);

  core::MapMetadata metadata;
  metadata.origin = origin.origin;
  metadata.projection = origin.projection;
  metadata.grid = origin.grid;
  metadata.kept_proj = std::move(kept_proj);
  metadata.unplaced = std::move(unplaced);
  metadata.handedness = read_handedness(document, warnings);
  metadata.name = attribute_text(*document.child("header"), "name");
  metadata.sampling.max_segment_length = options.sampling;

  ReadContext context{core::Map(std::move(metadata)), std::move(warnings), {}, document,
                      options, {}, {}, {}, std::nullopt, {}, 0, {}, {}, {}};
  context.trace.format = "opendrive";
  context.trace.imported = true;
  for (const XmlElement* road : children_named(document, "road")) {
    const std::string id = attribute_text(*road, "id").value_or("");
    context.road_ids.insert_or_assign(id, core::RoadId::named(id));
  }
  for (const XmlElement* junction : children_named(document, "junction")) {
    const std::string id = attribute_text(*junction, "id").value_or("");
    context.junction_ids.insert_or_assign(id, core::JunctionId::named(id));
  }
  KORVANE_TRY(read_junctions(context));
  return context;
}

}  // namespace korvane::opendrive
