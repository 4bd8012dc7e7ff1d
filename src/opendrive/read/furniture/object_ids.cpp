/*
 * Gives read objects their ids and puts them on the map, and answers which of them serve given
 * lanes. Choosing an id does not reserve it: the object must be inserted before the next id is
 * asked for, or the same id comes back. The lane question is answered through an index from lane
 * to candidates, whose hits are counted for each candidate.
 */
#include "opendrive/read/furniture/object_ids.hpp"

#include <algorithm>
#include <utility>

#include "support/format.hpp"

namespace korvane::opendrive {

core::ObjectId unique_object_id(const core::Map& map,
                                std::unordered_map<std::string, std::uint64_t>& suffixes,
                                const std::optional<std::string>& name,
                                std::string_view fallback) {
  constexpr std::string_view kPrefix = "object/";
  // The size is tested first, so a shorter name falls through to the fallback. "object/gate" gives
  // "gate"; a plain "gate" is not used at all.
  const std::string base = name && name->size() >= kPrefix.size() &&
                                   std::string_view(*name).substr(0, kPrefix.size()) == kPrefix
                               ? name->substr(kPrefix.size())
                               : std::string(fallback);
  // A base seen for the first time starts at 0, meaning no number. Being a reference, `next`
  // carries the search's end over to the following call.
  std::uint64_t& next = suffixes[base];
  while (true) {
    core::ObjectId id = core::ObjectId::named(
        next == 0 ? base : support::format("{}-{}", base, next));
    // `next` is not advanced for the id returned. Once "gate" is inserted, the next call finds it
    // taken, moves to 1 and returns "gate-1".
    if (!map.objects.contains(id)) return id;
    ++next;
  }
}

void insert_read_object(core::Map& map, core::ObjectId id, core::ObjectKind kind,
                        std::vector<core::LaneId> lanes, core::ObjectGeometry geometry) {
  if (map.objects.contains(id)) return;
  // The id is held twice, as the key and inside the object, so one copy is made before `id` is
  // moved from.
  core::ObjectId key = id;
  map.objects.insert(std::move(key), core::MapObject{std::move(id), std::move(kind),
                                                     std::move(geometry), std::move(lanes)});
}

std::vector<core::ObjectId> objects_serving_lanes(const core::Map& map,
                                                  const std::vector<core::ObjectId>& candidates,
                                                  const std::vector<core::LaneId>& lanes) {
  // Spares building the index when there is nothing to ask.
  if (lanes.empty()) return {};
  return ServingIndex(map, candidates).serving(lanes);
}

ServingIndex::ServingIndex(const core::Map& map, const std::vector<core::ObjectId>& candidates)
    : candidates_(candidates) {
  for (std::size_t position = 0; position < candidates.size(); ++position) {
    const core::MapObject* object = map.objects.get(candidates[position]);
    if (object == nullptr) continue;
    for (const core::LaneId& lane : object->lanes) {
      // Positions are visited in ascending order, so a look at the last entry is enough to spot a
      // repeat, and each list comes out sorted.
      std::vector<std::size_t>& served = by_lane_[lane];
      // An object naming a lane twice serves it once.
      if (served.empty() || served.back() != position) served.push_back(position);
    }
  }
}

std::vector<core::ObjectId> ServingIndex::serving(const std::vector<core::LaneId>& lanes) const {
  // One entry per lane asked (a lane asked twice counts twice) and candidate serving it.
  std::vector<std::size_t> hits;
  for (const core::LaneId& lane : lanes) {
    const auto found = by_lane_.find(lane);
    if (found != by_lane_.end()) hits.insert(hits.end(), found->second.begin(), found->second.end());
  }
  // Sorting brings equal positions together so that they can be counted as runs: hits 0, 2, 2
  // become (1, 0) and (2, 2), and candidate 2 then comes first.
  std::sort(hits.begin(), hits.end());
  // (lanes served, position), in candidate order, then most lanes first.
  std::vector<std::pair<std::size_t, std::size_t>> served;
  for (std::size_t i = 0; i < hits.size();) {
    std::size_t j = i;
    while (j < hits.size() && hits[j] == hits[i]) ++j;
    served.emplace_back(j - i, hits[i]);
    i = j;
  }
  // Must be stable: `served` is in candidate order, and that order has to survive among equal
  // counts.
  std::stable_sort(served.begin(), served.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<core::ObjectId> out;
  out.reserve(served.size());
  for (const auto& entry : served) out.push_back(candidates_[entry.second]);
  return out;
}

}  // namespace korvane::opendrive
