// Map.add_stop_line, add_traffic_light, add_traffic_sign, add_crosswalk and add_barrier:
// one road object each, recorded in the description under an identifier the rule methods
// take back. Where the object stands is decided by the build.
//
// Every method checks its numbers first (a read map with a bad number reports the number),
// then refuses a read map, then resolves the lane or road and adds the object; nothing is
// stored before the last step, and the caches are emptied only on success.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/description/lookups.hpp"
#include "core/description/map_description.hpp"
#include "core/geometry/curve.hpp"
#include "core/ids/names.hpp"
#include "core/keywords/keywords.hpp"
#include "module/bind/bind.hpp"
#include "module/errors.hpp"
#include "module/handle_args.hpp"
#include "module/handles.hpp"
#include "module/map_state.hpp"
#include "support/format.hpp"

namespace korvane::module {

namespace {

using bind::PyError;
using support::Result;

constexpr auto kAddStopLine = bind::signature(
    "add_stop_line", bind::arg<LaneArg>("lane"), bind::arg<EndWordArg>("end", "end"),
    bind::arg<bind::Float>("setback", 0.0));

constexpr auto kAddTrafficLight = bind::signature(
    "add_traffic_light", bind::arg<LaneArg>("lane"), bind::arg<EndWordArg>("end", "end"),
    bind::arg<bind::Float>("height", 5.0), bind::arg<bind::Float>("setback", 0.0));

constexpr auto kAddTrafficSign = bind::signature(
    "add_traffic_sign", bind::arg<LaneArg>("lane"), bind::arg<bind::Str>("code"),
    bind::arg<EndWordArg>("end", "end"), bind::arg<bind::Float>("height", 2.5),
    bind::arg<bind::Float>("setback", 0.0));

constexpr auto kAddCrosswalk = bind::signature(
    "add_crosswalk", bind::arg<RoadArg>("road"), bind::arg<bind::Float>("fraction", 0.5),
    bind::arg<bind::Float>("width", 4.0));

constexpr auto kAddBarrier = bind::signature(
    "add_barrier", bind::arg<LaneArg>("lane"), bind::arg<bind::Str>("kind", "berm"),
    bind::arg<bind::Float>("height", 1.5));

constexpr const char* kAddStopLineDoc =
    "Adds a stop line across a lane, `setback` metres back from the end named (before the\n"
    "crosswalk at a junction mouth, say), and returns its identifier.";

constexpr const char* kAddTrafficLightDoc =
    "Adds a traffic light over the middle of a lane, `setback` metres back from the end\n"
    "named: a standard three-lamp head whose housing's bottom edge is `height` metres above\n"
    "the road. Returns its identifier.";

constexpr const char* kAddTrafficSignDoc =
    "Adds a traffic sign beside a lane, `setback` metres back from the end named; `code`\n"
    "becomes the sign's subtype. Returns its identifier.";

constexpr const char* kAddCrosswalkDoc =
    "Adds a crosswalk across a road, `fraction` of the way along it.\n\n"
    "It spans every lane of the road and is `width` metres wide; a fraction below 0 or above\n"
    "1 puts it at the road's start or end. Returns its identifier.";

constexpr const char* kAddBarrierDoc =
    "Adds a barrier along the whole of `lane`: a berm of broken rock on a haul road's\n"
    "shoulder (`berm`, `bund`, `windrow`), a wall (`wall`, `jersey`), a guard rail (anything\n"
    "else); `height` is how far its top stands above the lane. Returns its identifier.";

double kept_setback(double setback) { return setback > 0 ? setback : 0.0; }

// A number that cannot place anything: the refusal worded after `what` ("a traffic light
// {} m high").
Result<void, PyError> finite(double value, std::string_view what) {
  if (std::isfinite(value)) return {};
  return support::fail(PyError::value_error(support::format(what, value)));
}

bind::PyResult object_added(MapState& map, core::EditResult<core::ObjectId> added) {
  if (!added) return support::fail(bind::exception(added.error()));
  invalidate(map);
  return bind::to_python(added.value());
}

bind::PyResult add_stop_line(MapState& map, LaneRefHandle lane, std::string end,
                             double setback) {
  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  auto at = parse_end(end);
  if (!at) return support::fail(std::move(at).error());
  return object_added(map, description.value()->add_stop_line(lane_ref(lane), at.value(),
                                                              setback));
}

bind::PyResult add_traffic_light(MapState& map, LaneRefHandle lane, std::string end,
                                 double height, double setback) {
  if (auto ok = finite(height, "a traffic light {} m high"); !ok) return support::fail(std::move(ok).error());
  if (auto ok = finite(setback, "a traffic light set back {} m"); !ok) {
    return support::fail(std::move(ok).error());
  }
  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  auto at = parse_end(end);
  if (!at) return support::fail(std::move(at).error());
  return object_added(map, description.value()->add_traffic_light(lane_ref(lane), at.value(),
                                                                  height, setback));
}

bind::PyResult add_traffic_sign(MapState& map, LaneRefHandle lane, std::string code,
                                std::string end, double height, double setback) {
  if (auto ok = finite(height, "a traffic sign {} m high"); !ok) return support::fail(std::move(ok).error());
  if (auto ok = finite(setback, "a traffic sign set back {} m"); !ok) {
    return support::fail(std::move(ok).error());
  }
  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  auto at = parse_end(end);
  if (!at) return support::fail(std::move(at).error());
  const core::LaneRef ref = lane_ref(lane);
  if (auto found = core::lane_lookup_by_ref(*description.value(), ref); !found) {
    return support::fail(bind::exception(found.error()));
  }
  std::string name = support::format("trafficsign/{}/{}/{}", core::lane_part(ref),
                                     core::end_word(at.value()), code);
  core::ObjectAtLaneEnd spec{{ref}, core::TrafficSignObject{std::move(code)}, ref, height,
                             kept_setback(setback), at.value()};
  return object_added(map, description.value()->add_object(name, std::move(spec)));
}

// The crosswalk is named after the fraction as given and stands at the fraction clamped
// into [0, 1] of the road's length as described.
bind::PyResult add_crosswalk(MapState& map, RoadHandle road, double fraction, double width) {
  if (auto ok = finite(fraction, "a crosswalk {} of the way along its road"); !ok) {
    return support::fail(std::move(ok).error());
  }
  if (auto ok = finite(width, "a crosswalk {} m wide"); !ok) return support::fail(std::move(ok).error());
  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  auto entry = core::name_lookup(*description.value(), road.id);
  if (!entry) return support::fail(bind::exception(entry.error()));
  const core::RoadSpec& spec = entry.value()->spec;
  const std::uint64_t count = core::lane_count(spec);
  std::vector<core::LaneRef> lanes;
  lanes.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) lanes.push_back(core::LaneRef{road.id, i});
  const double along = fraction < 0 ? 0.0 : fraction > 1 ? 1.0 : fraction;
  const double station = core::Curve::length(spec.reference_line) * along;
  std::string name =
      support::format("crosswalk/{}/{}", core::road_short_name(road.id), fraction);
  core::ObjectAcrossRoad object{std::move(lanes), core::CrosswalkObject{}, road.id, station,
                                width};
  return object_added(map, description.value()->add_object(name, std::move(object)));
}

bind::PyResult add_barrier(MapState& map, LaneRefHandle lane, std::string kind, double height) {
  if (!(height > 0) || !std::isfinite(height)) {
    return support::fail(PyError::value_error(support::format("a barrier {} m high", height)));
  }
  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  const core::LaneRef ref = lane_ref(lane);
  if (auto found = core::lane_lookup_by_ref(*description.value(), ref); !found) {
    return support::fail(bind::exception(found.error()));
  }
  std::string name =
      support::format("barrier/{}/{}", core::road_short_name(ref.road), ref.index);
  core::ObjectAlongLane spec{core::BarrierObject{std::move(kind), height, std::nullopt}, ref};
  return object_added(map, description.value()->add_object(name, std::move(spec)));
}

}  // namespace

extern const bind::Method map_add_stop_line =
    bind::method<add_stop_line, kAddStopLine>(kAddStopLineDoc);
extern const bind::Method map_add_traffic_light =
    bind::method<add_traffic_light, kAddTrafficLight>(kAddTrafficLightDoc);
extern const bind::Method map_add_traffic_sign =
    bind::method<add_traffic_sign, kAddTrafficSign>(kAddTrafficSignDoc);
extern const bind::Method map_add_crosswalk =
    bind::method<add_crosswalk, kAddCrosswalk>(kAddCrosswalkDoc);
extern const bind::Method map_add_barrier = bind::method<add_barrier, kAddBarrier>(kAddBarrierDoc);

}  // namespace korvane::module
