// The Pit class: the pit a map was given, answering where its rim and its haul ramp run.
#include "environment/sites/part_name.hpp"
#include "environment/sites/pit_ramp.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/number_args.hpp"
#include "module/pit_state.hpp"
#include "module/point_values.hpp"
#include "support/quoted.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

using bind::PyResult;

// Number refuses NaN, infinities and anything beyond ±1000000000 before rim runs. Zero and
// negative spacings pass it, so pit_rim_crest is what meets them.
constexpr auto kRim = bind::signature("rim", bind::arg<Number>("spacing", 5.0));
// The arguments stand in the order of ramp's parameters, and the defaults here are what a bare
// ramp() uses. With the default grade of 0.1, a descent of 30 m takes about 300 m of ramp.
constexpr auto kRamp = bind::signature("ramp",
                                       bind::arg<Number>("start", -90.0),
                                       bind::arg<Number>("grade", 0.1),
                                       bind::arg<bind::Bool>("clockwise", true),
                                       bind::arg<Number>("width", 21.0),
                                       bind::arg<Number>("approach", 80.0));

PyResult rim(const PitState& state, double spacing) {
  // A refusal from pit_rim_crest returns from here as the Python error, so point_tuples sees only
  // a finished ring.
  KORVANE_TRY_ASSIGN(const std::vector<core::Point3> ring,
                     environment::pit_rim_crest(state.pit, spacing));
  return point_tuples(ring);
}

PyResult ramp(const PitState& state, double start, double grade, bool clockwise, double width,
              double approach) {
  // The braces fill the ramp's settings by position. Four of the five are doubles, so two of them
  // swapped would still compile and draw a different ramp.
  KORVANE_TRY_ASSIGN(const std::vector<core::Point3> line,
                     environment::pit_ramp(state.pit, {start, grade, clockwise, width, approach}));
  return point_tuples(line);
}

PyResult pit_repr(const PitState& state) {
  // Shows the name alone, so pits that share a name read alike whatever their shape.
  return bind::to_python("Pit(" + support::quoted_literal(state.pit.name) + ")");
}

PyResult get_name(const PitState& state) { return bind::to_python(state.pit.name); }
// Worked out from the name at each read rather than stored, so it follows the naming rule in
// part_land_cover_id.
PyResult get_land_cover(const PitState& state) {
  return bind::to_python(environment::part_land_cover_id(state.pit.name));
}
// The pit's centre lies at rim level, so its z serves as the rim height and no separate value is
// kept.
PyResult get_rim_height(const PitState& state) { return bind::to_python(state.pit.centre.z); }
PyResult get_floor_height(const PitState& state) {
  return bind::to_python(environment::pit_floor_height(state.pit));
}

// The function and its signature are both template arguments, which is why kRim has to be
// constexpr.
const bind::Method kRimMethod = bind::method<rim, kRim>(
    bind::returns("list[tuple[float, float, float]]"),
    "The crest of the rim: a closed ring of `(x, y, z)` points at the rim's height, a vertex\n"
    "about every `spacing` metres (never fewer than 12), the first not repeated at the end.");
const bind::Method kRampMethod = bind::method<ramp, kRamp>(
    bind::returns("list[tuple[float, float, float]]"),
    "The centre line of the usual haul ramp into the pit, as `(x, y, z)` points for\n"
    "`Map.add_road(points=...)`.\n\n"
    "An approach `approach` metres long curves in from clear of the rim to where the ramp\n"
    "starts, `start` degrees round the pit (-90 by default); from there the ramp winds down\n"
    "the pit wall, `clockwise` or not, falling `grade` metres per metre until it reaches the\n"
    "floor. `width` is the road's full width, kept off the rim and the wall.");

const bind::Getter kName = bind::getter<get_name>(
    "name", bind::returns("str"),
    "The pit's name, as given.");
const bind::Getter kLandCover = bind::getter<get_land_cover>(
    "land_cover", bind::returns("str"),
    "The land cover the pit is, once the map is built.");
const bind::Getter kRimHeight = bind::getter<get_rim_height>(
    "rim_height", bind::returns("float"),
    "The height of the rim: the centre's z, metres.");
const bind::Getter kFloorHeight = bind::getter<get_floor_height>(
    "floor_height", bind::returns("float"),
    "The height of the floor: the rim's, less every bench, metres.");

bind::ClassDef define_pit() {
  bind::ClassDef def;
  def.doc = "An open pit on the map, for drawing the roads into it.";
  def.repr = bind::repr<pit_repr>();
  // The definition holds pointers, so the methods and getters are namespace-scope constants that
  // outlive this call.
  def.methods = {&kRimMethod, &kRampMethod};
  def.getters = {&kName, &kLandCover, &kRimHeight, &kFloorHeight};
  return def;
}

}  // namespace

// constinit makes the compiler prove that this object needs no run-time initialisation, so
// module.cpp can take its address whatever order the files are initialised in. It is given the
// address of define_pit, not a finished definition. It stands outside the unnamed namespace
// because other files refer to it.
constinit bind::Class<PitState> pit_class("Pit", &define_pit);

}  // namespace korvane::module
