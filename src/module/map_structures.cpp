// Bridges and tunnels: add_bridge and add_tunnel put a structure into the description;
// structure_ids, structure, road_structures, road_form and grade_separations read the
// structures, road forms and grade separations of the built map.
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/description/read_word.hpp"
#include "core/description/structures.hpp"
#include "core/ids/id.hpp"
#include "core/keywords/keywords.hpp"
#include "core/map/map.hpp"
#include "module/bind/bind.hpp"
#include "module/built_lookup.hpp"
#include "module/classes.hpp"
#include "module/handle_args.hpp"
#include "module/map_receivers.hpp"
#include "module/number_args.hpp"
#include "module/point_values.hpp"

namespace korvane::module {

namespace {

using bind::PyResult;

// A stretch of one road: (road, from, to), the road by its identifier or its name.
using SpanArg = bind::Tuple<bind::Str, Number, Number>;
using SpansArg = bind::List<SpanArg>;
using Spans = SpansArg::type;

// The arguments come in the order of add_bridge's parameters after the map, and only `spans` has
// to be given. `deck_depth` left at None is passed on as an empty optional, because its default
// depends on the form: 2.5 m, or 1.8 m for an overpass.
constexpr auto kAddBridge = bind::signature(
    "add_bridge",
    bind::arg<SpansArg>("spans"),
    bind::arg<bind::Str>("form", "bridge"),
    bind::arg<bind::Str>("material", "concrete"),
    bind::arg<bind::Optional<Number>>("deck_depth", bind::none_default),
    bind::arg<Number>("pier_spacing", 40.0),
    bind::arg<bind::Optional<bind::Str>>("name", bind::none_default));

constexpr auto kAddTunnel = bind::signature(
    "add_tunnel",
    bind::arg<SpansArg>("spans"),
    bind::arg<bind::Str>("form", "bored"),
    bind::arg<Number>("clear_height", 5.0),
    bind::arg<Number>("lining", 0.6),
    bind::arg<bind::Bool>("lighting", true),
    bind::arg<bind::Optional<bind::Str>>("name", bind::none_default));

constexpr auto kStructureIds = bind::signature("structure_ids");
constexpr auto kStructure = bind::signature("structure", bind::arg<bind::Str>("structure"));
constexpr auto kRoadStructures =
    bind::signature("road_structures", bind::arg<bind::Str>("road"));
constexpr auto kRoadForm = bind::signature("road_form", bind::arg<bind::Str>("road"));
constexpr auto kGradeSeparations = bind::signature("grade_separations");

// Keeps the spans in the order given, which matters because an unnamed structure takes its name
// from the first span's road. Nothing here looks the road up or checks the stations: ("main", 120,
// 80) comes out with from 120 and to 80 and is left to the description's checks.
std::vector<core::RoadSpan> road_spans(const Spans& spans) {
  std::vector<core::RoadSpan> out;
  out.reserve(spans.size());
  for (const auto& [road, from, to] : spans) {
    out.push_back(core::RoadSpan{id_from_text<core::RoadTag>(road), from, to});
  }
  return out;
}

// The words first, then the read-only guard, then the spans and the description's own
// checks; the caches are emptied only once the structure is in.
PyResult add_bridge(MapEdit& map, Spans spans, std::string form, std::string material,
                    std::optional<double> deck_depth, double pier_spacing,
                    std::optional<std::string> name) {
  // An unknown word returns its error from here, before the map is asked for. A misspelt form on a
  // read map is therefore reported as a bad form, not as the read-only refusal.
  KORVANE_TRY_ASSIGN(const core::BridgeForm bridge_form,
                     core::read_word(core::kBridgeForms, form, "form"));
  KORVANE_TRY_ASSIGN(const core::BridgeMaterial bridge_material,
                     core::read_word(core::kBridgeMaterials, material, "material"));
  KORVANE_TRY_ASSIGN(core::MapDescription* description, map.description());
  // A failure returns its error from here, so None is returned only once the bridge is in. The
  // method does not check `deck_depth` and `pier_spacing` itself; the build refuses a value of
  // zero or less.
  KORVANE_TRY(core::add_bridge(*description, road_spans(spans), std::move(name), bridge_form,
                               bridge_material, deck_depth, pier_spacing));
  return bind::none();
}

// Keeps add_bridge's order of steps, with one word to read instead of two. The clear height and
// the lining are passed on as given.
PyResult add_tunnel(MapEdit& map, Spans spans, std::string form, double clear_height,
                    double lining, bool lighting, std::optional<std::string> name) {
  KORVANE_TRY_ASSIGN(const core::TunnelForm tunnel_form,
                     core::read_word(core::kTunnelForms, form, "form"));
  KORVANE_TRY_ASSIGN(core::MapDescription* description, map.description());
  KORVANE_TRY(core::add_tunnel(*description, road_spans(spans), std::move(name), tunnel_form,
                               clear_height, lining, lighting));
  return bind::none();
}

// One shape, (road, from, to), for a structure's `carries` and for both sides of a grade
// separation, so a change here reaches them all. It is also the order SpanArg takes, so a tuple
// read from the map can be given to add_bridge or add_tunnel.
PyResult span_tuple(const core::RoadSpan& span) {
  return bind::tuple(span.road, span.from, span.to);
}

PyResult support_dict(const core::Support& support) {
  bind::Dict dict;
  dict.set("kind", core::support_kind_word(support.kind))
      .set("footprint", point_tuples(support.footprint.ring))
      .set("base", support.base);
  return std::move(dict).result();
}

// A portal names its own road, because a tunnel may carry several and a station means nothing
// without its road.
PyResult portal_tuple(const core::Portal& portal) {
  return bind::tuple(portal.road, portal.station, point_tuple(portal.left),
                     point_tuple(portal.right));
}

// The five keys common to both kinds come first and in the same order in each branch; those after
// `outline` depend on the kind. A Python dict keeps the order its keys are set in, so moving a set
// call changes what a caller sees when iterating.
PyResult structure_dict(const core::Structure& structure) {
  bind::Dict dict;
  dict.set("name", structure.name);
  if (const auto* bridge = std::get_if<core::Bridge>(&structure.kind)) {
    dict.set("kind", "bridge")
        .set("form", core::bridge_form_word(bridge->form))
        .set("carries", bind::list(structure.carries, span_tuple))
        .set("outline", point_tuples(structure.outline.ring))
        .set("material", core::bridge_material_word(bridge->material))
        .set("deck_depth", bridge->deck_depth)
        .set("supports", bind::list(bridge->supports, support_dict));
  } else {
    // Reached for whatever is not a bridge. With a third alternative in the variant, std::get
    // would throw std::bad_variant_access here, so a new kind needs a branch of its own above.
    const auto& tunnel = std::get<core::Tunnel>(structure.kind);
    dict.set("kind", "tunnel")
        .set("form", core::tunnel_form_word(tunnel.form))
        .set("carries", bind::list(structure.carries, span_tuple))
        .set("outline", point_tuples(structure.outline.ring))
        .set("clear_height", tunnel.clear_height)
        .set("lining", tunnel.lining)
        .set("lighting", tunnel.lighting)
        .set("portals", bind::list(tunnel.portals, portal_tuple));
  }
  return std::move(dict).result();
}

// Takes the built map, not the description, so the binding layer builds the map first when it is
// not current.
PyResult structure_ids(const core::Map& map) {
  return id_list(map.structures);
}

// An identifier that matches nothing returns built_element's error. Otherwise `found` points into
// the built map, which has to stay in place until the dict is filled.
PyResult structure(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::Structure* found, built_element(map.structures, text));
  return structure_dict(*found);
}

// Reads the spans kept on the road itself instead of searching the structures. The caller already
// named the road, so the tuple leaves it out and runs (from, to, structure), unlike span_tuple's.
// An unknown road is an error, not an empty list.
PyResult road_structures(const core::Map& map, std::string road) {
  KORVANE_TRY_ASSIGN(const core::Road* found, built_element(map.roads, road));
  return bind::list(found->structure.spans, [](const core::StructureSpan& span) {
    return bind::tuple(span.from, span.to, span.structure);
  });
}

PyResult road_form(const core::Map& map, std::string road) {
  KORVANE_TRY_ASSIGN(const core::Road* found, built_element(map.roads, road));
  return bind::to_python(core::road_form_word(found->form));
}

// The type tells the two cases apart: a road below gives a tuple, a land cover below gives its
// identifier as a string. Callers have to test for that, so turning both into one type would break
// them.
PyResult separation_under(const core::GradeSeparationUnder& under) {
  if (const auto* span = std::get_if<core::RoadSpan>(&under)) return span_tuple(*span);
  return bind::to_python(std::get<core::LandCoverId>(under));
}

PyResult grade_separations(const core::Map& map) {
  return bind::list(map.grade_separations, [](const core::GradeSeparation& separation) {
    bind::Dict dict;
    dict.set("id", separation.id)
        .set("over", span_tuple(separation.over))
        .set("under", separation_under(separation.under))
        .set("via", separation.via);
    return std::move(dict).result();
  });
}

}  // namespace

// The allowed words are only text here. The method reads them from core::kBridgeForms and
// core::kBridgeMaterials, so a word added there has to be added to this text as well.
const bind::Method map_add_bridge = bind::method<add_bridge, kAddBridge>(
    bind::returns("None"),
    "Puts a bridge under stretches of roads already on the map.\n\n"
    "`spans` is a sequence of `(road, from, to)` tuples, the road by its identifier or its\n"
    "name and the stretch by stations in metres, at least 1 m of it from 0 to the road's\n"
    "length; several spans side by side share one deck.\n"
    "`form` is \"bridge\", \"viaduct\" or \"overpass\"; `material` is \"concrete\", \"steel\",\n"
    "\"masonry\" (or \"brick\") or \"timber\" (or \"wood\"). `deck_depth` defaults to 2.5 m,\n"
    "1.8 m for an overpass; `pier_spacing` is the most the piers stand apart, in metres; the\n"
    "build refuses either unless it is greater than zero. `name` names the structure\n"
    "\"structure/<name>\", the name normalised; an unnamed one is named after its first\n"
    "span's road (structure/main/bridge/0, ...). The abutments and piers are laid out when\n"
    "the map is built, off every road below.");

const bind::Method map_add_tunnel = bind::method<add_tunnel, kAddTunnel>(
    bind::returns("None"),
    "Puts a tunnel round stretches of roads already on the map.\n\n"
    "`spans` is as for `add_bridge`; several spans side by side share one tube, and twin\n"
    "bores are two tunnels. `form` is \"bored\", \"cut_and_cover\" or \"underpass\".\n"
    "`clear_height` (the headroom over the road) and `lining` (the tube's wall) are in\n"
    "metres, each greater than zero; `lighting` says whether the tunnel is lit. `name` names\n"
    "the structure as for `add_bridge`. The portals are laid out when the map is built.");

const bind::Method map_structure_ids = bind::method<structure_ids, kStructureIds>(
    bind::returns("list[str]"),
    "Identifiers of every bridge and tunnel.");

const bind::Method map_structure = bind::method<structure, kStructure>(
    bind::returns("_Structure"),
    "One bridge or tunnel of the built map, as a dict.\n\n"
    "`structure` is its identifier, with or without the \"structure/\" prefix. The keys are\n"
    "\"name\", \"kind\", \"form\", \"carries\" and \"outline\", then for a bridge \"material\",\n"
    "\"deck_depth\" and \"supports\", for a tunnel \"clear_height\", \"lining\", \"lighting\" and\n"
    "\"portals\".");

const bind::Method map_grade_separations = bind::method<grade_separations, kGradeSeparations>(
    bind::returns("list[_GradeSeparation]"),
    "Every place where a road passes over another road or over water.\n\n"
    "Each is a dict of \"id\", \"over\" (the upper road's `(road, from, to)`), \"under\"\n"
    "(the lower road's `(road, from, to)`, or the land cover's identifier for water) and\n"
    "\"via\" (the structure that carries the crossing).");

const bind::Method map_road_form = bind::method<road_form, kRoadForm>(
    bind::returns("str"),
    "What part a road plays in the network: `motorway`, `slip_road`, ...\n\n"
    "`road` is the road's identifier, with or without its \"road/\" prefix.");

// The return type is written by hand and has to follow the tuple road_structures makes: two
// stations, then the structure's identifier.
const bind::Method map_road_structures = bind::method<road_structures, kRoadStructures>(
    bind::returns("list[tuple[float, float, str]]"),
    "The stretches of a road on a bridge or in a tunnel, as `(from, to, structure)` tuples.\n\n"
    "`road` is the road's identifier, with or without its \"road/\" prefix; a road on no\n"
    "structure gives an empty list.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_add_bridge, &map_add_tunnel,
                                                 &map_structure_ids, &map_structure,
                                                 &map_grade_separations, &map_road_form,
                                                 &map_road_structures});

}  // namespace korvane::module
