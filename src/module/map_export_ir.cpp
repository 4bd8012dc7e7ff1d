// Map.export_ir: the IR dump of the built map, written whole.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/export_output.hpp"
#include "export/json_numbers.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/map_state.hpp"
#include "support/try.hpp"
#include "trace/ir_catalogue_json.hpp"
#include "trace/ir_fingerprint.hpp"

namespace korvane::module {

namespace {

// Builds the map if needed, makes an IR document from it and writes that document through the same
// write_map_export call the other exports use. One ExportCall spans the work, supplying the
// cancellation that each stage is given and turning stage errors into Python ones. The map's
// fingerprint is shared state and is replaced last, so a failed or stopped export leaves the
// former one in place.
constexpr auto kExportIr = bind::signature("export_ir", bind::arg<bind::OutPath>("path"));

// The dump written whole; the fingerprint of the dump on disk kept for the traces to come.
support::Result<void, bind::PyError> write_ir_dump_file(MapState& map, const core::Map& built,
                                                        std::string path, ExportCall& call) {
  support::Cancellation* const cancellation = call.cancellation();
  trace::IrDocument document = trace::ir_document_for_map(built, cancellation);
  // The document comes back as a plain value with no room for an error, so a stop asked for while
  // it was being made has to be noticed here, before any output is set up.
  KORVANE_TRY(call.checked(exports::stop_if_asked(cancellation)));
  exports::ExportOutput output;
  output.cancellation = cancellation;
  // The writer holds document by reference, so it has to run before this function returns, and
  // document must stay whole until write_map_export is done. That is why its fingerprint is moved
  // out only afterwards.
  output.files.push_back(
      {std::move(path),
       exports::FileWriter([&document, cancellation](support::TextSink& out, trace::ExportTrace*,
                                                     std::vector<std::string>&)
                               -> support::Result<void, exports::ExportError> {
         KORVANE_TRY(exports::stop_if_asked(cancellation));
         const auto unwritten = trace::write_ir_dump(document, out, cancellation);
         // Asked again before the result is looked at, so a stopped write is reported as a stop
         // and not as a number that could not be written.
         KORVANE_TRY(exports::stop_if_asked(cancellation));
         if (unwritten) {
           return support::fail(exports::unwritten_json_number("the IR dump", *unwritten));
         }
         return {};
       })});
  // The last argument is the trace path: nullopt means the dump gets no trace of its own.
  KORVANE_TRY(call.checked(write_map_export(map, std::move(output), "", std::nullopt)));
  // Traces written from now on carry the fingerprint of the dump on disk.
  map.fingerprint = std::move(document.fingerprint);
  return {};
}

// The build comes before the ExportCall, so a build failure returns directly, outside the export
// frame.
bind::PyResult export_ir(MapState& map, std::string path) {
  KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));
  ExportCall call("IR export");
  // The lambda moves path away, so it is good for a single run.
  return call.run([&]() -> bind::PyResult {
    KORVANE_TRY(write_ir_dump_file(map, *built, std::move(path), call));
    return bind::none();
  });
}

}  // namespace

const bind::Method map_export_ir = bind::method<export_ir, kExportIr>(
    bind::returns("None"),
    "Writes the map's IR dump to `path`.\n\n"
    "The dump holds every road, lane, junction, connection, object, rule and building by\n"
    "its identifier, with what it belongs to and connects to, and none of its geometry.\n"
    "It is the other half of the trace files the exports write: the `Trace` class joins\n"
    "them, and uses the dump to step to a neighbour when a format has nothing for an\n"
    "element itself.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_export_ir});

}  // namespace korvane::module
