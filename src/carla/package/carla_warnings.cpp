/*
 * Builds the list of warnings for a package by measuring the map, its options and freshly built
 * meshes, without writing a file. One entry function makes the meshes once and hands them to the
 * checks on names and roads, while the checks on buildings, land, furniture and georeference work
 * from the map and options. Each check appends finished sentences to the same vector, so the call
 * order is the order a reader sees. Counts are gathered first and worded afterwards, which gives
 * one sentence per kind of problem rather than one per object.
 */
#include "carla/package/carla_warnings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "carla/carla_classes.hpp"
#include "carla/carla_names.hpp"
#include "carla/furniture/furniture_build.hpp"
#include "carla/map_logic.hpp"
#include "carla/package/junction_overlaps.hpp"
#include "carla/package/carla_package.hpp"
#include "carla/package/map_meshes.hpp"
#include "carla/texture_manifest.hpp"
#include "export/map_projector.hpp"
#include "export/placement_gap.hpp"
#include "geo/grid_projector.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "opendrive/controllers.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::carla {

namespace {

using core::MeshKind;
using support::counted;
using support::format;
using support::with_count;

// Heights of overlapping surfaces closer than this are one plane to a renderer's depth buffer.
constexpr double kCoplanar = 0.01;  // m

// The word a misclassified mesh of that kind is called by; none for a building part.
constexpr std::array<std::string_view, core::kMeshKindCount> kKindWords{
    "road", "marking", "sidewalk", "curb", "gutter", "terrain", "", "traffic light",
    "traffic sign"};

std::string_view label_word(CarlaLabel label) { return kCarlaLabelWords.word(label); }

// Steps 2 to 4: the meshes' names against what CARLA does with them. False when there is no
// mesh at all.
bool mesh_warnings(const MapMeshes& built, std::vector<std::string>& out) {
  if (built.meshes.empty()) {
    out.emplace_back(
        "the map produced no surface at all: a CARLA package needs a mesh, and an .xodr on its "
        "own imports as an empty level");
    return false;
  }
  // A mesh can add to both tallies: a name that holds a dropped word is still compared by class,
  // since the two tests ask different questions of the same name.
  std::uint64_t dropped = 0;
  std::map<std::pair<MeshKind, CarlaLabel>, std::uint64_t> misread;  // ordered by kind, label
  for (const core::Mesh& mesh : built.meshes) {
    if (carla_drop_word(mesh.name)) ++dropped;
    // The wanted label comes from the kind the mesh was built as, the given one from its name
    // alone, as CARLA would read it. A mesh is counted only when the labels differ, so two kinds
    // that share a label never count as misread for being swapped with each other.
    const CarlaLabel meant = mesh_kind_label(mesh.kind);
    const CarlaLabel given = carla_class_label(carla_class_of(mesh.name));
    if (meant != given) ++misread[{mesh.kind, given}];
  }
  if (dropped > 0) {
    out.push_back(with_count(
        "{n} mesh {name holds|names hold} `light` or `sign`; CARLA's ValidateStaticMesh drops any "
        "mesh whose name or material holds either word, before it is placed, without logging "
        "it. {That mesh|Those meshes} will not be in the map",
        dropped));
  }
  // The map's key holds both labels' information, so road meshes misread in two different ways
  // give two sentences, each with its own count. Three road meshes misread the same way give a
  // single sentence about 3 road meshes. Iterating an ordered map also keeps the sentences in the
  // same order from run to run.
  for (const auto& [pair, count] : misread) {
    const auto [kind, given] = pair;
    // Buildings have a sentence of their own in building_warning, which depends on how they are
    // placed. Their entry in kKindWords is empty, so without this skip the sentence would have no
    // noun.
    if (kind == MeshKind::Building) continue;
    // The kind's numeric value is the index, so kKindWords has to follow the order of the MeshKind
    // enumerators. Inserting or reordering a kind means changing the table with it, or a mesh is
    // reported under another kind's word.
    const std::string_view word = kKindWords[static_cast<std::size_t>(kind)];
    out.push_back(format("{} will be tagged `{}` ({}) rather than `{}`",
                         counted(count, format("{} mesh", word), format("{} meshes", word)),
                         label_word(given), carla_label_tag(given),
                         label_word(mesh_kind_label(kind))));
  }
  return true;
}

// Says what becomes of the map's buildings under the chosen placement, counted from the map and
// not from the meshes. The text passes through two fillers: format puts in the plain values and
// turns each doubled brace into a single one, then with_count fills the number and picks the
// singular or plural wording. So `{{n}} {{building is|buildings are}}` becomes `{n} {building
// is|buildings are}`, and with one building `1 building is`. Single braces there would be taken by
// format too early.
void building_warning(const core::Map& map, const CarlaExportOptions& options,
                      std::vector<std::string>& out) {
  const std::uint64_t n = map.buildings.size();
  if (n == 0) return;
  switch (options.buildings) {
    case BuildingsPlacement::InMap:
      out.push_back(with_count(
          format("{{n}} {{building is|buildings are}} in the map's FBX, so {{it|they}} will "
                 "stand in the level \u2014 and CARLA will tag {{it|every one of them}} "
                 "`Terrain` ({}) rather than `Buildings` ({}). Its MoveAssets commandlet knows "
                 "six mesh names, none of them a building, and sorts everything else into "
                 "Terrain. Export {{it as a prop|them as props}} to be tagged correctly and "
                 "stood in the level by the package's script instead",
                 10, 3),
          n));
      return;
    case BuildingsPlacement::Props:
      out.push_back(with_count(
          format("{{n}} {{building is a prop|buildings are props}}, tagged `Buildings` ({}) and "
                 "stood in the level by the package's script rather than by CARLA's importer, "
                 "which places what it finds in a map's four semantic folders and nothing else: "
                 "until `{}.py` has run `korvane.carla_furniture`, the town waits in the content "
                 "browser",
                 3, options.package),
          n));
      return;
    // No value but the count goes into this sentence, so it skips format and its braces are
    // single.
    case BuildingsPlacement::Omitted:
      out.push_back(with_count(
          "{n} {building was|buildings were} not written: the package has roads and no town", n));
      return;
  }
}

// Adds exactly one sentence about the land, chosen by what shapes it, in order of precedence: the
// map's own TIN surfaces, then a ground extent, then a verge alone, then nothing. The order
// matters because a map with a TIN may also have a verge and a ground extent set, and the terrain
// is then what has to be described.
void land_warning(const core::Map& map, const CarlaExportOptions& options,
                  std::vector<std::string>& out) {
  const double verge = options.surface.verge_width;
  const double ground = options.surface.ground_extent;
  if (!map.tin_surfaces.empty()) {
    std::uint64_t nodes = 0;
    for (const core::TinSurface& surface : map.tin_surfaces) nodes += surface.tin.nodes.size();
    // The seam is the verge width capped at one metre: a verge of 8 gives 1, a verge of 0 gives 0.
    // NaN needs its own test because std::min(verge, 1.0) returns its first argument when the
    // comparison is false, and would carry the NaN into the text.
    const double seam = std::isnan(verge) ? 1.0 : std::min(verge, 1.0);
    out.push_back(format(
        "the land is the map's own terrain \u2014 {}, {}, {} breaklines kept as edges "
        "\u2014 re-triangulated round the roads as this exporter samples them, with at most a "
        "{:.0} m seam; it stops where the terrain does, and it is tagged `Terrain` ({}) "
        "throughout",
        counted(map.tin_surfaces.size(), "TIN surface", "TIN surfaces"),
        counted(nodes, "node", "nodes"), support::of_count(map.tin_surfaces.size(), "its", "their"),
        seam, 10));
  } else if (ground > 0) {
    out.push_back(format(
        "the land past the {:.0} m verge is at the roads' own heights, out to {:.0} m beyond "
        "the network: flat where the roads are flat and sloping between roads at different "
        "heights, because a road network says nothing more about the land it runs through. "
        "Hills are CARLA's editor's to add",
        verge, ground));
  } else if (verge > 0) {
    out.push_back(format(
        "the land is a {:.0} m verge either side of each road and nothing further: a road "
        "network says nothing about the shape of the land it runs through, so there is no "
        "landscape here to invent one from. CARLA's editor is where a map gets terrain",
        verge));
  } else {
    out.emplace_back(
        "there is no ground at all past the roads: the verge and the ground are both switched "
        "off, so the land stops at the network's outermost edges and a vehicle that leaves a "
        "road there drives off the map");
  }
}

// A pavement is a variant, and one that holds some other alternative than PavedSurface counts as
// not asphalt, just like a paved surface of another sort.
bool asphalt(const core::Pavement& pavement) {
  const auto* paved = std::get_if<core::PavedSurface>(&pavement);
  return paved && *paved == core::PavedSurface::Asphalt;
}

// The connectors' surfaces: coplanar where they overlap on a level junction, one above the
// other on a junction that is not (each junction named with the largest height between them);
// where no two connectors of a junction overlap, neither is said.
void junction_warnings(const core::Map& map, std::span<const core::Mesh> meshes,
                       std::uint64_t connectors, std::vector<std::string>& out) {
  // Each overlap reported for a junction goes one of two ways: under kCoplanar it only sets the
  // flag, otherwise the junction is named in the list. A largest difference of 0.004 m is
  // coplanar, one of 0.3 m is listed. Since the largest difference decides, a junction that is
  // level in one place and stacked in another is listed as stacked.
  std::string stacked;
  std::uint64_t apart = 0;
  bool coplanar = false;
  for (const JunctionOverlap& overlap : junction_overlaps(map, meshes)) {
    if (overlap.largest < kCoplanar) {
      coplanar = true;
      continue;
    }
    // The separator is chosen from the count before it is raised, so the first junction gets none
    // and the later ones a comma.
    stacked += format("{}{} by up to {:.2} m", apart == 0 ? "" : ", ", overlap.junction,
                      overlap.largest);
    ++apart;
  }
  // Stays empty when no overlap is coplanar, and the sentence below then closes without a word on
  // z-fighting. With stacked junctions present as well, the wording is limited to the level ones,
  // so that it does not contradict the list that follows.
  std::string_view level;
  if (coplanar) {
    level = apart == 0 ? ". The overlap is coplanar and will z-fight"
                       : ". Where a junction is level the overlap is coplanar and will z-fight";
  }
  out.push_back(format(
      "{} own surface, so the carriageway inside a junction is written once per movement "
      "through it{}; CARLA's own maps have a single junction surface, which a road network has "
      "no way to describe",
      counted(connectors, "junction connector carries its", "junction connectors each carry their"),
      level));
  if (apart == 0) return;
  out.push_back(format(
      "{} surfaces overlap in plan at different heights, one movement's carriageway standing "
      "above another's rather than meeting it: {}",
      counted(apart, "junction is not level: its connectors'",
              "junctions are not level: their connectors'"),
      stacked));
}

// Gathers the road warnings in one pass over the roads and one over the objects. The meshes are
// only passed on to junction_warnings, which measures how the connectors' surfaces overlap.
void road_warnings(const core::Map& map, const CarlaExportOptions& options,
                   std::span<const core::Mesh> meshes, std::vector<std::string>& out) {
  std::uint64_t surfaced = 0;
  std::uint64_t connectors = 0;
  for (const core::Road& road : map.roads) {
    const auto& spans = road.pavement.spans;
    // A road counts once however many of its spans are not asphalt, and one with no spans at all
    // does not count, as any_of over an empty range is false.
    if (std::any_of(spans.begin(), spans.end(), [](const auto& span) {
          return !asphalt(span.second);
        })) {
      ++surfaced;
    }
    if (road.junction) ++connectors;
  }
  // The repainting comes from CARLA's own materials, so with them off the surfaces stay as drawn
  // and there is nothing to warn about.
  if (surfaced > 0 && options.use_carla_materials) {
    out.push_back(with_count(
        "{n} {road is|roads are} surfaced in something other than asphalt \u2014 gravel, "
        "concrete, dirt \u2014 and drawn so here, but CARLA's own materials are on and will "
        "repaint every road surface as its asphalt; turn them off to keep what the map says",
        surfaced));
  }
  std::uint64_t barriers = 0;
  for (const core::MapObject& object : map.objects) {
    const auto* barrier = std::get_if<core::BarrierObject>(&object.kind);
    // Only barriers without a structure are the ridges this sentence speaks of; those with one are
    // left out of the count.
    if (barrier && !barrier->structure) ++barriers;
  }
  if (barriers > 0) {
    out.push_back(with_count(format("{{n}} {{barrier is a ridge|barriers are ridges}} in the "
                                    "map's FBX, tagged `Terrain` ({}): CARLA has no class for a "
                                    "berm",
                                    10),
                             barriers));
  }
  // Without a connecting road there is no movement surface to describe, and the overlap search is
  // spared.
  if (connectors > 0) junction_warnings(map, meshes, connectors, out);
}

// Builds the furniture as the package would and compares it with what the map asks for, then looks
// for placed pieces CARLA will treat differently. It dereferences options.furniture, so the caller
// must have checked that it is set. `lights` and `signs` are the map's totals, while `l` and `s`
// are the numbers that found a place.
void placed_furniture_warnings(const core::Map& map, const CarlaExportOptions& options,
                               std::uint64_t lights, std::uint64_t signs,
                               std::vector<std::string>& out) {
  const FurnitureMeshes placed =
      build_furniture_meshes(map, options.name, options.surface, *options.furniture);
  const std::uint64_t l = placed.lights.size();
  const std::uint64_t s = placed.signs.size();
  // The comparison also guards the unsigned subtraction below, which would wrap round to a huge
  // number if more were placed than counted. With 5 lights and 3 signs in the map and 4 and 3
  // placed, 8 - 4 - 3 leaves 1 unplaced.
  if (l + s < lights + signs) {
    const std::uint64_t unplaced = lights + signs - l - s;
    out.push_back(with_count(
        format("{{n}} of the {} could not be placed \u2014 {{it governs|each governs}} no lane "
               "of a road with a carriageway to stand beside \u2014 and {{stays as a signal|stay "
               "as signals}} CARLA spawns its own furniture for",
               counted(lights + signs, "light or sign", "lights and signs")),
        unplaced));
  }
  if (l > 0 || s > 0) {
    out.push_back(format(
        "{} and {} are props, placed by the package's script rather than by CARLA's importer: "
        "until `{}.py` has run `korvane.carla_furniture`, the level has their signals and none "
        "of their meshes",
        counted(l, "light", "lights"), counted(s, "sign", "signs"), options.package));
  }
  // Counts lights and not controllers, since the sentence is about lights: a controller with no
  // junction and three lights adds 3. The controllers go through package_controllers so that the
  // count follows the package's set of them rather than the plain OpenDRIVE one.
  std::uint64_t loose = 0;
  for (const opendrive::Controller& controller :
       package_controllers(map, opendrive::build_controllers(map))) {
    if (!controller.junction) loose += controller.lights.size();
  }
  if (loose > 0) {
    out.push_back(with_count(
        "{n} {light governs|lights govern} lanes that lead into no junction, so {its controller "
        "belongs|their controllers belong} to none: CARLA runs {it|each} on its own and logs an "
        "error for the timing in map_logic.json it cannot apply",
        loose));
  }
  if (s > 0) {
    const auto count_signs = [&](auto test) {
      return static_cast<std::uint64_t>(
          std::count_if(placed.signs.begin(), placed.signs.end(), test));
    };
    const std::uint64_t unknown = count_signs(
        [](const FurnitureRecord& sign) { return sign.sign.kind == SignKind::Unknown; });
    if (unknown > 0) {
      out.push_back(with_count(
          "{n} {sign has a code|signs have codes} CARLA has no meaning for and {is|are} written "
          "with {it|them} verbatim: {it stands, segments as a sign, and governs|they stand, "
          "segment as signs, and govern} nothing. CARLA knows stop, yield and a speed limit "
          "\u2014 `stop`, `de205`, `de274-50`, `speed_limit_50`",
          unknown));
    }
    // The limit is matched exactly and only on signs read as speed limits; a sign of unknown kind
    // was counted above and is not repeated here.
    const std::uint64_t fast = count_signs([](const FurnitureRecord& sign) {
      return sign.sign.kind == SignKind::SpeedLimit && sign.sign.number == 110;
    });
    if (fast > 0) {
      out.push_back(with_count(
          "{n} 110 km/h {sign|signs} will get CARLA's own plate spawned beside {it|them}: it has "
          "a model for that limit and no sign state to match a placed one against",
          fast));
    }
  }
  if (l > 0) {
    // The test is strict, so an arm of exactly 12 m draws no warning.
    const auto long_arms = static_cast<std::uint64_t>(
        std::count_if(placed.lights.begin(), placed.lights.end(),
                      [](const FurnitureRecord& light) { return light.arm_length > 12.0; }));
    if (long_arms > 0) {
      out.push_back(with_count(
          "{n} {light has a mast arm|lights have mast arms} longer than 12 m, because the lane "
          "{it governs|they govern} is that far from the nearest pavement; a real one would be "
          "hung from a gantry or a second pole",
          long_arms));
    }
  }
}

// Counts the lights and signs among the map's objects and picks one of two accounts: what happens
// to placed furniture when the option is set, or what CARLA spawns in its place when it is not. A
// map with neither gets no sentence.
void furniture_warnings(const core::Map& map, const CarlaExportOptions& options,
                        std::vector<std::string>& out) {
  std::uint64_t lights = 0;
  std::uint64_t signs = 0;
  for (const core::MapObject& object : map.objects) {
    if (std::holds_alternative<core::TrafficLightObject>(object.kind)) ++lights;
    if (std::holds_alternative<core::TrafficSignObject>(object.kind)) ++signs;
  }
  if (lights + signs == 0) return;
  if (options.furniture) {
    placed_furniture_warnings(map, options, lights, signs, out);
    return;
  }
  out.push_back(format(
      "{} and {} are in the .xodr and not in the FBX, so CARLA spawns its own: a BP_TLOpenDrive "
      "at every light's signal and a blueprint at every stop, yield and speed-limit sign's, each "
      "standing where the signal is \u2014 over the middle of the lane, for a signal written "
      "where the IR put it. Export the furniture to put poles on the pavement instead",
      counted(lights, "traffic light", "traffic lights"), counted(signs, "sign", "signs")));
}

// A map with no grid of its own is written with a transverse Mercator at its origin, which
// CARLA can read, while the Lanelet2 export places it on its UTM zone's grid or on the
// east/north/up plane at the origin: how far PROJ puts a point under the package's
// georeference from its Lanelet2 node, measured on the map's points, when over a centimetre.
void plane_warning(const core::Map& map, std::vector<std::string>& out) {
  constexpr double kTolerance = 0.01;  // m
  const core::MapMetadata& metadata = map.metadata;
  auto lanelet2 = exports::map_projector(metadata, exports::LocalPlane::Tangent);
  // Without a projector for the Lanelet2 side there is nothing to measure against, so no sentence
  // is given.
  if (!lanelet2) return;
  const geo::GridProjector package = exports::origin_mercator(metadata);
  const double apart = exports::placement_gap(map, **lanelet2, package).horizontal;
  // Written as a negated comparison so that a NaN distance also ends here, instead of being
  // printed as a number of metres.
  if (!(apart > kTolerance)) return;
  out.push_back(format(
      "the package's georeference ({}) is a transverse Mercator at the map's origin, which CARLA "
      "reads, while the Lanelet2 export places the map {}: PROJ places a point of the map under "
      "the package's georeference up to {:.3} m from its Lanelet2 node",
      carla_georeference(map),
      metadata.projection == core::Projection::Utm
          ? "on its UTM zone's grid (as the OpenDRIVE header and SUMO's `<location>` state it), "
            "whose north turns from true north away from the zone's central meridian and whose "
            "scale is 0.9996 there"
          : "on the east/north/up plane at the origin, which parts from the mapping away from it",
      exports::stated_metres(apart)));
}

// CARLA places a map by its georeference's lat_0 and lon_0 alone, taken as WGS84's latitude
// and longitude of the map's (0, 0): a read map on a grid whose (0, 0) lies elsewhere (a false
// origin), or on another datum, is geolocated by CARLA other than by PROJ.
void georeference_warning(const core::Map& map, std::vector<std::string>& out) {
  // Three cases are told apart. An unplaced projection is reported outright, as there is no
  // position to compare. A map without a grid goes to plane_warning, since the package then writes
  // its own Mercator at the origin. A map with a grid is tested for whether CARLA's reading of
  // lat_0 and lon_0 agrees with the true place of (0, 0).
  const auto& grid = map.metadata.grid;
  if (map.metadata.unplaced) {
    out.push_back(format(
        "CARLA reads a `<geoReference>`'s `+lat_0` and `+lon_0` alone, as the WGS84 latitude "
        "and longitude of the map's (0, 0), and no projection, false origin, datum or header "
        "`<offset>`: the package keeps the file's georeference ({}), a projection korvane does "
        "not place, so CARLA's geolocation of the map is not where PROJ puts it",
        carla_georeference(map)));
    return;
  }
  if (!grid) {
    plane_warning(map, out);
    return;
  }
  constexpr double kNear = 1;  // m
  const core::GeoOrigin& zero = map.metadata.origin;
  // The local projector is centred on the place where the map's (0, 0) really lies, so projecting
  // the grid's lat_0 and lon_0 through it gives CARLA's error directly as metres east and north. A
  // lat_0 that is 0.001 degrees off comes out about 111 m away and is reported, while 0.000005
  // degrees is about half a metre and falls within kNear.
  const geo::LocalCartesianProjector at_zero({zero.latitude, zero.longitude, 0});
  const auto read = at_zero.forward({grid->lat_0, grid->lon_0, 0});
  // Silence needs every condition to hold: no datum of the grid's own, a default placement, a
  // projection that succeeded and a distance within kNear. Closeness alone is not enough, because
  // a datum or a placement is ignored by CARLA even when the origins coincide. The ok() test
  // stands before the distance because `read` has no coordinates to take when the projection
  // failed.
  if (!grid->datum && grid->placement == core::GridPlacement{} && read.ok() &&
      std::hypot(read->x, read->y) <= kNear) {
    return;
  }
  out.push_back(format(
      "CARLA reads a `<geoReference>`'s `+lat_0` and `+lon_0` alone, as the WGS84 latitude and "
      "longitude of the map's (0, 0), and no false origin, scale, datum, unit, axis order or "
      "header `<offset>`: the package's georeference ({}) puts (0, 0) at {:.7}, {:.7}, and "
      "CARLA's geolocation puts it at {}, {} and every point by its own spherical Mercator "
      "about there, in metres",
      carla_georeference(map), zero.latitude, zero.longitude, support::shortest(grid->lat_0),
      support::shortest(grid->lon_0)));
}

}  // namespace

// Runs the checks in a fixed order, the map's name first because a hazard word there spreads to
// every mesh name and explains the misread meshes reported after it. The meshes are built once
// here and must outlive road_warnings, which sees them through a span.
std::vector<std::string> carla_warnings_text(const core::Map& map,
                                             const CarlaExportOptions& options) {
  std::vector<std::string> out;
  if (const auto word = carla_name_hazard(options.name)) {
    out.push_back(format(
        "the map is called `{}`, which holds `{}`: every mesh in the FBX is named after the map "
        "and CARLA classifies a mesh by looking for that word in its name, so the whole map "
        "would be tagged as though it were one thing. Rename the map",
        options.name, *word));
  }
  const MapMeshes built = build_map_meshes(map, options);
  mesh_warnings(built, out);
  building_warning(map, options, out);
  land_warning(map, options, out);
  // Why the ground stops short of ground_extent, when its grid was refused.
  if (built.ground_limit) out.push_back(*built.ground_limit);
  road_warnings(map, options, built.meshes, out);
  furniture_warnings(map, options, out);
  georeference_warning(map, out);
  // This last check asks the texture table for a single material and depends on neither the map
  // nor the options, so its sentence appears for every map as long as that material's files
  // include a roughness map.
  constexpr std::array<std::uint32_t, 1> kAsphalt{0};
  const std::vector<TextureFetch> asphalt_files = texture_fetch_list(kAsphalt);
  if (std::any_of(asphalt_files.begin(), asphalt_files.end(),
                  [](const TextureFetch& file) { return file.map == "Rough"; })) {
    out.emplace_back(
        "roughness maps are fetched into the package but not wired into the FBX: the format's "
        "material model is Phong, which has a shininess exponent and no roughness map. They are "
        "there for a material rebuilt in the editor");
  }
  return out;
}

}  // namespace korvane::carla
