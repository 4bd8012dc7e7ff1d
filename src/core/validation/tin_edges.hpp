// The edges of a TIN's triangles, gathered through one open-addressing table of the directed
// edges sized once from the triangle count: no node allocations, no rehashing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/map/tin.hpp"
#include "support/cancellation.hpp"

namespace korvane::core {

class TinEdges {
 public:
  // Every triangle must name nodes of `tin`. With a cancellation, asked triangle by triangle:
  // told to stop, it keeps the edges met so far.
  explicit TinEdges(const Tin& tin, support::Cancellation* cancellation = nullptr);

  // Each undirected edge once, as (lower, higher), in the order the triangles first meet it.
  const std::vector<TinEdge>& list() const { return list_; }

  // How many directed edges repeat one met before: each is a second triangle on the same
  // side of an edge.
  std::size_t folds() const { return folds_; }

  // Whether a triangle has an edge from a to b or from b to a.
  bool joins(std::uint32_t a, std::uint32_t b) const;

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

  std::size_t slot_of(std::uint64_t key) const;
  // Whether the directed edge was not in the table before.
  bool insert(std::uint64_t key);
  bool contains(std::uint64_t key) const { return slots_[slot_of(key)] == key; }

  std::vector<std::uint64_t> slots_;  // kEmpty or a directed edge (from << 32 | to)
  int shift_ = 63;
  std::vector<TinEdge> list_;
  std::size_t folds_ = 0;
};

}  // namespace korvane::core
