#include "core/validation/tin_edges.hpp"

#include <algorithm>
#include <bit>
#include <limits>

#include "support/fault.hpp"

namespace korvane::core {

namespace {

std::uint64_t edge_key(std::uint32_t from, std::uint32_t to) {
  return (static_cast<std::uint64_t>(from) << 32) | to;
}

}  // namespace

TinEdges::TinEdges(const Tin& tin, support::Cancellation* cancellation) {
  // No node index reaches 2^32 - 1, so no edge is the empty key.
  KORVANE_ASSERT(tin.nodes.size() < std::numeric_limits<std::uint32_t>::max(),
                 "a TIN has fewer than 2^32 - 1 nodes");
  // At most two thirds full: a power of two of at least 1.5 slots per directed edge.
  const std::size_t directed = tin.triangles.size() * 3;
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(directed + directed / 2, 16));
  slots_.assign(slots, kEmpty);
  shift_ = 64 - std::countr_zero(slots);
  list_.reserve(tin.triangles.size() * 3 / 2 + 1);
  for (const TinTriangle& t : tin.triangles) {
    if (cancellation && cancellation->stop_requested()) return;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t a = t[k];
      const std::uint32_t b = t[(k + 1) % 3];
      KORVANE_ASSERT(a < tin.nodes.size(), "a triangle names nodes of its own surface");
      // Two triangles using one edge in the same direction lie on the same side of it; an
      // edge is new when neither direction was met before.
      if (!insert(edge_key(a, b))) {
        ++folds_;
      } else if (a == b || !contains(edge_key(b, a))) {
        list_.emplace_back(std::min(a, b), std::max(a, b));
      }
    }
  }
}

bool TinEdges::joins(std::uint32_t a, std::uint32_t b) const {
  return contains(edge_key(a, b)) || contains(edge_key(b, a));
}

std::size_t TinEdges::slot_of(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  while (slots_[slot] != kEmpty && slots_[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

bool TinEdges::insert(std::uint64_t key) {
  const std::size_t slot = slot_of(key);
  if (slots_[slot] == key) return false;
  slots_[slot] = key;
  return true;
}

}  // namespace korvane::core
