#include "opendrive/write_opendrive.hpp"

#include <utility>

#include "opendrive/buildings_to_roads.hpp"
#include "opendrive/controller_writer.hpp"
#include "opendrive/document_writer.hpp"
#include "opendrive/header.hpp"
#include "opendrive/junction_writer.hpp"
#include "opendrive/road_writer.hpp"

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

}  // namespace

support::Result<OdrElement, OpenDriveExportError> assemble_opendrive(ExportContext& context) {
  const core::Map& map = context.map;
  OdrElement root("OpenDRIVE");
  auto header = header_record(map, context.options);
  if (!header) return support::fail(std::move(header).error());
  root.children.reserve(1 + map.roads.size() + context.controllers.size() + map.junctions.size());
  root.add(std::move(header).value());
  for (const core::Road& road : map.roads) {
    auto record = road_record(context, road);
    if (!record) return support::fail(std::move(record).error());
    root.add(std::move(record).value());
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
  for (OdrElement& controller : *controllers) root.add(std::move(controller));
  for (OdrElement& junction : junctions) root.add(std::move(junction));
  return root;
}

support::Result<OpenDriveDocument, OpenDriveExportError> build_opendrive_document(
    const core::Map& map, const OpenDriveOptions& options) {
  ExportContext context{
      .map = map,
      .options = options,
      .ids = OpenDriveIds::assign(map),
      .controllers = build_controllers(map),
      .buildings_by_road = buildings_by_road(map),
      .connections = ConnectionIndex(map),
      .objects_by_road = objects_by_road(map),
      .trace = TraceLinks(),
  };
  auto root = assemble_opendrive(context);
  if (!root) return support::fail(std::move(root).error());
  return OpenDriveDocument{std::move(root).value(), context.trace.take()};
}

support::Result<OpenDriveText, OpenDriveExportError> write_opendrive(
    const core::Map& map, const OpenDriveOptions& options) {
  auto document = build_opendrive_document(map, options);
  if (!document) return support::fail(std::move(document).error());
  auto xml = write_odr_xml(document->root);
  if (!xml) return support::fail(OpenDriveExportError::write(std::move(xml).error().message));
  return OpenDriveText{std::move(xml).value(), std::move(document->trace)};
}

support::Result<std::string, OpenDriveExportError> opendrive_xml(const core::Map& map) {
  auto text = write_opendrive(map, OpenDriveOptions{});
  if (!text) return support::fail(std::move(text).error());
  return std::move(text->xml);
}

}  // namespace korvane::opendrive
