#include "opendrive/read/links/read_links.hpp"

#include <string>
#include <utility>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "core/structure/grade_separations.hpp"
#include "opendrive/read/furniture/read_furniture.hpp"
#include "opendrive/read/geometry/read_roads.hpp"
#include "opendrive/read/links/lane_links.hpp"
#include "opendrive/read/links/structures.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Step 1: every junction, empty, with its trace link.
support::Result<void, OpenDriveReadError> read_junctions(ReadContext& context) {
  for (const OdrElement* element : children_named(context.document, "junction")) {
    KORVANE_TRY_ASSIGN(const std::string id, required_text(*element, "id"));
    core::Junction junction;
    junction.id = core::JunctionId::named(id);
    junction.name = attribute_text(*element, "name");
    const core::JunctionId junction_id = junction.id;
    if (context.map.junctions.insert(junction_id, std::move(junction))) {
      return support::fail(OpenDriveReadError::contradiction(
          support::format("two junctions are numbered {}", junction_id)));
    }
    context.trace.link(junction_id, support::format("junction:{}", id), trace::LinkRel::Exact);
  }
  return {};
}

}  // namespace

support::Result<ReadMap, OpenDriveReadError> read_links(ReadContext& context) {
  KORVANE_TRY(read_junctions(context));
  const auto roads = children_named(context.document, "road");
  context.map.roads.reserve(roads.size());
  for (const OdrElement* road : roads) KORVANE_TRY(read_roads(context, *road));
  {
    SeenMovements seen;
    KORVANE_TRY(read_lane_links(context, seen));
    KORVANE_TRY(read_junction_connections(context, seen));
  }
  add_linked_incoming_roads(context);
  KORVANE_TRY(read_furniture(context));
  KORVANE_TRY(read_structures(context));
  core::build_grade_separations(context.map);

  ReadMap read;
  read.warnings = context.warnings.finish();
  read.network = std::move(context.map);
  read.trace = std::move(context.trace);
  return read;
}

}  // namespace korvane::opendrive
