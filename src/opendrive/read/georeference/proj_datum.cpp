#include "opendrive/read/georeference/proj_datum.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>

#include "geo/ellipsoid.hpp"
#include "opendrive/document_values.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/quoted.hpp"

namespace korvane::opendrive {

namespace {

// An ellipsoid this near WGS84's in both axes (GRS80 is 0.1 mm off) is read as WGS84.
constexpr double kSameAxis = 1e-3;  // m

// The keys a datum's text is made of.
constexpr std::array<std::string_view, 11> kDatumKeys{
    "R", "a", "b", "rf", "f", "es", "e", "ellps", "datum", "towgs84", "nadgrids"};

// The keys that make an ellipsoid a sphere of one of its radii, which the reader does not
// apply.
constexpr std::array<std::string_view, 7> kSphereOf{"R_A", "R_V", "R_a", "R_g",
                                                   "R_h", "R_lat_a", "R_lat_g"};

// PROJ's datum names the reader places: the ellipsoid of each and its shift to WGS84 as PROJ
// states it (within a centimetre of the transformation PROJ takes over the datum's own area).
// Those PROJ shifts by a grid ("NAD27", "potsdam") or by another transformation than its
// stated shift ("hermannskogel", "ire65") are read as names the reader does not know.
struct NamedDatum {
  std::string_view name;
  std::string_view ellipsoid;
  std::array<double, 7> to_wgs84;  // all 0: none
};
constexpr std::array<NamedDatum, 6> kNamedDatums{{
    {"WGS84", "WGS84", {}},
    {"NAD83", "GRS80", {}},
    {"GGRS87", "GRS80", {-199.87, 74.79, 246.62, 0, 0, 0, 0}},
    {"carthage", "clrk80ign", {-263, 6, 431, 0, 0, 0, 0}},
    {"nzgd49", "intl", {59.47, -5.04, 187.44, 0.47, -0.1, 1.024, -4.5993}},
    {"OSGB36", "airy", {446.448, -125.157, 542.06, 0.1502, 0.247, 0.8421, -20.4894}},
}};

const NamedDatum* named_datum(std::string_view name) {
  for (const NamedDatum& datum : kNamedDatums) {
    if (datum.name == name) return &datum;
  }
  return nullptr;
}

// "+towgs84=446.448,-125.157,542.06,…": 3 numbers where the rest are 0.
std::string towgs84_piece(const std::array<double, 7>& shift) {
  const bool three = shift[3] == 0 && shift[4] == 0 && shift[5] == 0 && shift[6] == 0;
  std::string out = "+towgs84=";
  for (std::size_t i = 0; i < (three ? 3U : 7U); ++i) {
    if (i > 0) out += ',';
    out += support::shortest(shift[i]);
  }
  return out;
}

constexpr std::string_view kPlacedOnWgs84 =
    "so the map is placed on WGS84 with the text's numbers: it may lie some hundred metres "
    "from where PROJ puts it";

std::string quoted(std::string_view text) { return support::quoted_literal(text); }

bool all_null_grids(std::string_view list) {
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = list.find(',', at);
    if (list.substr(at, comma - at) != "@null") return false;
    if (comma == std::string_view::npos) return true;
    at = comma + 1;
  }
}

// "+towgs84": 3 or 7 numbers, comma-separated; the rotations and scale 0 with three.
std::optional<std::array<double, 7>> helmert_numbers(std::string_view list) {
  std::array<double, 7> out{};
  std::size_t count = 0;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = list.find(',', at);
    const std::optional<double> value = decimal_number(list.substr(at, comma - at));
    if (!value || !std::isfinite(*value) || count == out.size()) return std::nullopt;
    out[count++] = *value;
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  if (count != 3 && count != 7) return std::nullopt;
  return out;
}

bool positive_length(std::optional<double> value) {
  return value && std::isfinite(*value) && *value > 0;
}

// A flattening from a shape key, or nothing when its value is no shape.
std::optional<double> flattening_from(std::string_view key, double value, double a) {
  if (!std::isfinite(value)) return std::nullopt;
  if (key == "rf") return value > 0 ? std::optional(1 / value) : std::nullopt;
  if (key == "b") return value > 0 && value <= a ? std::optional((a - value) / a) : std::nullopt;
  if (!(value >= 0 && value < 1)) return std::nullopt;
  if (key == "f") return value;
  // e² from "es", or from "e" squared; the flattening 1 - sqrt(1 - e²).
  const double e2 = key == "es" ? value : value * value;
  return 1 - std::sqrt(1 - e2);
}

struct Settled {
  geo::Ellipsoid ellipsoid;
  bool wgs84_datum = false;  // WGS84 by name or by saying nothing: no "+towgs84" applies
  bool known = true;         // false: a name the reader does not know, read as WGS84
  const NamedDatum* datum = nullptr;  // the "+datum" named, when the reader knows it
};

// The ellipsoid as PROJ settles it; nothing when PROJ refuses it. An unknown name costs a
// note and leaves WGS84, as if nothing were said.
std::optional<Settled> settle_ellipsoid(const ProjTable& table, std::vector<std::string>& notes) {
  const Settled unknown{geo::kWgs84, true, false};
  if (table.contains("R")) {
    const std::optional<double> r = proj_param(table, "R");
    if (!positive_length(r)) return std::nullopt;
    return Settled{geo::Ellipsoid{*r, 0}, false};
  }
  Settled settled{geo::kWgs84, true};
  bool named = true;
  if (const auto datum = table.find("datum"); datum != table.end()) {
    const NamedDatum* named_as = named_datum(datum->second);
    if (named_as && named_as->name != "WGS84") {
      settled = Settled{*geo::named_ellipsoid(named_as->ellipsoid), false, true, named_as};
    } else if (!named_as) {
      notes.push_back(support::format("the `<geoReference>` names the datum {}, which the reader "
                                      "does not know, {}",
                                      quoted(datum->second), kPlacedOnWgs84));
      return unknown;
    }
  } else if (const auto ellps = table.find("ellps"); ellps != table.end()) {
    const std::optional<geo::Ellipsoid> known = geo::named_ellipsoid(ellps->second);
    if (!known) {
      notes.push_back(support::format("the `<geoReference>` names the ellipsoid {}, which the "
                                      "reader does not know, {}",
                                      quoted(ellps->second), kPlacedOnWgs84));
      return unknown;
    }
    settled = Settled{*known, false};
  } else if (table.contains("a")) {
    named = false;
    settled = Settled{geo::Ellipsoid{0, 0}, false};  // a sphere of the size below
  }
  if (table.contains("a")) {
    const std::optional<double> a = proj_param(table, "a");
    if (!positive_length(a)) return std::nullopt;
    settled.ellipsoid.a = *a;
    settled.wgs84_datum = false;
  }
  // A named ellipsoid takes its shape from "+rf" or "+b" alone; one stated by its size from
  // the first of these that is given.
  static constexpr std::array<std::string_view, 5> kShapes{"rf", "f", "es", "e", "b"};
  for (const std::string_view key : kShapes) {
    if (named && key != "rf" && key != "b") continue;
    if (!table.contains(key)) continue;
    const std::optional<double> value = proj_param(table, key);
    const std::optional<double> f =
        value ? flattening_from(key, *value, settled.ellipsoid.a) : std::nullopt;
    if (!f) return std::nullopt;
    settled.ellipsoid.f = *f;
    settled.wgs84_datum = false;
    break;
  }
  return settled;
}

bool near_wgs84(const geo::Ellipsoid& ellipsoid) {
  return std::fabs(ellipsoid.a - geo::kWgs84.a) <= kSameAxis &&
         std::fabs(geo::polar_radius(ellipsoid) - geo::polar_radius(geo::kWgs84)) <= kSameAxis;
}

bool datum_key(std::string_view key) {
  for (const std::string_view k : kDatumKeys) {
    if (k == key) return true;
  }
  return false;
}

}  // namespace

std::optional<ProjDatum> proj_datum(const ProjTable& table, const ProjPieces& pieces) {
  ProjDatum out;
  const auto settled = settle_ellipsoid(table, out.not_applied);
  if (!settled) return std::nullopt;
  for (const std::string_view key : kSphereOf) {
    if (!table.contains(key)) continue;
    out.not_applied.push_back(support::format(
        "the `<geoReference>` makes its ellipsoid a sphere ({}), which the reader does not "
        "apply, so the map is placed on the ellipsoid itself",
        quoted(support::format("+{}", key))));
  }
  if (const auto pm = table.find("pm"); pm != table.end() && pm->second != "greenwich" &&
                                        decimal_number(pm->second) != 0.0) {
    out.not_applied.push_back(support::format(
        "the `<geoReference>` names the prime meridian {}, which the reader does not apply, so "
        "its longitudes are counted from Greenwich",
        quoted(pm->second)));
  }
  if (!settled->known) return out;  // WGS84, as the text's numbers say
  const Settled& at = *settled;

  std::optional<std::array<double, 7>> shift;
  bool named_shift = false;  // the named datum's own, which the text leaves to the name
  bool grids_stated = false;
  if (const auto grids = table.find("nadgrids"); grids != table.end()) {
    // A grid shift wins over "+towgs84"; only the null grid is one the reader can apply.
    grids_stated = all_null_grids(grids->second);
    if (!grids_stated) {
      out.not_applied.push_back(support::format(
          "the `<geoReference>` names the datum grid {}, which the reader cannot apply, so the "
          "map is placed on its ellipsoid without that shift: it may lie some hundred metres "
          "from where PROJ puts it with the grid",
          quoted(grids->second)));
    }
  } else if (table.contains("towgs84")) {
    shift = helmert_numbers(table.at("towgs84"));
    if (!shift) return std::nullopt;
    if (at.wgs84_datum || *shift == std::array<double, 7>{}) shift.reset();
  } else if (at.datum && at.datum->to_wgs84 != std::array<double, 7>{}) {
    // The named datum's own shift, which a text stating its own "+towgs84" or grid replaces.
    shift = at.datum->to_wgs84;
    named_shift = true;
  }
  if (!shift && near_wgs84(at.ellipsoid)) return out;

  core::GridDatum datum{at.ellipsoid.a, at.ellipsoid.f, shift, {}, {}};
  if (named_shift) {
    datum.spelled_text =
        support::format("+ellps={} {}", at.datum->ellipsoid, towgs84_piece(*shift));
  }
  // The pieces that state it, in the text's order, each key once (its first, as PROJ reads it).
  std::map<std::string_view, std::size_t> first;
  for (std::size_t i = 0; i < pieces.size(); ++i) first.emplace(pieces[i].first, i);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto& [key, piece] = pieces[i];
    if (!datum_key(key) || (key == "nadgrids" && !grids_stated) || first[key] != i) continue;
    if (!datum.proj_text.empty()) datum.proj_text += ' ';
    datum.proj_text += '+';
    datum.proj_text += piece;
    out.keys.push_back(key);
  }
  out.datum = std::move(datum);
  return out;
}

}  // namespace korvane::opendrive
