// The map's lane connections by the lane they leave and by the lane they reach, each list in
// connection-arena order: what connections_from and connections_to answer, found once for a
// whole export instead of by a scan per lane.
#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::opendrive {

class ConnectionIndex {
 public:
  explicit ConnectionIndex(const core::Map& map);

  std::span<const core::LaneConnection* const> from(const core::LaneId& lane) const;
  std::span<const core::LaneConnection* const> to(const core::LaneId& lane) const;

 private:
  std::unordered_map<core::LaneId, std::vector<const core::LaneConnection*>> from_;
  std::unordered_map<core::LaneId, std::vector<const core::LaneConnection*>> to_;
};

}  // namespace korvane::opendrive
