// Stage 11: the description's interchanges entered, then their members collected.
#include <utility>

#include "core/builder/stages.hpp"
#include "core/structure/interchanges.hpp"

namespace korvane::core {

// The description's interchanges in its order; an identifier already on the map fails the
// build with DuplicateIdentifier, those before it staying in the arena. Then their members.
BuildResult<void> insert_interchanges(MapBuilder& builder) {
  for (const InterchangeRecord& record : builder.description->interchanges) {
    Interchange interchange{record.id, record.name, record.kind, record.junctions, record.roads, {}};
    InterchangeId id = record.id;
    if (builder.map.interchanges.insert(std::move(id), std::move(interchange))) {
      return support::fail(MapEditError::duplicate_identifier(record.id.text()));
    }
  }
  collect_interchange_members(builder.map);
  return {};
}

}  // namespace korvane::core
