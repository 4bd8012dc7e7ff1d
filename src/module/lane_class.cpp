// The Lane class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/lane_state.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_lane() {
  bind::ClassDef def;
  def.doc = "One lane of a road's cross-section.";
  return def;
}

}  // namespace

constinit bind::Class<LaneState> lane_class("Lane", &define_lane);

}  // namespace korvane::module
