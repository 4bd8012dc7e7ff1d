/*
 * Turns the outcome of placing crosswalks and stop lines for SUMO into warning sentences. For
 * crosswalks, each one is placed by place_crossing and sorted by outcome, and each outcome that
 * occurred gives one sentence. For stop lines, the sentences are read off a built network:
 * stop_line_warnings builds one from the map and hands it to stop_line_sentences, which a caller
 * already holding a network can call directly. Nothing is kept between calls.
 */
#include "sumo/warnings/crossing_stop_line_warnings.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <variant>

#include "sumo/crossings.hpp"
#include "sumo/export/build_sumo_export.hpp"
#include "sumo/stop_offsets.hpp"
#include "sumo/warnings/warning_text.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

using support::counted;
using support::format;
using support::of_count;

// A crossing is moved to a node only from this near a road end, metres.
constexpr double kCrossingReach = 15;

// lane/main/2 shows as main_2.
std::string lane_shown(const core::LaneId& lane) {
  std::string_view text = lane.text();
  if (text.starts_with("lane/")) text.remove_prefix(5);
  std::string out(text);
  std::replace(out.begin(), out.end(), '/', '_');
  return out;
}

// Returns a clause, without a capital or a full stop, that stop_line_sentences sets in the middle
// of its first sentence. The two counts are of different stop lines: 2 written and 1 at the end
// gives "2 stop lines are written as the stopOffset of the lanes they cross; 1 is at the very end
// of its lanes", and so on.
std::string stop_line_summary(std::size_t written, std::size_t at_end) {
  std::string out;
  if (written == 0) {
    out = "none of the map's stop lines is written as a stopOffset";
  } else if (written == 1) {
    out = "1 stop line is written as the stopOffset of the lanes it crosses";
  } else {
    out = format("{} stop lines are written as the stopOffset of the lanes they cross", written);
  }
  // Zero adds nothing. With none written this part still matters, as it tells that those stop
  // lines need no stopOffset rather than that they were lost.
  if (at_end == 1) {
    out += "; 1 is at the very end of its lanes, where SUMO stops a vehicle without one, and "
           "needs none";
  } else if (at_end > 1) {
    out += format("; {} are at the very end of their lanes, where SUMO stops a vehicle without "
                  "one, and need none",
                  at_end);
  }
  return out;
}

}  // namespace

// Walks the objects once, filling a count or a list per outcome, then writes the sentences in a
// fixed order whatever order the crosswalks came in. The switch has no default, so a new placement
// kind needs a case and a sentence here, or its crosswalks go unmentioned.
std::vector<std::string> crossing_warnings(const core::Map& map) {
  std::size_t placed = 0;
  double largest_shift = 0;
  std::vector<std::string> too_far;
  std::vector<core::ObjectId> no_kerbs, only_footway, one_way, inside;
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::CrosswalkObject>(object.kind)) continue;
    const CrossingPlacement placement = place_crossing(map, object);
    switch (placement.kind) {
      case CrossingPlacement::Kind::Placed:
        ++placed;
        // The sentence gives one figure for all placed crosswalks, so only the largest move is
        // kept: shifts of 2.5, 0 and 4 m are told as up to 4.0 m.
        if (placement.shift > largest_shift) largest_shift = placement.shift;
        break;
      case CrossingPlacement::Kind::TooFar:
        too_far.push_back(format("{} ({:.1} m)", object.id, placement.distance));
        break;
      case CrossingPlacement::Kind::NoKerbFootways:
        no_kerbs.push_back(object.id);
        break;
      case CrossingPlacement::Kind::OnlyFootway:
        only_footway.push_back(object.id);
        break;
      case CrossingPlacement::Kind::OneWayDeadEnd:
        one_way.push_back(object.id);
        break;
      case CrossingPlacement::Kind::NotPlaceable:
        inside.push_back(object.id);
        break;
    }
  }
  std::vector<std::string> out;
  if (placed > 0) {
    out.push_back(format(
        "a SUMO crossing belongs to a node and lies across the mouth of the edges it crosses, so "
        "the {} near the end of {} road {} written as {} at the node there, moved up to {:.1} m "
        "from where the IR draws {}; pedestrians have priority on {}, or the signal decides at "
        "a signalised node",
        counted(placed, "crosswalk", "crosswalks"), of_count(placed, "its", "their"),
        of_count(placed, "is", "are"), of_count(placed, "a crossing", "crossings"), largest_shift,
        of_count(placed, "it", "them"), of_count(placed, "it", "each")));
  }
  // kCrossingReach is only quoted in this sentence. The choice of TooFar is made in
  // place_crossing, so the figure here has to agree with the reach used there.
  if (!too_far.empty()) {
    out.push_back(format(
        "a SUMO crossing belongs to a node, so the {} more than {} m from either end of {} road "
        "{} not written — splitting the road with a node of its own there would be needed: {}",
        counted(too_far.size(), "crosswalk", "crosswalks"), kCrossingReach,
        of_count(too_far.size(), "its", "their"), of_count(too_far.size(), "is", "are"),
        joined_list(too_far)));
  }
  if (!no_kerbs.empty()) {
    out.push_back(format(
        "a SUMO crossing joins the footways either side of the road, so the {} across a road "
        "without a footway at both kerbs {} not written: {}",
        counted(no_kerbs.size(), "crosswalk", "crosswalks"),
        of_count(no_kerbs.size(), "is", "are"), joined_list(no_kerbs)));
  }
  if (!only_footway.empty()) {
    out.push_back(format(
        "a SUMO crossing lies across vehicle lanes, so the {} across a road with nothing but "
        "footway at the end {} near {} not written: {}",
        counted(only_footway.size(), "crosswalk", "crosswalks"),
        of_count(only_footway.size(), "it is", "they are"),
        of_count(only_footway.size(), "is", "are"), joined_list(only_footway)));
  }
  if (!one_way.empty()) {
    out.push_back(format(
        "a SUMO crossing joins two walking areas, and at a dead end one walking area wraps "
        "round the end of the road, so the {} at a dead end of a road with traffic one way only "
        "{} not written: {}",
        counted(one_way.size(), "crosswalk", "crosswalks"), of_count(one_way.size(), "is", "are"),
        joined_list(one_way)));
  }
  if (!inside.empty()) {
    out.push_back(format(
        "a SUMO crossing lies across the edges at a node, and the junction itself has none, so "
        "the {} not written: {}",
        counted(inside.size(), "crosswalk inside a junction is",
                "crosswalks inside a junction are"),
        joined_list(inside)));
  }
  return out;
}

// The summary comes first and is written even when both counts are zero, so a caller gets at least
// one sentence; stop_line_warnings checks for stop lines before it calls.
std::vector<std::string> stop_line_sentences(const SumoNetwork& network) {
  // A stop line across three lanes can have an offset on each of them; the set counts it once.
  std::set<core::ObjectId> written;
  for (const auto& [slot, offset] : network.stop_offsets) written.insert(offset.stop_line);
  std::size_t at_end = 0;
  for (const core::ObjectId& stop_line : network.stop_lines_written) {
    // stop_lines_written can hold stop lines for which no offset was stored; those are the ones
    // told as standing at the very end of their lanes.
    if (!written.contains(stop_line)) ++at_end;
  }
  std::vector<std::string> out;
  out.push_back(format(
      "a SUMO network has no stop lines, only a lane's stop offset back from the junction it "
      "runs into: {}, and the paint itself is not",
      stop_line_summary(written.size(), at_end)));
  for (const auto& [reason, stop_lines] : network.stop_line_notes) {
    const std::string_view why = stop_line_reason_text(reason);
    for (const auto& [stop_line, lanes] : stop_lines) {
      std::vector<std::string> shown;
      for (const core::LaneId& lane : lanes) shown.push_back(lane_shown(lane));
      // With no lanes noted, the sentence speaks of the stop line as a whole. A stop line noted
      // under two reasons gets a sentence for each.
      if (shown.empty()) {
        out.push_back(format("stop line {} is not written: {}", stop_line, why));
      } else if (shown.size() == 1) {
        out.push_back(format("stop line {} is not written on lane {}: {}", stop_line, shown[0], why));
      } else {
        out.push_back(format("stop line {} is not written on lanes {}: {}", stop_line,
                             joined_list(shown), why));
      }
    }
  }
  return out;
}

std::vector<std::string> stop_line_warnings(const core::Map& map) {
  const bool any = std::any_of(map.objects.begin(), map.objects.end(), [](const core::MapObject& o) {
    return std::holds_alternative<core::StopLineObject>(o.kind);
  });
  // Returning here skips the network build and also the summary, which would otherwise tell a map
  // without stop lines that none of them is written.
  if (!any) return {};
  auto network = build_sumo_network(map, std::nullopt);
  if (!network) return {};
  return stop_line_sentences(*network);
}

}  // namespace korvane::sumo
