// The LaneRef class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handles.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_lane_ref() {
  bind::ClassDef def;
  def.doc = "A reference to one lane of one road.";
  return def;
}

}  // namespace

constinit bind::Class<LaneRefHandle> lane_ref_class("LaneRef", &define_lane_ref);

}  // namespace korvane::module
