// The LaneRef class: one lane of one road, as its road's identifier and the lane's index
// counted over all the road's cross-sections.
#include "core/description/lane_ref.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handle_args.hpp"
#include "module/handles.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::module {

namespace {

bind::PyResult lane_ref_repr(const LaneRefHandle& lane) {
  // Goes through lane_ref and core::lane_id, as get_id does, so the repr always quotes the same
  // identifier the `id` getter returns.
  return bind::to_python(
      support::format("LaneRef({})", support::quoted_literal(core::lane_id(lane_ref(lane)).text())));
}

// These getters read the handle alone and never ask a map, so they answer even for a lane no map
// holds.
bind::PyResult get_road(const LaneRefHandle& lane) { return bind::to_python(lane.road); }
bind::PyResult get_index(const LaneRefHandle& lane) { return bind::to_python(lane.index); }
bind::PyResult get_id(const LaneRefHandle& lane) {
  // The identifier is not stored but put together on each call from the road and the index, so it
  // cannot drift from them.
  return bind::to_python(core::lane_id(lane_ref(lane)));
}

const bind::Getter kRoad = bind::getter<get_road>(
    "road", bind::returns("str"),
    "The identifier of the lane's road.");
const bind::Getter kIndex = bind::getter<get_index>(
    "index", bind::returns("int"),
    "The lane's index, counted over the road's cross-sections in order.");
const bind::Getter kId = bind::getter<get_id>(
    "id", bind::returns("str"),
    "The lane's identifier, such as \"lane/main/2\": what `lane_ids`, `connections`,\n"
    "`successors` and `lane_centerline` know the lane by.");

bind::ClassDef define_lane_ref() {
  bind::ClassDef def;
  def.doc = "A reference to one lane of one road.";
  def.repr = bind::repr<lane_ref_repr>();
  def.getters = {&kRoad, &kIndex, &kId};
  return def;
}

}  // namespace

// Needs external linkage: module/handle_args.hpp uses this object as a template argument of
// bind::Record for LaneArg and LaneListArg.
constinit bind::Class<LaneRefHandle> lane_ref_class("LaneRef", &define_lane_ref);

}  // namespace korvane::module
