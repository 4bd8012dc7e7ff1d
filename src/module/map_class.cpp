// The Map class: a road network under construction. This file is the class's table; each
// group of members is implemented in a map_<group>.cpp of its own.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/map_state.hpp"

namespace korvane::module {

// map_construct.cpp
extern const bind::Constructor map_constructor;
extern const reprfunc map_repr;

namespace {

constexpr const char* kMapDoc =
    "Map(name=None, origin=None, projection=\"local_cartesian\", handedness=\"rht\", "
    "sampling=2.0)\n--\n\n"
    "A road network under construction.\n\n"
    "The map builds itself the first time something asks for a result (exporting,\n"
    "validating or inspecting) and rebuilds after any further change.";

bind::ClassDef define_map() {
  bind::ClassDef def;
  def.doc = kMapDoc;
  def.constructor = map_constructor;
  def.repr = map_repr;
  // The methods, in the order the class presents them.
  def.methods = {};
  return def;
}

}  // namespace

constinit bind::Class<MapState> map_class("Map", &define_map);

}  // namespace korvane::module
