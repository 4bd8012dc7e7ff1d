/*
 * Maps point positions to ids in a hash table that only grows. Lookups and entries share slot_of,
 * which walks from the hashed slot to the key or the first free slot. probe and fill split an
 * insert in two, so a caller can make the point between them without searching again.
 */
#include "lanelet2_export/point_index.hpp"

#include <utility>

#include "support/fault.hpp"

namespace korvane::lanelet2_export {

namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint64_t mixed(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

}  // namespace

std::uint64_t position_hash(const PositionKey& key) {
  std::uint64_t h = mixed(static_cast<std::uint64_t>(key.x));
  // Mixing between coordinates makes their order count; a plain xor would hash (1, 2, 0) and (2,
  // 1, 0) alike.
  h = mixed(h ^ static_cast<std::uint64_t>(key.y));
  return mixed(h ^ static_cast<std::uint64_t>(key.z));
}

// Needs a table that is not empty. The load limit keeps some slots free, which ends the walk for a
// missing key.
std::size_t PointIndex::slot_of(const PositionKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = position_hash(key) & mask;
  while (slots_[at].id != 0 && !(slots_[at].key == key)) at = (at + 1) & mask;
  return at;
}

void PointIndex::prefetch(const PositionKey& key) const {
  if (slots_.empty()) return;
  __builtin_prefetch(&slots_[position_hash(key) & (slots_.size() - 1)]);
}

std::optional<lanelet2::PrimitiveId> PointIndex::find(const PositionKey& key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[slot_of(key)];
  if (slot.id == 0) return std::nullopt;
  return slot.id;
}

void PointIndex::insert(const PositionKey& key, lanelet2::PrimitiveId id) {
  // Counts the entry to come: of 1024 slots the 768th entry still fits, the 769th doubles the
  // table, and an empty table grows at once.
  if ((size_ + 1) * 4 > slots_.size() * 3) grow();
  Slot& slot = slots_[slot_of(key)];
  KORVANE_ASSERT(id != 0, "a point id is never 0");
  if (slot.id == 0) ++size_;
  slot = Slot{key, id};
}

PointIndex::Probe PointIndex::probe(const PositionKey& key) {
  if ((size_ + 1) * 4 > slots_.size() * 3) grow();
  const std::size_t slot = slot_of(key);
  return Probe{slot, slots_[slot].id};
}

void PointIndex::fill(const Probe& probe, const PositionKey& key, lanelet2::PrimitiveId id) {
  KORVANE_ASSERT(id != 0 && probe.id == 0 && slots_[probe.slot].id == 0,
                 "a point's key entered once, under an id other than 0");
  slots_[probe.slot] = Slot{key, id};
  ++size_;
}

void PointIndex::grow() {
  const std::size_t slots = slots_.empty() ? kFirstSlots : slots_.size() * 2;
  // The new table is in place before the loop, so slot_of places entries by the new mask.
  auto old = std::exchange(slots_, decltype(slots_)(slots));
  for (const Slot& slot : old) {
    if (slot.id != 0) slots_[slot_of(slot.key)] = slot;
  }
}

}  // namespace korvane::lanelet2_export
