#include "opendrive/write_opendrive.hpp"

#include <utility>

#include "opendrive/buildings_to_roads.hpp"
#include "opendrive/controller_writer.hpp"
#include "opendrive/document_writer.hpp"
#include "opendrive/header.hpp"
#include "opendrive/junction_writer.hpp"
#include "opendrive/road_writer.hpp"
#include "support/text_pieces.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

std::unordered_map<core::RoadId, std::vector<const core::MapObject*>> objects_by_road(
    const core::Map& map) {
  std::unordered_map<core::RoadId, std::vector<const core::MapObject*>> out;
  for (const core::MapObject& object : map.objects) {
    if (object.lanes.empty()) continue;
    const core::Lane* lane = map.lanes.get(object.lanes.front());
    if (lane != nullptr) out[lane->road].push_back(&object);
  }
  return out;
}

// Makes the root's children in document order and hands each to `emit` as it is made.
template <class Emit>
support::Result<void, OpenDriveExportError> emit_opendrive(ExportContext& context, Emit&& emit) {
  const core::Map& map = context.map;
  auto header = header_record(map, context.options);
  if (!header) return support::fail(std::move(header).error());
  KORVANE_TRY(emit(std::move(header).value()));
  support::Cancellation* const cancellation = context.options.cancellation;
  for (const core::Road& road : map.roads) {
    if (cancellation && cancellation->stop_requested()) {
      return support::fail(OpenDriveExportError::other(support::Stopped{}.message()));
    }
    auto record = road_record(context, road);
    if (!record) return support::fail(std::move(record).error());
    KORVANE_TRY(emit(std::move(record).value()));
  }
  // Junctions are written after the controllers but their links come first.
  std::vector<OdrElement> junctions;
  const JunctionLookups lookups(map, context.connections, context.controllers);
  for (const core::Junction& junction : map.junctions) {
    auto record = junction_record(context, lookups, junction);
    if (!record) return support::fail(std::move(record).error());
    if (*record) junctions.push_back(std::move(**record));
  }
  auto controllers = controller_records(context);
  if (!controllers) return support::fail(std::move(controllers).error());
  for (OdrElement& controller : *controllers) KORVANE_TRY(emit(std::move(controller)));
  for (OdrElement& junction : junctions) KORVANE_TRY(emit(std::move(junction)));
  return {};
}

ExportContext export_context(const core::Map& map, const OpenDriveOptions& options) {
  return ExportContext{
      .map = map,
      .options = options,
      .ids = OpenDriveIds::assign(map),
      .controllers = build_controllers(map),
      .buildings_by_road = buildings_by_road(map),
      .connections = ConnectionIndex(map),
      .objects_by_road = objects_by_road(map),
      .trace = TraceLinks(),
  };
}

}  // namespace

support::Result<OdrElement, OpenDriveExportError> assemble_opendrive(ExportContext& context) {
  OdrElement root("OpenDRIVE");
  root.children.reserve(1 + context.map.roads.size() + context.controllers.size() +
                        context.map.junctions.size());
  KORVANE_TRY(emit_opendrive(context, [&](OdrElement&& child) {
    root.add(std::move(child));
    return support::Result<void, OpenDriveExportError>{};
  }));
  return root;
}

support::Result<OpenDriveDocument, OpenDriveExportError> build_opendrive_document(
    const core::Map& map, const OpenDriveOptions& options) {
  ExportContext context = export_context(map, options);
  auto root = assemble_opendrive(context);
  if (!root) return support::fail(std::move(root).error());
  return OpenDriveDocument{std::move(root).value(), context.trace.take()};
}

// Each record is written as soon as it is made and dropped: the whole tree is never held.
support::Result<OpenDriveText, OpenDriveExportError> write_opendrive(
    const core::Map& map, const OpenDriveOptions& options) {
  ExportContext context = export_context(map, options);
  OdrStreamWriter writer("OpenDRIVE");
  KORVANE_TRY(emit_opendrive(context, [&](OdrElement&& child)
                                          -> support::Result<void, OpenDriveExportError> {
    if (auto written = writer.write(child); !written) {
      return support::fail(OpenDriveExportError::write(std::move(written).error().message));
    }
    return {};
  }));
  return OpenDriveText{std::move(writer).finish(), context.trace.take()};
}

support::Result<std::string, OpenDriveExportError> opendrive_xml(const core::Map& map) {
  auto text = write_opendrive(map, OpenDriveOptions{});
  if (!text) return support::fail(std::move(text).error());
  return support::join_pieces(text->xml);
}

}  // namespace korvane::opendrive
