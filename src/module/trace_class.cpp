// The Trace class: the IR dump and trace files of one map, joined. Its members are in
// trace_loading_methods.cpp and trace_query_methods.cpp.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/trace_state.hpp"

namespace korvane::module {

// trace_loading_methods.cpp
extern const bind::Constructor trace_constructor;
extern const bind::Method trace_load;
extern const bind::Method trace_add;
extern const bind::Method trace_add_sumo_net;
// trace_query_methods.cpp
extern const reprfunc trace_repr;
extern const bind::Method trace_to_ir;
extern const bind::Method trace_from_ir;
extern const bind::Method trace_translate;
extern const bind::Method trace_neighbours;
extern const bind::Method trace_formats;

namespace {

constexpr const char* kTraceDoc =
    "The IR dump and trace files of one map, joined.\n\n"
    "```text\n"
    "t = korvane.Trace.load(\"out/map.ir.json\",\n"
    "                       \"out/lanelet2_map.osm.trace.json\",\n"
    "                       \"out/sumo/demo_town.sumo.trace.json\")\n"
    "t.translate(\"lanelet2\", 1000123, to=\"sumo\")\n"
    "```\n\n"
    "Every file has to come from the same map, and every file a trace describes has to be\n"
    "unchanged since it was written; loading says so otherwise, rather than answering with\n"
    "numbers that now mean something else.";

bind::ClassDef define_trace() {
  bind::ClassDef def;
  def.doc = kTraceDoc;
  def.constructor = trace_constructor;
  def.repr = trace_repr;
  def.methods = {
      &trace_load,  &trace_add,        &trace_add_sumo_net, &trace_to_ir,
      &trace_from_ir, &trace_translate, &trace_neighbours,   &trace_formats,
  };
  return def;
}

}  // namespace

constinit bind::Class<TraceState> trace_class("Trace", &define_trace);

}  // namespace korvane::module
