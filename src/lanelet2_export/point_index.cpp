#include "lanelet2_export/point_index.hpp"

#include <cstdlib>
#include <new>
#include <utility>

#include "support/fault.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#define KORVANE_HUGE_PAGES 1
#endif

namespace korvane::lanelet2_export {

namespace {

constexpr std::size_t kFirstSlots = 1024;
// A table from this size on is mapped in huge pages of this size.
constexpr std::size_t kHugePage = std::size_t{1} << 21;
constexpr std::size_t kHugeTable = 2 * kHugePage;

std::size_t whole_huge_pages(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

void* allocate_table(std::size_t bytes) {
#if defined(KORVANE_HUGE_PAGES)
  if (bytes >= kHugeTable) {
    // Mapped with a huge page to spare, then trimmed to whole huge pages on their boundary.
    const std::size_t size = whole_huge_pages(bytes);
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    char* const start = static_cast<char*>(mapped);
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    char* const table = start + ((kHugePage - from % kHugePage) % kHugePage);
    if (table != start) munmap(start, static_cast<std::size_t>(table - start));
    const std::size_t tail = static_cast<std::size_t>(start + size + kHugePage - (table + size));
    if (tail != 0) munmap(table + size, tail);
    madvise(table, size, MADV_HUGEPAGE);
    return table;
  }
#endif
  return std::malloc(bytes);
}

void free_table(void* table, std::size_t bytes) {
#if defined(KORVANE_HUGE_PAGES)
  if (bytes >= kHugeTable) {
    munmap(table, whole_huge_pages(bytes));
    return;
  }
#endif
  std::free(table);
}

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

template <class T>
T* PointIndex::TableAllocator<T>::allocate(std::size_t n) {
  if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
  void* table = allocate_table(n * sizeof(T));
  if (table == nullptr) throw std::bad_alloc();
  return static_cast<T*>(table);
}

template <class T>
void PointIndex::TableAllocator<T>::deallocate(T* table, std::size_t n) noexcept {
  free_table(table, n * sizeof(T));
}

template struct PointIndex::TableAllocator<PointIndex::Slot>;

std::size_t PointIndex::slot_of(const PositionKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash_of(key) & mask;
  while (slots_[at].id != 0 && !(slots_[at].key == key)) at = (at + 1) & mask;
  return at;
}

void PointIndex::prefetch(const PositionKey& key) const {
  if (slots_.empty()) return;
  __builtin_prefetch(&slots_[hash_of(key) & (slots_.size() - 1)]);
}

std::optional<lanelet2::PrimitiveId> PointIndex::find(const PositionKey& key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[slot_of(key)];
  if (slot.id == 0) return std::nullopt;
  return slot.id;
}

void PointIndex::insert(const PositionKey& key, lanelet2::PrimitiveId id) {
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
  auto old = std::exchange(slots_, decltype(slots_)(slots_.empty() ? kFirstSlots : slots_.size() * 2));
  for (const Slot& slot : old) {
    if (slot.id != 0) slots_[slot_of(slot.key)] = slot;
  }
}

}  // namespace korvane::lanelet2_export
