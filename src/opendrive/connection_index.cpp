#include "opendrive/connection_index.hpp"

namespace korvane::opendrive {

ConnectionIndex::ConnectionIndex(const core::Map& map) {
  from_.reserve(map.connections.size());
  to_.reserve(map.connections.size());
  for (const core::LaneConnection& connection : map.connections) {
    from_[connection.from.lane].push_back(&connection);
    to_[connection.to.lane].push_back(&connection);
  }
}

std::span<const core::LaneConnection* const> ConnectionIndex::from(
    const core::LaneId& lane) const {
  const auto found = from_.find(lane);
  if (found == from_.end()) return {};
  return found->second;
}

std::span<const core::LaneConnection* const> ConnectionIndex::to(const core::LaneId& lane) const {
  const auto found = to_.find(lane);
  if (found == to_.end()) return {};
  return found->second;
}

}  // namespace korvane::opendrive
