/*
 * Turns links that name a point along another road into links to one of that road's ends, or warns
 * that they lead nowhere. settle_station_links takes the road's stored links one end at a time,
 * converts each station to the map's and asks station_end for an end. That tries plain distance
 * first and the lanes only when the station is near neither end, so the lane lookup it relies on
 * must already be filled.
 */
#include "opendrive/read/links/station_links.hpp"

#include <cmath>
#include <cstddef>
#include <optional>

#include "core/geometry/curve.hpp"
#include "core/keywords/road_words.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

constexpr const char* kAlongRoad =
    "{n} road {link names|links name} a station along a road (`elementS`), not one of its "
    "ends, and {is|are} read as leading nowhere: the map links road ends only";
constexpr const char* kAtLanesMeeting =
    "{n} road {link names|links name} a station along a road (`elementS`) where {its lanes "
    "meet|their lanes meet} that road's lanes at one of its ends, and {is|are} read as "
    "linking that end: the map links road ends only";

// The end of `target` a link naming `station` along it (the map's station) is read at, and
// whether its lanes rather than its station say so; nothing where neither does.
struct StationEnd {
  core::End end = core::End::Start;
  double away = 0;  // from the station to that end
  bool by_lanes = false;
};

std::optional<StationEnd> station_end(const ReadContext& context, const core::Road& target,
                                      double station, const EndLinks& links) {
  const double to_start = std::fabs(station);
  // Absolute distances let a station slightly before the start or past the end count as near it:
  // on a 50 m road, station 50.4 is 0.4 from the End.
  const double to_end = std::fabs(core::Curve::length(target.reference_line) - station);
  const auto away = [&](core::End end) { return end == core::End::Start ? to_start : to_end; };
  if (std::fmin(to_start, to_end) <= kLaneEndsMeet) {
    // When both ends are equally near, Start is taken.
    const core::End end = to_end < to_start ? core::End::End : core::End::Start;
    return StationEnd{end, away(end), false};
  }
  std::optional<StationEnd> best;
  std::size_t most = 0;
  for (const core::End end : {core::End::Start, core::End::End}) {
    const std::optional<LaneEndPairs> pairs = pairs_at(context, links, target, end);
    const std::size_t count = pairs ? meeting_count(context.map, *pairs) : 0;
    // The count decides first and distance only between equals. If two lanes meet at each end of a
    // 50 m road, station 30 lies 30 from Start and 20 from End, so End replaces Start; at station
    // 10 Start stays.
    if (count == 0 || count < most || (count == most && best && !(away(end) < best->away))) {
      continue;
    }
    best = StationEnd{end, away(end), true};
    most = count;
  }
  return best;
}

}  // namespace

void settle_station_links(ReadContext& context, const core::RoadId& road_id,
                          std::string_view document_id, const EndLinks& at_start,
                          const EndLinks& at_end) {
  const auto found = context.station_links.find(road_id);
  if (found == context.station_links.end()) return;
  core::Road* road = context.map.roads.get_mut(road_id);
  if (road == nullptr) return;
  for (const core::End end : {core::End::Start, core::End::End}) {
    // Slot 0 holds the link at the road's Start, slot 1 the one at its End.
    const std::optional<StationLink>& link = found->second[end == core::End::Start ? 0 : 1];
    if (!link) continue;
    const std::string place = support::format("road {} to {} at s={}", document_id,
                                              link->target_document_id, link->station_text);
    const core::Road* target = context.map.roads.get(link->target);
    std::optional<StationEnd> read;
    // A target not on the map, or a station that is absent or not finite, leaves `read` empty and
    // gets the same warning as a station that settles on no end.
    if (target != nullptr && link->station && std::isfinite(*link->station)) {
      read = station_end(context, *target, map_station(context, link->target, *link->station),
                         end == core::End::Start ? at_start : at_end);
    }
    if (!read) {
      context.warnings.note_str(kAlongRoad, FilePlace{link->line, place});
      continue;
    }
    if (read->by_lanes) {
      context.warnings.note_str(
          kAtLanesMeeting,
          FilePlace{link->line, support::format("{}: read as its {}, {:.1} m away", place,
                                                core::end_word(read->end), read->away)});
    }
    // The road's link is changed only here; a link warned of as leading nowhere leaves it
    // untouched.
    road->link.set_end(end, core::LinkTarget(core::RoadEndpoint{link->target, read->end}));
  }
}

}  // namespace korvane::opendrive
