// Map.add_road: one road into a generated map's description.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/description/road_desc.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/keywords/keywords.hpp"
#include "core/map/values.hpp"
#include "module/alignment_state.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/handles.hpp"
#include "module/lane_state.hpp"
#include "module/map_state.hpp"
#include "module/profile_args.hpp"
#include "module/word_args.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

using bind::PyError;
using support::Result;

constexpr auto kAddRoad = bind::signature(
    "add_road",
    bind::arg<bind::List<bind::Record<lane_class>>>("lanes"),
    bind::arg<bind::Optional<bind::Point>>("start", bind::none_default),
    bind::arg<bind::Optional<bind::Point>>("end", bind::none_default),
    bind::arg<bind::Optional<bind::List<bind::Point>>>("points", bind::none_default),
    bind::arg<bind::Optional<bind::Record<alignment_class>>>("alignment", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("name", bind::none_default),
    bind::arg<bind::Str>("type_", "town"),
    bind::arg<bind::Optional<bind::Float>>("speed_limit_kph", bind::none_default),
    bind::arg<SuperelevationArg>("superelevation", bind::none_default),
    bind::arg<CrossSectionsArg>("cross_sections", bind::none_default),
    bind::arg<PavementArg>("pavement", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("site", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("form", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("corridor", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("structures", bind::none_default));

constexpr const char* kAddRoadDoc =
    "Adds a road straight from `start` to `end`, along `points`, or following an\n"
    "`alignment` of lines, bends and transitions, and returns its `Road` handle.\n\n"
    "`lanes` is the road's first cross-section; `cross_sections` of `(station, lanes)`\n"
    "pairs add later ones. `name` becomes the identifier \"road/<name>\" as given; an unnamed\n"
    "road is numbered road/0, road/1, ... `type_` is town, rural, motorway, lowspeed or\n"
    "pedestrian; `speed_limit_kph` is in km/h; `superelevation` is `(station, radians)`\n"
    "pairs; `pavement` is `(station, surface)` pairs; `form` is the form of way (motorway,\n"
    "dual_carriageway, ramp, roundabout, ...). `site` and `corridor` tie the road to a site\n"
    "or a corridor by name; `structures=\"auto\"` lets the build choose its bridges and\n"
    "tunnels. Nothing is laid out until a result is asked for.";

using LaneItems = std::vector<LaneState>;
using Points = std::vector<bind::Vec3>;

core::Point3 point_of(const bind::Vec3& p) { return {p[0], p[1], p[2]}; }

Result<core::Curve, PyError> geometry_failure(core::GeometryError error) {
  return support::fail(bind::exception(error));
}

// The straight line from `start` to `end`, heights as given.
Result<core::Curve, PyError> straight_line(const bind::Vec3& start, const bind::Vec3& end) {
  const core::Point3 a = point_of(start);
  const core::Point3 b = point_of(end);
  if (core::plan_distance(a, b) < core::kPointEpsilon) {
    return geometry_failure(core::GeometryError::no_horizontal_extent());
  }
  return core::Curve{core::Line3{a, b}};
}

// The polyline through the points, each finite, one within 1e-9 m of the last kept dropped.
Result<core::Curve, PyError> polyline_through(const Points& points) {
  std::vector<core::Point3> kept;
  kept.reserve(points.size());
  for (const bind::Vec3& given : points) {
    const core::Point3 point = point_of(given);
    if (!core::is_finite(point)) {
      return geometry_failure(core::GeometryError::non_finite_coordinate());
    }
    if (!kept.empty() && core::distance(kept.back(), point) < core::kPointEpsilon) continue;
    kept.push_back(point);
  }
  if (kept.size() < 2) return geometry_failure(core::GeometryError::too_few_points(kept.size()));
  return core::Curve{core::Polyline3{std::move(kept)}};
}

// Exactly one of start with end, points, or alignment.
Result<core::Curve, PyError> reference_line(const std::optional<bind::Vec3>& start,
                                            const std::optional<bind::Vec3>& end,
                                            const std::optional<Points>& points,
                                            const std::optional<AlignmentState>& alignment) {
  const int ways = (start || end ? 1 : 0) + (points ? 1 : 0) + (alignment ? 1 : 0);
  if (ways != 1 || start.has_value() != end.has_value()) {
    return support::fail(PyError::value_error(
        "pass exactly one of start= with end=, points=, or alignment="));
  }
  if (start) return straight_line(*start, *end);
  if (points) return polyline_through(*points);
  auto joined = core::Curve::composite(alignment->alignment.pieces);
  if (!joined) return geometry_failure(joined.error());
  return std::move(joined).value();
}

// The road as the description will keep it, every argument checked in order; the map is
// not looked at.
Result<core::RoadSpec, PyError> road_spec(
    LaneItems lanes, const std::optional<bind::Vec3>& start, const std::optional<bind::Vec3>& end,
    const std::optional<Points>& points, const std::optional<AlignmentState>& alignment,
    std::optional<std::string> name, const std::string& type,
    std::optional<double> speed_limit_kph, const std::optional<std::vector<bind::Vec2>>& banking,
    std::optional<CrossSectionItems> sections, const std::optional<PavementItems>& pavement,
    const std::optional<std::string>& form, const std::optional<std::string>& corridor,
    const std::optional<std::string>& structures) {
  if (structures) {
    if (*structures != "auto") {
      return support::fail(PyError::value_error(
          support::format("structures is auto, not {}", support::quoted_literal(*structures))));
    }
    if (corridor) {
      return support::fail(
          PyError::value_error("a corridor's road has its structures chosen by its corridor"));
    }
  }

  auto line = reference_line(start, end, points, alignment);
  if (!line) return support::fail(std::move(line).error());

  std::vector<core::LaneSpec> first;
  first.reserve(lanes.size());
  for (LaneState& lane : lanes) first.push_back(std::move(lane.description));
  core::RoadSpec road = core::road_cross_sections(std::move(line).value(), std::move(first));

  KORVANE_TRY_ASSIGN(road.road_type, read_word(core::kRoadTypes, type));

  road.name = std::move(name);

  if (speed_limit_kph) {
    auto limit = core::SpeedLimit::make(*speed_limit_kph / 3.6);
    if (!limit) return support::fail(bind::exception(limit.error()));
    road.speed_limit = limit.value().value;
  }

  if (sections) {
    auto later = cross_sections(std::move(*sections));
    if (!later) return support::fail(std::move(later).error());
    for (core::SectionSpec& section : later.value()) {
      road.cross_sections.push_back(std::move(section));
    }
  }

  if (banking) {
    auto profile = superelevation_profile(*banking);
    if (!profile) return support::fail(std::move(profile).error());
    road.superelevation = std::move(profile).value().pieces;
  }

  if (pavement) {
    auto profile = pavement_profile(*pavement);
    if (!profile) return support::fail(std::move(profile).error());
    road.pavement = std::move(profile).value();
  }

  if (form) {
    KORVANE_TRY_ASSIGN(road.form, read_word(core::kRoadForms, *form));
  }
  return road;
}

// Adds the road under "road/<name>", or an unnamed one under "road/<n>", n counting the
// unnamed roads this description has numbered (the description's own unnamed-road
// counter, which the core leaves alone for a named road). The core is handed the name it
// is to use and the road keeps no name of its own; a number is used up by a road refused
// as a duplicate, not by one refused for having no lanes.
Result<core::RoadId, PyError> add_to_description(core::MapDescription& description,
                                                 core::RoadSpec spec) {
  const bool unnamed = !spec.name.has_value();
  if (unnamed) spec.name = support::format("{}", description.next_road_number);
  auto added = description.add_road(std::move(spec));
  if (unnamed && (added || added.error().kind != core::MapEditError::Kind::RoadHasNoLanes)) {
    ++description.next_road_number;
  }
  if (!added) return support::fail(bind::exception(added.error()));
  if (unnamed) description.roads.back().spec.name.reset();
  return std::move(added).value();
}

bind::PyResult add_road(MapState& map, LaneItems lanes, std::optional<bind::Vec3> start,
                        std::optional<bind::Vec3> end, std::optional<Points> points,
                        std::optional<AlignmentState> alignment, std::optional<std::string> name,
                        std::string type, std::optional<double> speed_limit_kph,
                        std::optional<std::vector<bind::Vec2>> superelevation,
                        std::optional<CrossSectionItems> sections,
                        std::optional<PavementItems> pavement, std::optional<std::string> site,
                        std::optional<std::string> form, std::optional<std::string> corridor,
                        std::optional<std::string> structures) {
  auto spec = road_spec(std::move(lanes), start, end, points, alignment, std::move(name), type,
                        speed_limit_kph, superelevation, std::move(sections), pavement, form,
                        corridor, structures);
  if (!spec) return support::fail(std::move(spec).error());
  const std::uint64_t lane_count = core::lane_count(spec.value());

  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  auto id = add_to_description(*description.value(), std::move(spec).value());
  if (!id) return support::fail(std::move(id).error());

  if (site) map.environment.site_roads.push_back({id.value(), std::move(*site)});
  if (corridor) map.environment.corridor_roads.push_back({id.value(), std::move(*corridor)});
  if (structures) map.environment.auto_structure_roads.push_back(id.value());
  invalidate(map);
  return road_class.make(RoadHandle{std::move(id).value(), lane_count});
}

}  // namespace

extern const bind::Method map_add_road = bind::method<add_road, kAddRoad>(kAddRoadDoc);

}  // namespace korvane::module
