// How a read object gets its identifier and enters the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::opendrive {

// "object/{base}": the base is the name without "object/" when it has that prefix (and is at
// least seven bytes), else the fallback. While the id is on the map the base gets "-1",
// "-2", ... in turn. `suffixes` remembers per base where the last search ended, so ids of one
// base are found in constant time each; it must be used with this map only.
core::ObjectId unique_object_id(const core::Map& map,
                                std::unordered_map<std::string, std::uint64_t>& suffixes,
                                const std::optional<std::string>& name,
                                std::string_view fallback);

// Puts the object on the map under `id`; an object already there under that id stays.
void insert_read_object(core::Map& map, core::ObjectId id, core::ObjectKind kind,
                        std::vector<core::LaneId> lanes, core::ObjectGeometry geometry);

// The candidates on the map serving at least one of the lanes, most lanes served first,
// candidate order on a tie.
std::vector<core::ObjectId> objects_serving_lanes(const core::Map& map,
                                                  const std::vector<core::ObjectId>& candidates,
                                                  const std::vector<core::LaneId>& lanes);

// The same question asked many times of one list of candidates: the candidates each lane is
// served by, taken once, so an answer costs what its lanes are served by, not the whole
// list. It holds the objects' lanes as they were when it was made, and the list by reference.
class ServingIndex {
 public:
  ServingIndex(const core::Map& map, const std::vector<core::ObjectId>& candidates);
  // objects_serving_lanes(map, candidates, lanes), for the map it was made over.
  std::vector<core::ObjectId> serving(const std::vector<core::LaneId>& lanes) const;

 private:
  const std::vector<core::ObjectId>& candidates_;
  // Each lane's candidates, as positions in the list, ascending, each once.
  std::unordered_map<core::LaneId, std::vector<std::size_t>> by_lane_;
};

}  // namespace korvane::opendrive
