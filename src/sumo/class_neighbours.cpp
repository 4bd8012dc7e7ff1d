/*
 * Keeps which numbered classes are next to each other, stored in both directions, and rewrites
 * that when two classes become one.
 */
#include "sumo/class_neighbours.hpp"

#include <utility>

namespace korvane::sumo {

void ClassNeighbours::add(std::size_t a, std::size_t b) {
  if (a == b) return;
  next_[a].insert(b);
  next_[b].insert(a);
}

bool ClassNeighbours::next_to(std::size_t a, std::size_t b) const {
  const auto found = next_.find(a);
  return found != next_.end() && found->second.contains(b);
}

// If 1 is next to 2 and 3, and 2 to 3, joining 1 and 2 under 1 leaves only 1 and 3 as neighbours.
void ClassNeighbours::joined(std::size_t a, std::size_t b, std::size_t root) {
  std::set<std::size_t> both;
  for (const std::size_t c : {a, b}) {
    const auto found = next_.find(c);
    if (found == next_.end()) continue;
    both.merge(found->second);
    next_.erase(found);
  }
  both.erase(a);
  both.erase(b);
  for (const std::size_t other : both) {
    std::set<std::size_t>& of = next_[other];
    of.erase(a);
    of.erase(b);
    of.insert(root);
  }
  if (!both.empty()) next_[root] = std::move(both);
}

}  // namespace korvane::sumo
