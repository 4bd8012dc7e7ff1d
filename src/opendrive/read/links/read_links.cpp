#include "opendrive/read/links/read_links.hpp"

#include <string>
#include <utility>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/links/lane_links.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Every junction, empty, with its trace link.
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

// Each road inside a junction is one of its connecting roads; a junction the document does
// not describe is made empty for it.
void add_connecting_roads(ReadContext& context) {
  for (const core::Road& road : context.map.roads) {
    if (!road.junction) continue;
    core::Junction* junction = context.map.junctions.get_mut(*road.junction);
    if (junction == nullptr) {
      core::Junction made;
      made.id = *road.junction;
      context.map.junctions.insert(made.id, std::move(made));
      junction = context.map.junctions.get_mut(*road.junction);
    }
    junction->connecting_roads.push_back(road.id);
  }
}

}  // namespace

support::Result<void, OpenDriveReadError> read_links(ReadContext& context) {
  KORVANE_TRY(read_junctions(context));
  add_connecting_roads(context);
  SeenMovements seen;
  KORVANE_TRY(read_lane_links(context, seen));
  KORVANE_TRY(read_junction_connections(context, seen));
  add_linked_incoming_roads(context);
  return {};
}

}  // namespace korvane::opendrive
