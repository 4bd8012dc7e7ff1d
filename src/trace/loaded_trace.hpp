// One trace file as the trace index keeps it: its links in order, indexed by reference and by
// IR element, and the files it describes.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "trace/export_trace.hpp"

namespace korvane::trace {

struct LoadedLink {
  std::string ir;
  std::string ref;
  LinkRel rel = LinkRel::Exact;
  std::optional<std::string> role;

  friend bool operator==(const LoadedLink&, const LoadedLink&) = default;
};

// Hashing by text that looks texts up without copying them.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};
using PositionsByText =
    std::unordered_map<std::string, std::vector<std::size_t>, TextHash, std::equal_to<>>;

// The links at some positions, in the order of the positions.
class LinkRange {
 public:
  LinkRange() = default;
  LinkRange(const std::vector<LoadedLink>& links, std::span<const std::size_t> positions)
      : links_(&links), positions_(positions) {}

  class iterator {
   public:
    iterator(const std::vector<LoadedLink>* links, const std::size_t* at) : links_(links), at_(at) {}
    const LoadedLink& operator*() const { return (*links_)[*at_]; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    const std::vector<LoadedLink>* links_;
    const std::size_t* at_;
  };

  iterator begin() const { return {links_, positions_.data()}; }
  iterator end() const { return {links_, positions_.data() + positions_.size()}; }
  std::size_t size() const { return positions_.size(); }
  bool empty() const { return positions_.empty(); }

 private:
  const std::vector<LoadedLink>* links_ = nullptr;
  std::span<const std::size_t> positions_;
};

struct LoadedTrace {
  std::vector<LoadedLink> links;   // addressed by position
  std::vector<std::string> files;  // each listed path joined onto the trace's folder
  PositionsByText by_ref;          // positions in ascending order
  PositionsByText by_ir;
  std::set<std::string, std::less<>> kinds;  // of each ref holding ":", the text before the first one

  // Appends the link and indexes it.
  void add_link(LoadedLink link);

  // The links whose ref, or whose ir, is exactly `text`, in ascending position.
  LinkRange links_for_ref(std::string_view ref) const;
  LinkRange links_for_ir(std::string_view ir) const;
};

}  // namespace korvane::trace
