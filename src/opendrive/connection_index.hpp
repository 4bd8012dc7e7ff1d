// The map's lane connections by the lane they leave and by the lane they reach, each list in
// connection-arena order: what connections_from and connections_to answer, found once for a
// whole export instead of by a scan per lane. The lists are kept by lane position, one after
// another; the map must outlive the index.
#pragma once

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::opendrive {

class ConnectionIndex {
 public:
  explicit ConnectionIndex(const core::Map& map);
  // The index keeps a pointer to the map: a temporary one would be gone before its use.
  explicit ConnectionIndex(const core::Map&& map) = delete;

  std::span<const core::LaneConnection* const> from(const core::LaneId& lane) const;
  std::span<const core::LaneConnection* const> to(const core::LaneId& lane) const;
  // The same for a lane record held by the map, found by its position.
  std::span<const core::LaneConnection* const> from(const core::Lane& lane) const;
  std::span<const core::LaneConnection* const> to(const core::Lane& lane) const;

 private:
  // Connections grouped by lane position: lane p's list is entries[starts[p] .. starts[p + 1]);
  // those naming a lane the map does not hold are kept by its identifier.
  struct Lists {
    std::vector<std::size_t> starts;
    std::vector<const core::LaneConnection*> entries;
    std::unordered_map<core::LaneId, std::vector<const core::LaneConnection*>> elsewhere;

    std::span<const core::LaneConnection* const> at(std::size_t lane) const;
    std::span<const core::LaneConnection* const> of(const core::Map& map,
                                                    const core::LaneId& lane) const;
  };

  const core::Map* map_;
  Lists from_;
  Lists to_;
};

}  // namespace korvane::opendrive
