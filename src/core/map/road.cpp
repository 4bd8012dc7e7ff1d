/*
 * Sets one end of a road's link, leaving the other untouched.
 */
#include "core/map/road.hpp"

namespace korvane::core {

void RoadLink::set_end(End end, std::optional<LinkTarget> target) {
  (end == End::End ? successor : predecessor) = std::move(target);
}

}  // namespace korvane::core
