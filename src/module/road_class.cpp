// The Road class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handles.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_road() {
  bind::ClassDef def;
  def.doc = "A handle on a road that has been added to a map.";
  return def;
}

}  // namespace

constinit bind::Class<RoadHandle> road_class("Road", &define_road);

}  // namespace korvane::module
