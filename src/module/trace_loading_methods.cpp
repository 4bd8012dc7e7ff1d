// Filling a Trace: Trace(check_files=True), Trace.load, add and add_sumo_net. Every failure
// of the trace layer here is a ValueError with its sentence.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/trace_state.hpp"
#include "trace/trace_loading.hpp"

namespace korvane::module {

namespace {

// Carries over the sentence alone; anything else the TraceError holds is dropped.
bind::PyError reading_error(const trace::TraceError& error) {
  return bind::PyError::value_error(error.message());
}

constexpr auto kNew = bind::signature("Trace", bind::arg<bind::Bool>("check_files", true));

// The choice is handed to the index when it is created. `add` and `add_sumo_net` have no such
// argument, so it cannot be given per file.
support::Result<TraceState, bind::PyError> make_trace(bool check_files) {
  return TraceState{trace::Trace(check_files)};
}

// Rest gathers the positional paths, so `check_files` after it has to be named, as in
// load("a.json", "b.json", check_files=False).
constexpr auto kLoad = bind::signature("load", bind::arg<bind::Rest<bind::Path>>("paths"),
                                       bind::arg<bind::Bool>("check_files", true));

// Every path is converted before any file is read; the first failure drops the index.
bind::PyResult load(std::vector<std::string> paths, bool check_files) {
  TraceState state{trace::Trace(check_files)};
  // Files are added in the order given, which matters because a SUMO network has to follow the
  // SUMO trace it relies on.
  for (const std::string& path : paths) {
    if (auto added = trace::add_path(state.index, path); !added) {
      return support::fail(reading_error(added.error()));
    }
  }
  // Reached once every path has been added, so `load` does not hand out a partly filled Trace.
  return trace_class.make(std::move(state));
}

constexpr auto kAdd = bind::signature("add", bind::arg<bind::Path>("path"));

// Works on the state of an existing object, which the caller still has after a failure, whereas
// `load` discards the new one it was filling.
bind::PyResult add(TraceState& state, std::string path) {
  if (auto added = trace::add_path(state.index, path); !added) {
    return support::fail(reading_error(added.error()));
  }
  return bind::none();
}

constexpr auto kAddSumoNet = bind::signature("add_sumo_net", bind::arg<bind::Path>("path"));

bind::PyResult add_sumo_net(TraceState& state, std::string path) {
  // Goes straight to the reader of SUMO networks instead of through add_path, so the caller, by
  // choosing this method, says what the file is.
  auto counts = trace::add_sumo_net_file(state.index, path);
  if (!counts) return support::fail(reading_error(counts.error()));
  // The order is part of the interface: both are integers, so swapping them would still fit the
  // declared return type.
  return bind::tuple(counts->traced, counts->added);
}

}  // namespace

// A const object at namespace scope has internal linkage by default; `extern` lets the declaration
// in trace_class.cpp link to this one.
extern const bind::Constructor trace_constructor = bind::constructor<make_trace, kNew>();

// A static method, since it makes its own state and needs no existing Trace.
const bind::Method trace_load = bind::static_method<load, kLoad>(
    bind::returns("Trace"),
    "A trace of the files at `paths`: IR dumps, trace files, and a SUMO `.net.xml`\n"
    "built from an export \xE2\x80\x94 which has to come after the SUMO trace.\n\n"
    "Each path is a str or an os.PathLike. `check_files`, given by keyword, is as for\n"
    "`Trace`: true has every file a trace describes read again and checked unchanged.");

// The place of these methods in the class comes from kTraceMethodOrder in trace_class.cpp, not
// from their order here, so a method added or renamed needs its name there too.
const bind::Method trace_add = bind::method<add, kAdd>(
    bind::returns("None"),
    "Adds one more file.\n\n"
    "`path` is an IR dump, a trace file or a SUMO `.net.xml`, as for `load`.");

const bind::Method trace_add_sumo_net = bind::method<add_sumo_net, kAddSumoNet>(
    bind::returns("tuple[int, int]"),
    "Adds the network netconvert built from a SUMO export, so that the internal lanes it\n"
    "drew across each junction trace back too. Returns how many were traced, and how\n"
    "many connections netconvert added of its own.\n\n"
    "`path` is the `.net.xml`, whatever its name; the SUMO trace comes first.");

// Registered with the Trace class (module/classes.hpp).
const bind::MethodGroup registered(trace_methods, {&trace_load, &trace_add, &trace_add_sumo_net});

}  // namespace korvane::module
