// The Corridor class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/corridor_state.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_corridor() {
  bind::ClassDef def;
  def.doc =
      "A motorway corridor: its line, its design speed and profile, and the\n"
      "interchanges and slip roads along it. It puts nothing on the map itself;\n"
      "`plan()` draws the roads, and `Map.add_plan()` puts them there.";
  return def;
}

}  // namespace

constinit bind::Class<CorridorState> corridor_class("Corridor", &define_corridor);

}  // namespace korvane::module
