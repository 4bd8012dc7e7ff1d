#include "lanelet2_export/point_index.hpp"

#include <utility>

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

std::uint64_t hash_of(const PositionKey& key) {
  std::uint64_t h = mixed(static_cast<std::uint64_t>(key.x));
  h = mixed(h ^ static_cast<std::uint64_t>(key.y));
  return mixed(h ^ static_cast<std::uint64_t>(key.z));
}

}  // namespace

std::size_t PointIndex::slot_of(const PositionKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash_of(key) & mask;
  while (slots_[at].used && !(slots_[at].key == key)) at = (at + 1) & mask;
  return at;
}

std::optional<lanelet2::PrimitiveId> PointIndex::find(const PositionKey& key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[slot_of(key)];
  if (!slot.used) return std::nullopt;
  return slot.id;
}

void PointIndex::insert(const PositionKey& key, lanelet2::PrimitiveId id) {
  if ((size_ + 1) * 2 > slots_.size()) grow();
  Slot& slot = slots_[slot_of(key)];
  if (!slot.used) ++size_;
  slot = Slot{key, true, id};
}

void PointIndex::grow() {
  std::vector<Slot> old = std::exchange(
      slots_, std::vector<Slot>(slots_.empty() ? kFirstSlots : slots_.size() * 2));
  for (const Slot& slot : old) {
    if (slot.used) slots_[slot_of(slot.key)] = slot;
  }
}

}  // namespace korvane::lanelet2_export
