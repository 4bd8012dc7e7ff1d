// The point-sharing index of one Lanelet2 export: a map position to the micrometre, to the id
// of the one point made there. Open addressing in one table of plain slots, so a lookup is a
// probe or two and an entry costs no allocation of its own. A point's id is never 0 (0 is no
// id yet), so 0 marks a free slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "lanelet2/primitive_id.hpp"
#include "support/page_allocator.hpp"

namespace korvane::lanelet2_export {

// A map position to the micrometre.
struct PositionKey {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t z = 0;

  friend bool operator==(const PositionKey&, const PositionKey&) = default;
};

// A key's hash, every bit of each coordinate mixed in.
std::uint64_t position_hash(const PositionKey& key);

class PointIndex {
 public:
  // The id of the point at the key, if one was made there.
  std::optional<lanelet2::PrimitiveId> find(const PositionKey& key) const;
  // Enters a key not yet in the index under an id other than 0.
  void insert(const PositionKey& key, lanelet2::PrimitiveId id);

  // Where a key is or would go: its id (0: not there) and its slot, which stays the key's
  // until the next change of the index (the table is grown first, as an insert would).
  struct Probe {
    std::size_t slot = 0;
    lanelet2::PrimitiveId id = 0;
  };
  Probe probe(const PositionKey& key);
  // Enters the key the probe found missing, in its slot, under an id other than 0.
  void fill(const Probe& probe, const PositionKey& key, lanelet2::PrimitiveId id);
  std::size_t size() const { return size_; }
  // Starts reading the key's first slot into the cache, for a find soon after.
  void prefetch(const PositionKey& key) const;

 private:
  struct Slot {
    PositionKey key;
    lanelet2::PrimitiveId id = 0;  // 0: free
  };

  std::size_t slot_of(const PositionKey& key) const;
  void grow();

  // A power of two of them, at most three quarters used.
  // A large table in huge pages where the system has them, since each lookup lands on a page
  // of its own.
  std::vector<Slot, support::PageAllocator<Slot, support::Pages::Huge>> slots_;
  std::size_t size_ = 0;
};

}  // namespace korvane::lanelet2_export
