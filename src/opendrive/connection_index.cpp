/*
 * Groups the map's connections twice, by the lane they leave and by the lane they reach, with a
 * counting sort over lane positions. The constructor builds both groupings; a query then turns its
 * lane into a position and returns a view of that stretch of entries. Lanes must not be added,
 * removed or reordered afterwards, since positions are looked up in the live map.
 */
#include "opendrive/connection_index.hpp"

#include <optional>

#include "opendrive/opendrive_ids.hpp"
#include "support/page_containers.hpp"

namespace korvane::opendrive {

namespace {

// The lists of every lane, each in connection-arena order.
template <class LaneOf, class Lists>
void fill(const core::Map& map, const LaneOf& lane_of, Lists& lists) {
  // Bound by order of declaration, so reordering the members of Lists would change what these
  // names mean.
  auto& [starts, entries, elsewhere] = lists;
  const std::size_t lanes = map.lanes.size();
  // The working lists are let go here: in pages of their own (support/page_containers.hpp).
  support::PageVector<std::optional<std::size_t>> positions;
  positions.reserve(map.connections.size());
  starts.assign(lanes + 1, 0);
  for (const core::LaneConnection& connection : map.connections) {
    const auto position = map.lanes.position_of(lane_of(connection));
    positions.push_back(position);
    if (position) {
      // Counted one slot ahead so that the running sum below yields starts. Lanes with 2, 0 and 1
      // connections give 0, 2, 0, 1 and then 0, 2, 2, 3.
      ++starts[*position + 1];
    } else {
      elsewhere[lane_of(connection)].push_back(&connection);
    }
  }
  for (std::size_t p = 0; p < lanes; ++p) starts[p + 1] += starts[p];
  entries.resize(starts[lanes]);
  // One write cursor per lane, leaving out the final end mark. Starts itself must stay unchanged
  // for the queries.
  support::PageVector<std::size_t> next(starts.begin(), starts.end() - 1);
  std::size_t k = 0;
  for (const core::LaneConnection& connection : map.connections) {
    // k advances for every connection, placed or not, to stay in step with positions. Walking in
    // arena order again keeps that order within each lane.
    if (const auto position = positions[k++]) entries[next[*position]++] = &connection;
  }
}

}  // namespace

ConnectionIndex::ConnectionIndex(const core::Map& map) : map_(&map) {
  // The return type is spelled out as a reference; a deduced one would copy the identifier at each
  // call.
  fill(map, [](const core::LaneConnection& c) -> const core::LaneId& { return c.from.lane; },
       from_);
  fill(map, [](const core::LaneConnection& c) -> const core::LaneId& { return c.to.lane; },
       to_);
}

std::span<const core::LaneConnection* const> ConnectionIndex::Lists::at(std::size_t lane) const {
  // The lane must be a position below the lane count at construction. Equal neighbouring starts
  // give an empty span.
  return std::span<const core::LaneConnection* const>(entries).subspan(
      starts[lane], starts[lane + 1] - starts[lane]);
}

std::span<const core::LaneConnection* const> ConnectionIndex::Lists::of(
    const core::Map& map, const core::LaneId& lane) const {
  if (const auto position = map.lanes.position_of(lane)) return at(*position);
  const auto found = elsewhere.find(lane);
  if (found == elsewhere.end()) return {};
  return found->second;
}

std::span<const core::LaneConnection* const> ConnectionIndex::from(
    const core::LaneId& lane) const {
  return from_.of(*map_, lane);
}

std::span<const core::LaneConnection* const> ConnectionIndex::to(const core::LaneId& lane) const {
  return to_.of(*map_, lane);
}

std::span<const core::LaneConnection* const> ConnectionIndex::from(const core::Lane& lane) const {
  const auto held = held_position(map_->lanes, lane);
  // A record that is not held by the map falls back to the lookup by identifier.
  return held ? from_.at(*held) : from(lane.id);
}

std::span<const core::LaneConnection* const> ConnectionIndex::to(const core::Lane& lane) const {
  const auto held = held_position(map_->lanes, lane);
  return held ? to_.at(*held) : to(lane.id);
}

}  // namespace korvane::opendrive
