// The Pit class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/pit_state.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_pit() {
  bind::ClassDef def;
  def.doc = "An open pit on the map, for drawing the roads into it.";
  return def;
}

}  // namespace

constinit bind::Class<PitState> pit_class("Pit", &define_pit);

}  // namespace korvane::module
