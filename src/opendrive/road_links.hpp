// The road link the export writes at each end of every road, decided once for a whole export
// so that a reader following links finds every movement the map holds. A reader follows a
// movement out of a lane at one end of its road in one of two ways (CARLA's parser no other):
//  - the road's link there names the road the movement enters, at the end it enters by, and
//    the lane's link names the lane it enters (a lane link is written with the road link);
//  - the road's link names a junction, that junction holds a connection from the road into
//    the road entered, and that road's link at the end entered names the road it comes from,
//    its lane's link naming the lane the movement leaves.
// So a connecting road's end that joins one end of one other road names that road end; one
// that leads on into several roads names a junction (chains of connecting roads become
// connections of that junction, junction_writer.hpp); one entered from several roads names
// the road that enters it through a junction. A road outside junctions keeps the map's link,
// except that one entering connecting roads is linked to the junction they belong to.
// Contact points are the ends the movements join, whatever the map's own link says.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/map/map.hpp"
#include "opendrive/connection_index.hpp"

namespace korvane::opendrive {

class RoadLinks {
 public:
  RoadLinks(const core::Map& map, const ConnectionIndex& connections);
  // The links keep a pointer to the map: a temporary one would be gone before their use.
  RoadLinks(const core::Map&& map, const ConnectionIndex& connections) = delete;

  // The link written at the road's `end` (its start is its predecessor); the map's own for a
  // road the map does not hold.
  const std::optional<core::LinkTarget>& at(const core::Road& road, core::End end) const;

 private:
  const core::Map* map_;
  // By road position, the predecessor then the successor.
  std::vector<std::array<std::optional<core::LinkTarget>, 2>> links_;
};

}  // namespace korvane::opendrive
