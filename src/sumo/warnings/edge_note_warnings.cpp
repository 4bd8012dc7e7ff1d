/*
 * Reports the lanes that the edge step could not carry as they are. A network is assembled from
 * the map and only its edges are built, which fills edge_notes; each note then gives one sentence
 * chosen by its kind, with the lanes, road or stations it holds. Nothing is reported when the edge
 * step fails, even if notes were taken before it did.
 */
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

namespace {

// Lanes left out of their edge because their lines fold round onto themselves
// (winding_lanes.hpp): the road, the lanes and why; the edge written without them, if any.
std::string folded_sentence(const EdgeNote& note, const std::string& lanes) {
  using support::format;
  const std::size_t n = note.lanes.size();
  const std::string why = format(
      "{}: where its plan view turns more tightly than its lanes lie from its reference line, "
      "the lines of its {} fold round onto themselves at every turn, and netconvert cannot "
      "build {} as lanes of an edge",
      note.road, lanes, support::of_count(n, "it", "them"));
  // An empty name stands for an edge left out whole, so the sentence gives the stations of the
  // lane section instead, there being no edge to name.
  if (note.edge.empty()) {
    return format("{}, so the edge of its lane section from station {} to {} is left out "
                  "whole",
                  why, note.station, note.end);
  }
  return format("{}, so {} left out and {} is written without {}", why,
                support::of_count(n, "it is", "they are"), note.edge,
                support::of_count(n, "it", "them"));
}

}  // namespace

std::vector<std::string> edge_note_warnings(const core::Map& map) {
  using support::format;
  // build_edges works on the assembled network and adds to it, so the order of the two calls is
  // fixed and the network cannot be const.
  SumoNetwork network = assemble_sumo_network(map, std::nullopt);
  if (!build_edges(network)) return {};
  std::vector<std::string> out;
  for (const EdgeNote& note : network.edge_notes) {
    const std::size_t n = note.lanes.size();
    // Sorted in a copy, so the lanes read in id order while the note keeps its own.
    std::vector<core::LaneId> sorted = note.lanes;
    std::sort(sorted.begin(), sorted.end());
    const std::string lanes =
        format("{} {}", support::of_count(n, "lane", "lanes"), joined_list(sorted));
    // Shared opening of the Merged and NoCarrier sentences; the other two kinds do not use it, as
    // their cause is not the length of the section.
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
      case EdgeNote::Kind::Folded:
        out.push_back(folded_sentence(note, lanes));
        break;
    }
  }
  return out;
}

}  // namespace korvane::sumo
