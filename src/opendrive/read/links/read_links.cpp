#include "opendrive/read/links/read_links.hpp"

#include <string>
#include <utility>

#include "opendrive/read/links/lane_links.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Each road inside a junction is one of its connecting roads; a junction the document does
// not describe is made empty for it.
void add_connecting_roads(ReadContext& context) {
  for (const core::Road& road : context.map.roads) {
    if (!road.junction) continue;
    core::Junction* junction = context.map.junctions.get_mut(*road.junction);
    if (junction == nullptr) {
      core::Junction made;
      made.id = *road.junction;
      context.map.junctions.insert(*road.junction, std::move(made));
      junction = context.map.junctions.get_mut(*road.junction);
    }
    junction->connecting_roads.push_back(road.id);
  }
}

}  // namespace

support::Result<void, OpenDriveReadError> read_links(ReadContext& context) {
  add_connecting_roads(context);
  SeenMovements seen;
  KORVANE_TRY(read_lane_links(context, seen));
  KORVANE_TRY(read_junction_connections(context, seen));
  add_linked_incoming_roads(context);
  return {};
}

}  // namespace korvane::opendrive
