// The Trace class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/trace_state.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_trace() {
  bind::ClassDef def;
  def.doc = "The IR dump and trace files of one map, joined.";
  return def;
}

}  // namespace

constinit bind::Class<TraceState> trace_class("Trace", &define_trace);

}  // namespace korvane::module
