#include "sumo/warnings/edge_note_warnings.hpp"

#include <algorithm>
#include <optional>

#include "core/map/junction.hpp"
#include "sumo/assemble.hpp"
#include "sumo/edges.hpp"
#include "sumo/warnings/warning_text.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

std::vector<std::string> edge_note_warnings(const core::Map& map) {
  using support::format;
  SumoNetwork network = assemble_sumo_network(map, std::nullopt);
  if (!build_edges(network)) return {};
  std::vector<std::string> out;
  for (const EdgeNote& note : network.edge_notes) {
    const std::size_t n = note.lanes.size();
    std::vector<core::LaneId> sorted = note.lanes;
    std::sort(sorted.begin(), sorted.end());
    const std::string lanes =
        format("{} {}", support::of_count(n, "lane", "lanes"), joined_list(sorted));
    const std::string too_short = format(
        "{}'s lane section from station {} to {} is shorter than the joint tolerance of {} m, "
        "too short for a SUMO edge",
        note.road, note.station, note.end, core::kJointTolerance);
    switch (note.kind) {
      case EdgeNote::Kind::Merged:
        out.push_back(format("{}, so it is merged into the edge of the section beside it: its {} "
                             "{} written as the lane of {} nearest it",
                             too_short, lanes, support::of_count(n, "is", "are each"),
                             note.edge));
        break;
      case EdgeNote::Kind::NoCarrier:
        out.push_back(format("{}, and no edge of its lanes' direction runs beside it to take "
                             "them: its {} {} left out",
                             too_short, lanes, support::of_count(n, "is", "are")));
        break;
      case EdgeNote::Kind::LeftOut:
        out.push_back(format("{} cannot be made, so it is left out and the rest of the "
                             "network written: {}",
                             left_out_place(note), note.error.message()));
        break;
    }
  }
  return out;
}

}  // namespace korvane::sumo
