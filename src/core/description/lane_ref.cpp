/*
 * Flattens a lane's identifier into one slash-free segment that can sit inside a longer object
 * identifier.
 */
#include "core/description/lane_ref.hpp"

namespace korvane::core {

std::string lane_part(const LaneRef& lane) {
  const LaneId id = lane_id(lane);
  std::string part(strip_prefix(id.text(), "lane/"));
  for (char& c : part) {
    if (c == '/') c = '_';
  }
  return part;
}

}  // namespace korvane::core
