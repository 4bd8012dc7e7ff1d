// Map.add_road: one road into a generated map's description.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/description/road_desc.hpp"
#include "core/description/road_request.hpp"
#include "core/geometry/curve.hpp"
#include "module/alignment_state.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handles.hpp"
#include "module/lane_state.hpp"
#include "module/map_receivers.hpp"
#include "module/number_args.hpp"
#include "module/profile_args.hpp"
#include "project/project_edits.hpp"

namespace korvane::module {

namespace {

// The order here must follow add_road's parameters after `map`. Several neighbours have the same
// C++ type (`start` and `end`; `site`, `form`, `corridor` and `structures`), so swapping two of
// them would still compile and hand one value over as the other. Only `lanes` has no default; that
// exactly one of the three ways to draw the road is given cannot be said in a signature and is
// left to the body.
constexpr auto kAddRoad = bind::signature(
    "add_road",
    bind::arg<bind::List<bind::Record<lane_class>>>("lanes"),
    bind::arg<bind::Optional<NumberPoint>>("start", bind::none_default),
    bind::arg<bind::Optional<NumberPoint>>("end", bind::none_default),
    bind::arg<bind::Optional<bind::List<NumberPoint>>>("points", bind::none_default),
    bind::arg<bind::Optional<bind::Record<alignment_class>>>("alignment", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("name", bind::none_default),
    bind::arg<bind::Str>("type_", "town"),
    bind::arg<bind::Optional<Number>>("speed_limit_kph", bind::none_default),
    bind::arg<SuperelevationArg>("superelevation", bind::none_default),
    bind::arg<CrossSectionsArg>("cross_sections", bind::none_default),
    bind::arg<PavementArg>("pavement", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("site", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("form", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("corridor", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("structures", bind::none_default));

// Nothing in this text is enforced by the text itself. The words, their other spellings and the
// limits have to be changed together with the code that checks them.
constexpr const char* kAddRoadDoc =
    "Adds a road straight from `start` to `end`, along `points`, or following an\n"
    "`alignment` of lines, bends and transitions, and returns its `Road` handle.\n\n"
    "Exactly one of the three is given: `start` and `end` are `(x, y, z)` points in metres,\n"
    "apart in plan; `points` is a sequence of them, two distinct ones at least, whose\n"
    "corners are rounded with arcs; `alignment` is an `Alignment` with a piece at least.\n"
    "`lanes` is the road's first cross-section, a sequence of `Lane`s; `cross_sections` of\n"
    "`(station, lanes)` pairs add later ones, each with a lane at least, taking over at its\n"
    "station in metres along the road. `name` becomes the identifier \"road/<name>\" as\n"
    "given; an unnamed road is numbered road/0, road/1, ... `type_` is \"town\" (also\n"
    "\"urban\"), \"rural\", \"motorway\" (also \"highway\"), \"lowSpeed\" (also\n"
    "\"low_speed\") or \"pedestrian\". `speed_limit_kph` is the road's limit in km/h, at\n"
    "least 1; None for none. `superelevation` is `(station, radians)` pairs, the banking,\n"
    "linear between them; None for a road that is not banked. `pavement` is\n"
    "`(station, surface)` pairs, stations ascending, each surface holding to the next:\n"
    "\"asphalt\", \"concrete\", \"cobblestone\" (also \"sett\"), \"gravel\", \"dirt\" (also\n"
    "\"earth\", \"ground\"), \"sand\" or \"rock\". `form` is the form of way:\n"
    "\"unspecified\" (the default), \"motorway\", \"multiple_carriageway\" (also\n"
    "\"dual_carriageway\"), \"single_carriageway\", \"slip_road\" (also \"ramp\"),\n"
    "\"parallel_road\", \"service_road\" or \"roundabout\". Letter case does not count in\n"
    "these words. `site` and `corridor` tie the road to a site or a corridor by name;\n"
    "`structures` is None or \"auto\", which lets the build choose the road's bridges and\n"
    "tunnels (not for a corridor's road). Nothing is laid out until a result is asked for.";

using LaneItems = std::vector<LaneState>;
using Points = std::vector<bind::Vec3>;

// Keeps a point that was left out distinct from one at the origin: none stays none, while (0, 0,
// 0) is a real point where a road may start.
std::optional<core::Point3> point_of(const std::optional<bind::Vec3>& given) {
  if (!given) return std::nullopt;
  return point(*given);
}

// Takes a MapEdit rather than `core::Project&` because the Receiver for the latter refuses a read
// map before the body runs. Here a road with bad arguments is reported as such even on a read map.
bind::PyResult add_road(MapEdit& map, LaneItems lanes, std::optional<bind::Vec3> start,
                        std::optional<bind::Vec3> end, std::optional<Points> points,
                        std::optional<AlignmentState> alignment, std::optional<std::string> name,
                        std::string type, std::optional<double> speed_limit_kph,
                        std::optional<std::vector<bind::Vec2>> superelevation,
                        std::optional<CrossSectionItems> sections,
                        std::optional<PavementItems> pavement, std::optional<std::string> site,
                        std::optional<std::string> form, std::optional<std::string> corridor,
                        std::optional<std::string> structures) {
  // Stays empty when no alignment was given, which differs from an alignment without pieces: that
  // one arrives as a present but empty vector. The state was passed by value, so the move takes
  // from this call's own copy.
  std::optional<std::vector<core::Curve>> pieces;
  if (alignment) pieces = std::move(alignment->alignment.pieces);
  // All the arguments are turned into one request before the project is asked for. An error here
  // returns with `taken()` still false, so neither the description nor the built map is touched.
  KORVANE_TRY_ASSIGN(
      core::RoadRequest request,
      core::road_request(lane_specs(std::move(lanes)), point_of(start), point_of(end),
                         each(points, point), pieces, std::move(name), type, speed_limit_kph,
                         each(superelevation, banking_knot), section_specs(std::move(sections)),
                         each(pavement, pavement_entry), std::move(site), form,
                         std::move(corridor), structures));
  // Has to be read before the request is moved into core::add_road below; after that,
  // `request.road` can no longer be relied on.
  const std::uint64_t lane_count = core::lane_count(request.road);
  // The first point at which a read map is refused. Success also marks the edit as taken, and that
  // is what makes the Receiver empty the caches once the body has returned a result.
  KORVANE_TRY_ASSIGN(core::Project* project, map.project());
  // The identifier comes from the project, not from the request, since an unnamed road is numbered
  // as it enters. The Receiver empties the caches only when the body succeeds, so a failure here
  // counts on the project being left as it was.
  KORVANE_TRY_ASSIGN(core::RoadId id, core::add_road(*project, std::move(request)));
  // The handle carries the identifier and the lane count by value and holds no pointer into the
  // project.
  return road_class.make(RoadHandle{std::move(id), lane_count});
}

}  // namespace

// The return type is given here as text, while the object is made by `road_class.make` in the
// body, so the two must be kept in agreement.
const bind::Method map_add_road = bind::method<add_road, kAddRoad>(
    bind::returns("Road"),
    kAddRoadDoc);

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_add_road});

}  // namespace korvane::module
