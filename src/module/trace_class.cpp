// The Trace class: the IR dump and trace files of one map, joined. Its members are in
// trace_loading_methods.cpp and trace_query_methods.cpp.
#include <string_view>

#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/trace_state.hpp"

namespace korvane::module {

// trace_loading_methods.cpp
extern const bind::Constructor trace_constructor;
// trace_query_methods.cpp
extern const reprfunc trace_repr;

namespace {

// The methods in the order the class presents them; trace_loading_methods.cpp and
// trace_query_methods.cpp register them (bind/method_list.hpp).
constexpr std::string_view kTraceMethodOrder[] = {
    "load", "add", "add_sumo_net", "to_ir", "from_ir", "translate", "neighbours", "formats",
};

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
    "numbers that now mean something else. With `check_files` false the files a trace\n"
    "describes are not read again, and may have changed.";

bind::ClassDef define_trace() {
  bind::ClassDef def;
  def.doc = kTraceDoc;
  def.constructor = trace_constructor;
  def.repr = trace_repr;
  def.methods = trace_methods.in_order(kTraceMethodOrder);
  return def;
}

}  // namespace

constinit bind::MethodList trace_methods;
constinit bind::Class<TraceState> trace_class("Trace", &define_trace);

}  // namespace korvane::module
