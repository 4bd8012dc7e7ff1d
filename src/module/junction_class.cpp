// The Junction class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handles.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_junction() {
  bind::ClassDef def;
  def.doc = "A handle on a junction.";
  return def;
}

}  // namespace

constinit bind::Class<JunctionHandle> junction_class("Junction", &define_junction);

}  // namespace korvane::module
