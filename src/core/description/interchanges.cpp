/*
 * Gathers existing junctions and roads of a description under one named record. The checks run
 * from the name to the identifier to the members, so the first failure decides which error comes
 * back. The record is appended after the last check, which is why a refusal leaves the list as it
 * was.
 */
#include "core/description/interchanges.hpp"

#include <utility>

#include "core/ids/names.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::core {

using support::fail;

EditResult<InterchangeId> add_interchange(MapDescription& description, std::string name,
                                          std::string kind, std::vector<JunctionId> junctions,
                                          std::vector<RoadId> roads) {
  const std::string normalised = normalise_name(name);
  if (normalised.empty()) {
    return fail(MapEditError::message_text(support::format(
        "an interchange named {} has nothing to name it after", support::quoted_literal(name))));
  }
  InterchangeId id = InterchangeId::named(normalised);
  if (has_interchange(description, id)) {
    return fail(MapEditError::duplicate_identifier(id.text()));
  }
  // An empty list passes; each listed junction only has to be present in the description.
  for (const JunctionId& junction : junctions) {
    if (!has_junction(description, junction)) {
      return fail(MapEditError::no_such_junction(junction.text()));
    }
  }
  for (const RoadId& road : roads) {
    if (!has_road(description, road)) return fail(MapEditError::no_such_road(road.text()));
  }
  // Nothing is moved until here, because the checks still read the arguments.
  description.interchanges.push_back(
      InterchangeRecord{id, std::move(name), std::move(kind), std::move(junctions),
                        std::move(roads)});
  return id;
}

}  // namespace korvane::core
