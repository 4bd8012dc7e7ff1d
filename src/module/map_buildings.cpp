// Buildings: generate_buildings switches the town's buildings on or off with their rules and
// seed; building_ids and the seven methods after it read the buildings and parts of the
// built map.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "buildings/accept_rules.hpp"
#include "core/ids/id.hpp"
#include "core/keywords/keywords.hpp"
#include "core/map/building_shell.hpp"
#include "core/map/map.hpp"
#include "module/bind/bind.hpp"
#include "module/built_lookup.hpp"
#include "module/classes.hpp"
#include "module/handle_args.hpp"
#include "module/map_receivers.hpp"
#include "module/point_values.hpp"

namespace korvane::module {

namespace {

using bind::PyResult;

// A bare generate_buildings() therefore switches the buildings on with rules None and seed 0.
// UInt64 matches the function's std::uint64_t, so the whole range up to 2**64 - 1 gets through.
constexpr auto kGenerateBuildings = bind::signature(
    "generate_buildings",
    bind::arg<bind::Bool>("enabled", true),
    bind::arg<bind::Optional<bind::Str>>("rules", bind::none_default),
    bind::arg<bind::UInt64>("seed", 0));
constexpr auto kBuildingIds = bind::signature("building_ids");
// An argument called "building" is looked up among the map's buildings and one called "part" among
// its building parts; the docs of the methods below use the same two names.
constexpr auto kBuildingFrontage =
    bind::signature("building_frontage", bind::arg<bind::Str>("building"));
constexpr auto kBuildingKind = bind::signature("building_kind", bind::arg<bind::Str>("building"));
constexpr auto kBuildingParts =
    bind::signature("building_parts", bind::arg<bind::Str>("building"));
constexpr auto kBuildingFootprint =
    bind::signature("building_footprint", bind::arg<bind::Str>("part"));
constexpr auto kBuildingPartShape =
    bind::signature("building_part_shape", bind::arg<bind::Str>("part"));
constexpr auto kBuildingPartKind =
    bind::signature("building_part_kind", bind::arg<bind::Str>("part"));
constexpr auto kBuildingShell = bind::signature("building_shell", bind::arg<bind::Str>("part"));

// Allowed on a read map. The caches are emptied before the rules are looked at; rules that
// fail leave the earlier settings in force.
PyResult generate_buildings(MapState& map, bool enabled, std::optional<std::string> rules,
                            std::uint64_t seed) {
  // Runs on every path, the failing one included: rules that are refused leave the settings alone
  // but still cost a new build at the next query.
  invalidate(map);
  core::Project& project = map.project;
  if (!enabled) {
    // An empty building_rules is what stands for switched off. The call's `rules` and `seed` are
    // not looked at on this path, so a faulty grammar given with enabled=False raises nothing, and
    // building_seed keeps its earlier value.
    project.building_rules.reset();
    return bind::none();
  }
  // The optional is passed on whole, so what None means is decided in accept_building_rules. A
  // failure returns from this line, before either field is assigned, which keeps the earlier rules
  // and seed together as a pair.
  KORVANE_TRY_ASSIGN(std::string text, buildings::accept_building_rules(rules));
  project.building_rules = std::move(text);
  // Each call that switches buildings on sets the seed anew: generate_buildings(seed=7) followed
  // by generate_buildings() leaves 0, not 7.
  project.building_seed = seed;
  return bind::none();
}

// The part the text names, with or without "part/"; refused naming the text as given.
support::Result<const core::BuildingPart*, bind::PyError> built_part(const core::Map& map,
                                                                     std::string_view text) {
  // The third argument is the wording for a part in the refusal; the building lookups below do
  // without one.
  return built_element(map.building_parts, text, "building part");
}

// From here on the functions take the built map instead of MapState, so the map is built, if need
// be, before their bodies run, and a build that fails never reaches them.
PyResult building_ids(const core::Map& map) { return id_list(map.buildings); }

PyResult building_frontage(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::Building* building, built_element(map.buildings, text));
  // An unknown building has already been refused on the line above, so None means only that the
  // building exists and faces no road.
  if (!building->frontage) return bind::none();
  const core::Frontage& frontage = *building->frontage;
  // The side is stored as a value and goes out as its word. Callers unpack by position, for
  // instance a road, "left" and 12.5, so the order has to stay.
  return bind::tuple(frontage.road, core::kSides.word(frontage.side), frontage.station);
}

PyResult building_kind(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::Building* building, built_element(map.buildings, text));
  return bind::to_python(building->kind);
}

PyResult building_parts(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::Building* building, built_element(map.buildings, text));
  // The identifiers go out in the order the building stores them, with no sorting here; the
  // "lowest first" that the method's doc promises rests on how the map was generated.
  return bind::to_python(building->parts);
}

PyResult building_footprint(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::BuildingPart* part, built_part(map, text));
  // The ring is passed on as stored: no vertex is added to close it, and every vertex keeps its
  // own z.
  return point_tuples(part->solid.footprint.ring);
}

// The base height is the lowest footprint z that is a number; +inf for no vertex.
PyResult building_part_shape(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::BuildingPart* part, built_part(map, text));
  const core::Solid& solid = part->solid;
  // Infinity is the neutral start for a minimum: the first z that is a number replaces it.
  double base = std::numeric_limits<double>::infinity();
  // std::fmin returns the other operand when one is NaN, so a NaN height is passed over: z values
  // of NaN, 3.0 and 2.5 take base from infinity through infinity and 3.0 to 2.5.
  for (const core::Point3& p : solid.footprint.ring) base = std::fmin(base, p.z);
  // Six values in the order the method's return type and doc give them; a change here has to be
  // made in both texts as well. The roof's direction is passed on unconverted, and the doc gives
  // it in radians.
  return bind::tuple(base, solid.wall_height, core::roof_shape_word(solid.roof.shape),
                     solid.roof.height, solid.roof.direction, part->levels);
}

PyResult building_part_kind(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::BuildingPart* part, built_part(map, text));
  // There is no fallback to the building's kind: a caller who gets None and wants a word asks
  // building_kind for the building.
  return bind::to_python(part->kind);
}

PyResult building_shell(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::BuildingPart* part, built_part(map, text));
  // point_tuples is applied to each face, which gives a list of lists. A footprint with four edges
  // gives the base, four walls and then the roof.
  return bind::list(core::shell(*part), point_tuples);
}

}  // namespace

// The one method here that changes the map's settings. It takes MapState and builds nothing
// itself, so new buildings show only once a later call needs the built map.
const bind::Method map_generate_buildings = bind::method<generate_buildings, kGenerateBuildings>(
    bind::returns("None"),
    "Switches the town's buildings on or off, and says by what rules and seed.\n\n"
    "With `enabled`, every road outside a junction that no site or corridor claims gets\n"
    "lots along both sides when the map is built, and the rules decide what stands on\n"
    "each; `enabled=False` switches them off. `rules` is a built-in set's name (see\n"
    "building_presets(); \"town\" when None) or a whole grammar; it is checked now, so a\n"
    "faulty grammar raises ValueError here and the earlier settings stay. `seed`, a whole\n"
    "number from 0 to 2**64 - 1, draws every lot's choices: the same map, rules and seed\n"
    "give the same town. Allowed on a map read from a file.");

const bind::Method map_building_ids = bind::method<building_ids, kBuildingIds>(
    bind::returns("list[str]"),
    "Identifiers of every building, in the order they were generated.");

// The return type is plain text and must be kept in step with building_frontage, which returns
// either the three-value tuple or None.
const bind::Method map_building_frontage = bind::method<building_frontage, kBuildingFrontage>(
    bind::returns("tuple[str, str, float] | None"),
    "The road a building faces, as `(road, side, station)`; None when it faces none.\n\n"
    "`building` is its identifier, with or without the \"building/\" prefix; `side` is\n"
    "\"left\" or \"right\" and `station` is in metres along the road.");

const bind::Method map_building_kind = bind::method<building_kind, kBuildingKind>(
    bind::returns("str"),
    "The word the rules emitted a building with, such as \"house\" or \"retail\".\n\n"
    "`building` is its identifier, with or without the \"building/\" prefix.");

const bind::Method map_building_parts = bind::method<building_parts, kBuildingParts>(
    bind::returns("list[str]"),
    "Identifiers of a building's parts, lowest first.\n\n"
    "`building` is its identifier, with or without the \"building/\" prefix.");

// The identifiers this method and the three after it take are those building_parts returns; a
// building's own identifier is looked up among the parts and so does not stand for all of them.
const bind::Method map_building_footprint = bind::method<building_footprint, kBuildingFootprint>(
    bind::returns("list[tuple[float, float, float]]"),
    "A part's footprint as `(x, y, z)` tuples, anticlockwise seen from above and not\n"
    "closed.\n\n"
    "`part` is its identifier, with or without the \"part/\" prefix. Each vertex has its\n"
    "own height: a part that starts partway up its building is outlined up there.");

// `base_height` is a single number even where the footprint's vertices differ in height;
// building_footprint gives the height of each.
const bind::Method map_building_part_shape = bind::method<building_part_shape, kBuildingPartShape>(
    bind::returns("tuple[float, float, str, float, float, int]"),
    "A part as `(base_height, wall_height, roof_shape, roof_height,\n"
    "roof_direction_radians, levels)`.\n\n"
    "`part` is its identifier, with or without the \"part/\" prefix. `base_height` is the\n"
    "lowest height of its footprint; `roof_shape` is \"flat\", \"skillion\", \"gabled\",\n"
    "\"hipped\" or \"pyramidal\"; lengths are in metres.");

const bind::Method map_building_part_kind = bind::method<building_part_kind, kBuildingPartKind>(
    bind::returns("str | None"),
    "A part's own kind, when it is something its building as a whole is not (offices\n"
    "over a shopping podium); None otherwise.\n\n"
    "`part` is its identifier, with or without the \"part/\" prefix.");

// A new method has to be added to the group below as well, since it is that list which registers
// these objects with the Map class.
const bind::Method map_building_shell = bind::method<building_shell, kBuildingShell>(
    bind::returns("list[list[tuple[float, float, float]]]"),
    "A part as the faces of its closed solid, each a list of `(x, y, z)` tuples running\n"
    "anticlockwise seen from outside: the base, one wall per footprint edge, then the roof.\n\n"
    "`part` is its identifier, with or without the \"part/\" prefix.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_generate_buildings, &map_building_ids,
                                                 &map_building_frontage, &map_building_kind,
                                                 &map_building_parts, &map_building_footprint,
                                                 &map_building_part_shape, &map_building_part_kind,
                                                 &map_building_shell});

}  // namespace korvane::module
