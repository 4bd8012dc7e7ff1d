// The elements of one kind in insertion order, with a hash index from identifier to position.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "support/fault.hpp"

namespace korvane::core {

template <class T, class I>
class Arena {
 public:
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
  bool contains(const I& id) const { return index_.find(id) != index_.end(); }

  std::optional<std::size_t> position_of(const I& id) const {
    const auto found = index_.find(id);
    if (found == index_.end()) return std::nullopt;
    KORVANE_ASSERT(found->second < elements_.size(), "arena index points outside its elements");
    return found->second;
  }

  // Appends the element; when the identifier is already held, nothing changes and the
  // identifier is handed back.
  std::optional<I> insert(I id, T element) {
    const auto [it, added] = index_.try_emplace(std::move(id), elements_.size());
    if (!added) return it->first;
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
  const std::vector<T>& elements() const { return elements_; }

  void reserve(std::size_t n) {
    elements_.reserve(n);
    index_.reserve(n);
  }

  // Equal when the elements are equal in order; the index follows from them.
  friend bool operator==(const Arena& a, const Arena& b) { return a.elements_ == b.elements_; }

 private:
  std::vector<T> elements_;
  std::unordered_map<I, std::size_t> index_;
};

}  // namespace korvane::core
