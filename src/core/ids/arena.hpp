// The elements of one kind in insertion order, with a hash index from identifier to position
// (open addressing over the identifiers' kept hashes).
//
// A large map's arenas are tens of megabytes each, and grow by moving to a larger block. Their
// blocks are whole pages of their own (support::PageAllocator): the C allocator, on freeing a
// large block it mapped, raises the size it serves from its heaps to that block's, and every
// thread's heap then keeps that much freed memory resident for good.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "support/fault.hpp"
#include "support/page_containers.hpp"

namespace korvane::core {

template <class T, class I>
class Arena {
 public:
  template <class U>
  using Storage = support::PageVector<U>;

  using value_type = T;
  using id_type = I;

  const T* get(const I& id) const {
    const auto position = position_of(id);
    return position ? &elements_[*position] : nullptr;
  }
  T* get_mut(const I& id) {
    const auto position = position_of(id);
    return position ? &elements_[*position] : nullptr;
  }
  bool contains(const I& id) const { return position_of(id).has_value(); }

  std::optional<std::size_t> position_of(const I& id) const {
    if (slots_.empty()) return std::nullopt;
    const std::size_t hash = std::hash<I>{}(id);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.position == kEmpty) return std::nullopt;
      if (slot.tag == tag && keys_[slot.position] == id) {
        KORVANE_ASSERT(slot.position < elements_.size(), "arena index points outside its elements");
        return slot.position;
      }
    }
  }

  // Appends the element; when the identifier is already held, nothing changes and the
  // identifier is handed back.
  std::optional<I> insert(I id, T element) {
    if (const auto held = position_of(id)) return keys_[*held];
    KORVANE_ASSERT(elements_.size() < kEmpty, "an arena holds fewer than 2^32 - 1 elements");
    make_room(elements_.size() + 1);
    place(std::hash<I>{}(id), static_cast<std::uint32_t>(elements_.size()));
    keys_.push_back(std::move(id));
    elements_.push_back(std::move(element));
    return std::nullopt;
  }

  std::size_t len() const { return elements_.size(); }
  std::size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }

  const T& operator[](std::size_t position) const {
    KORVANE_ASSERT(position < elements_.size(), "arena position out of range");
    return elements_[position];
  }
  T& operator[](std::size_t position) {
    KORVANE_ASSERT(position < elements_.size(), "arena position out of range");
    return elements_[position];
  }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }
  auto begin() { return elements_.begin(); }
  auto end() { return elements_.end(); }
  const Storage<T>& elements() const { return elements_; }

  void reserve(std::size_t n) {
    elements_.reserve(n);
    keys_.reserve(n);
    make_room(n);
  }

  // Equal when the elements are equal in order; the index follows from them.
  friend bool operator==(const Arena& a, const Arena& b) { return a.elements_ == b.elements_; }

 private:
  // An open-addressed slot: the element's position (kEmpty: a free slot) and the high half of
  // its identifier's hash, which spares most comparisons of texts.
  struct Slot {
    std::uint32_t position;
    std::uint32_t tag;
  };
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  void place(std::size_t hash, std::uint32_t position) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].position != kEmpty) i = (i + 1) & mask;
    slots_[i] = Slot{position, static_cast<std::uint32_t>(hash >> 32)};
  }

  // Slots for n elements at most half full; the index is laid again when it grows.
  void make_room(std::size_t n) {
    if (2 * n <= slots_.size()) return;
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    slots_.assign(size, Slot{kEmpty, 0});
    for (std::size_t p = 0; p < keys_.size(); ++p) {
      place(std::hash<I>{}(keys_[p]), static_cast<std::uint32_t>(p));
    }
  }

  Storage<T> elements_;
  Storage<I> keys_;  // each element's identifier, at its position
  Storage<Slot> slots_;
};

}  // namespace korvane::core
