/*
 * Records the roads dropped from a read and, when nothing is left, turns those records into the
 * error to return. The warning and the table entry are made in one call, and nothing_left later
 * searches that table.
 */
#include "opendrive/read/context/left_out_roads.hpp"

#include <string_view>
#include <utility>

#include "support/format.hpp"

namespace korvane::opendrive {

void leave_out_road(ReadContext& context, const core::RoadId& road, std::string document_id,
                    FilePlace place, std::string why) {
  // The warning comes first because the id, place and reason are moved into the table below.
  context.warnings.push_plain(
      support::format("road {}: {}, so the road is left out, with its lanes and furniture and "
                      "the links and junction connections that lead to it",
                      document_id, why),
      place);
  context.left_out_roads.insert_or_assign(
      road, LeftOutRoad{std::move(document_id), std::move(place), std::move(why)});
}

OpenDriveReadError nothing_left(const ReadContext& context) {
  const std::pair<const core::RoadId, LeftOutRoad>* first = nullptr;
  for (const auto& entry : context.left_out_roads) {
    // The table has no order of its own, so the lowest line is searched for; on equal lines the
    // ids decide, compared as text ("10" before "9").
    const auto key = [](const auto& e) {
      return std::pair(e.second.place.line, std::string_view(e.second.document_id));
    };
    if (first == nullptr || key(entry) < key(*first)) first = &entry;
  }
  if (first == nullptr) return OpenDriveReadError::message("nothing of the document is left to read");
  const LeftOutRoad& road = first->second;
  return OpenDriveReadError::message(
             support::format("nothing of the document is left to read: every road is left "
                             "out, road {} because {}",
                             road.document_id, road.why))
      .at(road.place);
}

}  // namespace korvane::opendrive
