// The land settings: generate_land switches generated land on with its settings, or off.
// Allowed on a read map; the caches are emptied before the settings are checked.
#include <cstdint>

#include "environment/records/ground_settings.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/map_state.hpp"
#include "module/number_args.hpp"
#include "project/land_edits.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

// A call with no arguments switches the land on with these values: nodes 10 m apart, out to 150 m,
// and rolls 180 m long, so one roll spans 180 / 10 = 18 cells.
constexpr auto kGenerateLand = bind::signature(
    "generate_land",
    bind::arg<bind::Bool>("enabled", true),
    bind::arg<Number>("relief", 6.0),
    bind::arg<Number>("cell", 10.0),
    bind::arg<Number>("margin", 150.0),
    bind::arg<Number>("wavelength", 180.0),
    bind::arg<bind::UInt64>("seed", 0));

bind::PyResult generate_land(MapState& map, bool enabled, double relief, double cell,
                             double margin, double wavelength, std::uint64_t seed) {
  // Nothing has changed yet at this point, so a call that is then refused costs a rebuild at most,
  // while a map built under the old settings cannot outlive a change to them.
  invalidate(map);
  // The fields are named because their order differs from that of the parameters and four of them
  // are doubles. Listed by position, the default relief of 6 and margin of 150 would change places
  // and still compile.
  const environment::GroundSettings settings{.margin = margin,
                                             .cell = cell,
                                             .relief = relief,
                                             .wavelength = wavelength,
                                             .seed = seed};
  // `enabled` goes to the core together with the settings, even when it is false, so dropping or
  // checking them is decided there and not in this handler.
  KORVANE_TRY(core::generate_land(map.project, enabled, settings));
  return bind::none();
}

}  // namespace

const bind::Method map_generate_land = bind::method<generate_land, kGenerateLand>(
    bind::returns("None"),
    "Generates the land round the roads when the map is built: at the roads' height near\n"
    "them, rolling up and down by `relief` metres away from them, out to `margin` metres,\n"
    "its nodes `cell` metres apart, its rolls `wavelength` metres long and drawn from `seed`.\n\n"
    "`cell` and `wavelength` are greater than zero, `relief` and `margin` zero or more;\n"
    "`seed` is a whole number from 0 to 2**64 - 1. A pit, heap or pad states the land by\n"
    "itself, with these defaults; with `enabled` false the settings given here are dropped\n"
    "(and the other arguments not checked).");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_generate_land});

}  // namespace korvane::module
