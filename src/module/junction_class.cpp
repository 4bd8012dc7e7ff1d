// The Junction class: a handle on a junction, holding its identifier.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handles.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::module {

namespace {

bind::PyResult junction_repr(const JunctionHandle& junction) {
  // The identifier goes in as a quoted literal, prefix included, so junction/j0 is shown whole
  // between the parentheses.
  return bind::to_python(
      support::format("Junction({})", support::quoted_literal(junction.id.text())));
}

bind::PyResult get_id(const JunctionHandle& junction) { return bind::to_python(junction.id); }

const bind::Getter kId = bind::getter<get_id>(
    "id", bind::returns("str"),
    "The junction's identifier, such as \"junction/j0\".");

bind::ClassDef define_junction() {
  bind::ClassDef def;
  def.doc = "A handle on a junction.";
  def.repr = bind::repr<junction_repr>();
  // The definition keeps the getter's address, so kId has to outlive this function and stands at
  // namespace scope.
  def.getters = {&kId};
  return def;
}

}  // namespace

// constinit has the object ready before any dynamic initialisation, whatever order the files start
// in.
constinit bind::Class<JunctionHandle> junction_class("Junction", &define_junction);

}  // namespace korvane::module
