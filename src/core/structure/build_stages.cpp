// The last three stages of the build: structures, interchanges and grade separations.
#include "core/build/stages.hpp"
#include "core/structure/build_structure.hpp"
#include "core/structure/grade_separations.hpp"
#include "core/structure/interchanges.hpp"

namespace korvane::core {

// Each structure is built without snapping; the first refusal fails the build as the
// MapEditError Message with the refusal's text.
EditResult<void> build_structures(MapBuilder& builder) {
  for (const StructureSpec& spec : builder.description.structures) {
    auto built = build_structure(builder.map, spec, false);
    if (!built) return support::fail(MapEditError::message_text(built.error().message()));
  }
  return {};
}

// The description's interchanges in its order; an identifier already on the map fails the
// build with DuplicateIdentifier, those before it staying in the arena. Then their members.
EditResult<void> insert_interchanges(MapBuilder& builder) {
  for (const InterchangeRecord& record : builder.description.interchanges) {
    Interchange interchange{record.id, record.name, record.kind, record.junctions, record.roads, {}};
    InterchangeId id = record.id;
    if (builder.map.interchanges.insert(std::move(id), std::move(interchange))) {
      return support::fail(MapEditError::duplicate_identifier(record.id.text()));
    }
  }
  collect_interchange_members(builder.map);
  return {};
}

EditResult<void> separate_grades(MapBuilder& builder) {
  build_grade_separations(builder.map);
  return {};
}

}  // namespace korvane::core
