// The Road class: a handle on a road added to a map, holding its identifier and lane count.
#include <cstdint>

#include "core/ids/id.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handles.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::module {

namespace {

constexpr auto kLane = bind::signature("lane", bind::arg<bind::UInt64>("index"));
constexpr auto kLanes = bind::signature("lanes");

// Checks the index against the count held in the handle and does not consult the map. The index is
// unsigned, so it does not count back from the end as a Python list index would.
bind::PyResult lane(const RoadHandle& road, std::uint64_t index) {
  // With a lane_count of 3, indices 0 to 2 pass and 3 is refused.
  if (index >= road.lane_count) {
    return support::fail(bind::PyError::value_error(
        support::format("road {} has {} lane(s); there is no lane at index {}", road.id.text(),
                        road.lane_count, index)));
  }
  return lane_ref_class.make(LaneRefHandle{road.id, index});
}

// Builds each element as `lane` does but without the range check, since the indices are bounded by
// lane_count itself.
bind::PyResult lanes(const RoadHandle& road) {
  return bind::list_of(road.lane_count, [&](std::size_t index) {
    return lane_ref_class.make(LaneRefHandle{road.id, index});
  });
}

bind::PyResult road_repr(const RoadHandle& road) {
  return bind::to_python(support::format("Road({}, lanes={})",
                                         support::quoted_literal(road.id.text()),
                                         road.lane_count));
}

bind::PyResult get_id(const RoadHandle& road) { return bind::to_python(road.id); }
bind::PyResult get_lane_count(const RoadHandle& road) {
  return bind::to_python(road.lane_count);
}

const bind::Method kLaneMethod = bind::method<lane, kLane>(
    bind::returns("LaneRef"),
    "The lane at `index` in this road's cross-section.");
const bind::Method kLanesMethod = bind::method<lanes, kLanes>(
    bind::returns("list[LaneRef]"),
    "Every lane of this road, section by section.");
const bind::Getter kId = bind::getter<get_id>(
    "id", bind::returns("str"),
    "The road's identifier, such as \"road/main\".");
const bind::Getter kLaneCount = bind::getter<get_lane_count>(
    "lane_count", bind::returns("int"),
    "The number of lanes of the road, over all its cross-sections.");

// Sets no constructor, unlike the definition of Trace. The lists hold addresses, so the method and
// getter objects must have static storage duration.
bind::ClassDef define_road() {
  bind::ClassDef def;
  def.doc = "A handle on a road that has been added to a map.";
  def.repr = bind::repr<road_repr>();
  def.methods = {&kLaneMethod, &kLanesMethod};
  def.getters = {&kId, &kLaneCount};
  return def;
}

}  // namespace

// constinit makes the compiler reject dynamic initialisation, so this object is ready before the
// dynamic initialisers of other files run. It is given the address of define_road, which is not
// called at this point.
constinit bind::Class<RoadHandle> road_class("Road", &define_road);

}  // namespace korvane::module
