// The Map class: a road network under construction.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/map_state.hpp"

namespace korvane::module {

namespace {

constexpr const char* kMapDoc =
    "Map(name=None, origin=None, projection=\"local_cartesian\", handedness=\"rht\", "
    "sampling=2.0)\n--\n\n"
    "A road network under construction.\n\n"
    "The map builds itself the first time something asks for a result (exporting,\n"
    "validating or inspecting) and rebuilds after any further change.";

constexpr auto kNew = bind::signature(
    "Map",
    bind::arg<bind::Optional<bind::Str>>("name", bind::none_default),
    bind::arg<bind::Optional<bind::Point>>("origin", bind::none_default),
    bind::arg<bind::Str>("projection", "local_cartesian"),
    bind::arg<bind::Str>("handedness", "rht"),
    bind::arg<bind::Float>("sampling", 2.0));

support::Result<MapState, bind::PyError> make_map(std::optional<std::string> name,
                                                   std::optional<bind::Vec3> origin,
                                                   std::string projection,
                                                   std::string handedness, double sampling) {
  return MapState{std::move(name), origin, std::move(projection), std::move(handedness),
                  sampling};
}

bind::ClassDef define_map() {
  bind::ClassDef def;
  def.doc = kMapDoc;
  def.constructor = bind::constructor<make_map, kNew>();
  // The methods, in the order the class presents them.
  def.methods = {};
  return def;
}

}  // namespace

constinit bind::Class<MapState> map_class("Map", &define_map);

}  // namespace korvane::module
