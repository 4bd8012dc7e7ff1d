// Which identifiers each element of an arena lists, so that "does this element list that
// one" is a hash look-up rather than a scan of the list.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace korvane::core {

class ListingIndex {
 public:
  // `listed(owner)` gives the list of identifiers an element holds. The index keeps views of
  // the identifiers' texts: the arena must outlive it unchanged.
  template <class A, class F>
  ListingIndex(const A& owners, F listed) {
    for (std::size_t position = 0; position < owners.size(); ++position) {
      for (const auto& id : listed(owners[position])) pairs_.emplace(position, id.text());
    }
  }

  bool lists(std::size_t owner, std::string_view member) const {
    return pairs_.find({owner, member}) != pairs_.end();
  }

 private:
  using Pair = std::pair<std::size_t, std::string_view>;
  struct Hash {
    std::size_t operator()(const Pair& p) const noexcept {
      return std::hash<std::string_view>{}(p.second) ^ (p.first * 0x9E3779B97F4A7C15ull);
    }
  };

  std::unordered_set<Pair, Hash> pairs_;
};

}  // namespace korvane::core
