// Reading a map from a file: the module function read_opendrive, and the Map method
// write_read_trace, which traces a read map's file.
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "core/description/read_word.hpp"
#include "core/keywords/metadata_words.hpp"
#include "core/map/metadata.hpp"
#include "module/bind/bind.hpp"
#include "module/bind/lookup.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/map_state.hpp"
#include "module/number_args.hpp"
#include "module/signal_check.hpp"
#include "opendrive/read/read_opendrive_document.hpp"
#include "support/file_io.hpp"
#include "support/format.hpp"
#include "support/sha256.hpp"
#include "support/try.hpp"
#include "support/utf8.hpp"

namespace korvane::module {

namespace {

using Origin = bind::Tuple<Number, Number, Number>;

// Only `path` is required. The default projection is a valid word but has no effect by itself,
// because read_options looks at it only when an origin is given.
constexpr auto kReadOpenDrive = bind::signature(
    "read_opendrive", bind::arg<bind::Path>("path"), bind::arg<Number>("sampling", 2.0),
    bind::arg<bind::Optional<Origin>>("origin", bind::none_default),
    bind::arg<bind::Str>("projection", "local_cartesian"));

// None stands for the default place beside the file that was read; write_read_trace works that
// name out itself.
constexpr auto kWriteReadTrace = bind::signature(
    "write_read_trace", bind::arg<bind::Optional<bind::Path>>("path", bind::none_default));

// Takes any error type that has a message() and turns it into a Python ValueError with that text,
// so the different checks below can share it.
bind::PyError value_error(const auto& error) {
  return bind::PyError::value_error(error.message());
}

// Checks the Python arguments before the file is opened, in the order sampling, origin,
// projection; the first that fails is the one reported.
support::Result<opendrive::ReadOptions, bind::PyError> read_options(
    double sampling, const std::optional<std::tuple<double, double, double>>& origin,
    const std::string& projection) {
  opendrive::ReadOptions options;
  const auto step = core::SamplingConfig::make(sampling);
  // The check's own message does not have to know which argument it came from: about_argument ties
  // it to "sampling" here.
  if (!step) return support::fail(about_argument("sampling", value_error(step.error())));
  // The value is taken from the checked configuration and not from the raw argument, so the reader
  // gets a step that has passed the check.
  options.sampling = step->max_segment_length;
  // Without an origin the options keep their default here and `projection` is not read, so a
  // misspelt projection goes unnoticed in that case.
  if (origin) {
    // The order is latitude first: (52.5, 13.4, 34.0) means 52.5 degrees latitude, 13.4 degrees
    // longitude and 34 m altitude. All three are doubles, so a swap would compile.
    const auto [latitude, longitude, altitude] = *origin;
    // The altitude is a number a map holds, as the converter held it.
    const auto at = core::GeoOrigin::make(latitude, longitude, altitude);
    if (!at) return support::fail(value_error(at.error()));
    const auto projected = core::read_word(core::kProjections, projection, "projection");
    if (!projected) return support::fail(bind::PyError(projected.error()));
    options.origin = opendrive::ReadOrigin{*at, *projected, std::nullopt};
  }
  return options;
}

// The path as text for a message: undecodable bytes as Python shows them, with surrogate
// escapes ("caf\udce9.xodr"), never as bytes that are no text.
std::string shown_path(const std::string& path) {
  bind::Ref decoded = bind::Ref::steal(
      PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
  if (decoded) {
    bind::Ref text =
        bind::Ref::steal(PyUnicode_AsEncodedString(decoded.get(), "utf-8", "backslashreplace"));
    // The size is passed along so that the copy does not depend on a terminating zero. The string
    // owns its bytes, which is needed because `text` is released on return.
    if (text) return std::string(PyBytes_AS_STRING(text.get()), PyBytes_GET_SIZE(text.get()));
  }
  // Reached when either conversion failed and left a Python exception set. This function reports
  // no error, so the exception has to be cleared, or it would surface later in a call that has
  // nothing to do with it.
  PyErr_Clear();
  return support::is_utf8(path) ? path : std::string("(a path that is not text)");
}

// Checks the options, reads the bytes, checks that they are UTF-8, takes their digest, parses them
// and wraps the result as a read map. The digest and the path kept with the trace are what
// write_read_trace later relies on.
bind::PyResult read_opendrive(std::string path, double sampling,
                              std::optional<std::tuple<double, double, double>> origin,
                              std::string projection) {
  KORVANE_TRY_ASSIGN(opendrive::ReadOptions options, read_options(sampling, origin, projection));
  // Made once and used in every message and as the source name for the reader. The raw `path` is
  // still what opens the file, since the shown form may name no file at all.
  const std::string shown = shown_path(path);
  // Declared before the options take its cancellation and kept until the function ends, so it is
  // there both while the parser runs and when its error is turned into a Python one.
  SignalCheck signals;
  options.source = shown;
  options.cancellation = signals.cancellation();
  try {
    // A regular file only: a pipe would block the read and a device never end it.
    auto bytes = support::read_whole_file(path, support::FileKinds::RegularOnly);
    if (!bytes) return support::fail(bind::PyError::value_error(bytes.error().message(shown)));
    // Tested on the whole file before parsing, so a wrong encoding is reported as such and not as
    // a parse error somewhere in the text.
    if (!support::is_utf8(*bytes)) {
      return support::fail(bind::PyError::value_error(
          support::format("{}: the file is not UTF-8 text", shown)));
    }
    // The text is parsed where it lies: its digest is taken first.
    const support::Sha256Digest digest = support::sha256(*bytes);
    // The bytes are moved into the reader and must not be used after this line.
    auto read = opendrive::read_opendrive_text(std::move(*bytes), options);
    if (!read) {
      const opendrive::OpenDriveReadError& error = read.error();
      using Kind = opendrive::OpenDriveReadError::Kind;
      // Running out of memory is singled out because Python has its own exception for it; other
      // kinds become a ValueError that carries the place in the file. In both cases the reader's
      // error is only the fallback given to raised_or, so an exception raised by a signal during
      // the read comes first.
      if (error.kind == Kind::OutOfMemory) {
        return support::fail(signals.raised_or(bind::PyError::memory_error(error.message())));
      }
      return support::fail(signals.raised_or(bind::PyError::value_error(error.located(shown))));
    }
    opendrive::ReadMap& map = read.value();
    // The path is recorded as given, not as shown: write_read_trace opens it again and derives its
    // default file name from it, and an escaped form would not lead back to the file.
    map.trace.files.push_back(path);
    // Network, warnings and trace are moved out of the result, which is not used again. The digest
    // travels with the trace so that the file can be compared later.
    return map_class.make(new_read_map(std::move(map.network), std::move(map.warnings),
                                       ReadTrace{std::move(map.trace), digest}));
  } catch (const std::bad_alloc&) {
    // Covers allocations that fail outside the parser's own reporting, such as while the file is
    // read or the map is wrapped. Caught here, they reach Python as a MemoryError and do not leave
    // the function as a C++ exception.
    return support::fail(bind::PyError::memory_error("OpenDRIVE reading: out of memory"));
  }
}

// Whether the file at `path` holds other bytes than those read; one that cannot be read now
// is left to the trace writer to report.
bool changed_since_read(const std::string& path, const support::Sha256Digest& digest) {
  // Three outcomes: equal digests give false, different ones true, and a file that cannot be read
  // gives false, since `bytes` is tested first. The same RegularOnly rule as in read_opendrive
  // applies, so a pipe put in the file's place does not block this read.
  const auto bytes = support::read_whole_file(path, support::FileKinds::RegularOnly);
  return bytes && support::sha256(*bytes) != digest;
}

// Refuses what it can before any work: a map that was not read, then a missing destination, then a
// file that has changed. The trace is written only after all three, so a refusal leaves an earlier
// trace file as it was.
bind::PyResult write_read_trace(MapState& map, std::optional<std::string> path) {
  if (!map.read_trace) {
    return support::fail(bind::PyError::value_error(
        "this map was built here, not read from a file, so nothing was read"));
  }
  const ReadTrace& read = *map.read_trace;
  // The default name needs a file to be derived from. A caller who gives `path` passes this test
  // even when the trace lists no file.
  if (!path && read.trace.files.empty()) {
    return support::fail(bind::PyError::value_error(
        "the map was not read from a file; say where to write the trace"));
  }
  // For a map read from town.xodr the default is town.xodr.read.trace.json. front() is evaluated
  // only when `path` is absent, and for that case the test above has ruled out an empty list.
  const std::string trace_path = path ? *path : read.trace.files.front() + ".read.trace.json";
  // The built map itself is not used here; the call makes sure the build succeeds before the trace
  // is written, and returns its error if not.
  KORVANE_TRY(ensure_built(map));
  for (const std::string& file : read.trace.files) {
    // Compares contents and not times, so a file that was saved again with the same bytes is still
    // accepted.
    if (changed_since_read(file, read.digest)) {
      return support::fail(bind::PyError::value_error(support::format(
          "{} has changed since the map was read from it; read it again to trace it", file)));
    }
  }
  // From here on the trace file exists: an error in the steps below means that the returned Path
  // could not be made, not that nothing was written.
  KORVANE_TRY(write_map_trace(map, read.trace, trace_path));
  KORVANE_TRY_ASSIGN(PyObject* path_class, bind::path_type());
  // The file system decoding is the one Python itself uses for names, so undecodable bytes survive
  // as surrogates and the Path still names the file just written. shown_path would not do here, as
  // its escapes are for reading only.
  bind::Ref text = bind::Ref::steal(
      PyUnicode_DecodeFSDefaultAndSize(trace_path.data(), static_cast<Py_ssize_t>(trace_path.size())));
  // A null reference means that Python has already set an exception, so it is fetched and passed
  // on and no new one is made.
  if (!text) return support::fail(bind::PyError::fetch());
  bind::Ref made = bind::Ref::steal(PyObject_CallOneArg(path_class, text.get()));
  if (!made) return support::fail(bind::PyError::fetch());
  return made;
}

}  // namespace

// Bound as a function and not a method: the handler has no receiver, and its first parameter is
// already the first argument of the signature.
const bind::Method read_opendrive_function = bind::function<read_opendrive, kReadOpenDrive>(
    bind::returns("Map"),
    "Reads an OpenDRIVE file as a map.\n\n"
    "The one way into a `Map` that is not `add_road`: the file's reference lines, lanes,\n"
    "movements, furniture and rules become the map's, and its lane boundaries are laid out\n"
    "from them the way the builder lays out a road it generated. What comes back exports\n"
    "like any other map and cannot be added to. `path` is the file, a str or an\n"
    "os.PathLike, read as UTF-8 text. `sampling` is how finely the boundaries are sampled,\n"
    "metres, greater than zero, since the file does not say; `origin` is `(latitude,\n"
    "longitude, altitude)` (degrees within [-90, 90] and [-180, 180], and metres) for a\n"
    "file whose `<geoReference>` is missing or not understood, with `projection` naming\n"
    "which of the map's projections it is in (\"local_cartesian\", \"utm\" or \"mgrs\", as\n"
    "for `Map`); without an `origin`, `projection` is not looked at.\n\n"
    "`Map.read_warnings()` says what the file stated that the map could not keep.");

const bind::Method map_write_read_trace = bind::method<write_read_trace, kWriteReadTrace>(
    bind::returns("pathlib.Path"),
    "Writes the trace of the file this map was read from: which element of the map each\n"
    "road, lane, junction, signal, object and controller of the file became, in the kinds\n"
    "the OpenDRIVE export's own trace uses (`road:12`, `lane:12/0/-1`, `signal:949`,\n"
    "`controller:964`). To `<file>.read.trace.json` beside the file unless `path` says\n"
    "otherwise -- not `<file>.trace.json`, which is what an export of the same file is\n"
    "traced by -- and returns where it went.\n\n"
    "Its format is `opendrive`, as an export's is, so a `Trace` holds one of the two.\n\n"
    "With the IR dump and an export's trace, it follows a signal of the file into the\n"
    "export — a CARLA traffic light to the SUMO links it switches:\n\n"
    "```text\n"
    "m = korvane.read_opendrive(\"town.xodr\")\n"
    "m.export_ir(\"town.ir.json\")\n"
    "m.write_read_trace()\n"
    "m.export_sumo(\"sumo/\")\n"
    "t = korvane.Trace.load(\"town.ir.json\", \"town.xodr.read.trace.json\",\n"
    "                       \"sumo/town.sumo.trace.json\")\n"
    "t.translate(\"opendrive\", \"signal:949\", to=\"sumo\")\n"
    "```");

// Registered with the module's functions and the Map class (module/classes.hpp).
const bind::MethodGroup registered_function(module_functions, {&read_opendrive_function});
// The method goes to the Map class while read_opendrive goes to the module's functions, so this
// file registers two groups under different names.
const bind::MethodGroup registered_method(map_methods, {&map_write_read_trace});

}  // namespace korvane::module
