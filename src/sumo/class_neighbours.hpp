// Which classes of a disjoint-set partition a road or an edge runs between, kept as classes are
// joined: two classes something runs between are not made one, which would swallow it.
//
//   ClassNeighbours neighbours;
//   neighbours.add(sets.root(a), sets.root(b));  // a road from a to b
//   if (!neighbours.next_to(x, y)) neighbours.joined(x, y, sets.join(x, y));
#pragma once

#include <cstddef>
#include <set>
#include <unordered_map>

namespace korvane::sumo {

class ClassNeighbours {
 public:
  // Something runs between the classes rooted at a and b; nothing where a is b.
  void add(std::size_t a, std::size_t b);

  bool next_to(std::size_t a, std::size_t b) const;

  // The classes rooted at a and b were joined under `root`.
  void joined(std::size_t a, std::size_t b, std::size_t root);

 private:
  std::unordered_map<std::size_t, std::set<std::size_t>> next_;
};

}  // namespace korvane::sumo
