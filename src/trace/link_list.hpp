// The links of an export, held compactly: an exporter writes one per element, so a large map's
// export holds hundreds of thousands of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ids/feature_ref.hpp"
#include "support/page_containers.hpp"

namespace korvane::trace {

// How a written element relates to its map element.
enum class LinkRel : std::uint8_t { Exact, Part, Merged, Collapsed };

// One link as a list gives it: views into the list, good until the list next changes. An
// empty role is a role; a link without one has none.
struct TraceLink {
  const core::FeatureRef& ir;
  std::string_view ref;
  LinkRel rel = LinkRel::Exact;
  std::optional<std::string_view> role;

  friend bool operator==(const TraceLink& a, const TraceLink& b) {
    return a.ir == b.ir && a.ref == b.ref && a.rel == b.rel && a.role == b.role;
  }
};

// The links in the order they were added. Each takes one fixed record (the map element, the
// relation, where its texts start and their lengths) and its texts side by side in a
// character buffer: no allocation of its own. Records and texts are kept in pages of
// kPageLinks links, every page but the last full, so that the list never moves whole as it
// grows and a link is found by its position.
class LinkList {
 public:
  static constexpr std::size_t kPageLinks = 4096;

  class Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = TraceLink;
    using difference_type = std::ptrdiff_t;
    using reference = TraceLink;

    Iterator() = default;
    Iterator(const LinkList* list, std::size_t position) : list_(list), position_(position) {}

    TraceLink operator*() const { return (*list_)[position_]; }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++position_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) {
      return a.position_ == b.position_;
    }

   private:
    const LinkList* list_ = nullptr;
    std::size_t position_ = 0;
  };

  LinkList() = default;
  LinkList(const LinkList&) = default;
  LinkList& operator=(const LinkList&) = default;
  // A list moved from is the empty list, ready for links again.
  LinkList(LinkList&& other) noexcept;
  LinkList& operator=(LinkList&& other) noexcept;

  void add(core::FeatureRef ir, std::string_view ref, LinkRel rel,
           std::optional<std::string_view> role = std::nullopt);
  // The other list's links after these, in their order; the other list is left empty, its
  // pages given back as they are copied.
  void append(LinkList&& more);
  void clear();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TraceLink operator[](std::size_t position) const;
  TraceLink front() const { return (*this)[0]; }
  TraceLink back() const { return (*this)[size_ - 1]; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size_); }

  friend bool operator==(const LinkList& a, const LinkList& b);

 private:
  static constexpr std::uint32_t kNoRole = 0xFFFFFFFF;

  struct Record {
    core::FeatureRef ir;
    std::uint64_t text : 56;  // where the ref starts in the page's text; the role follows it
    std::uint64_t rel : 8;
    std::uint32_t ref_size = 0;
    std::uint32_t role_size = kNoRole;
  };

  // The texts' large blocks are pages of their own too: a block outgrown goes back to the
  // system, not to the C allocator, which would keep larger freed blocks from then on.
  struct Page {
    support::PageVector<Record> records;
    support::PageVector<char> text;
  };

  // The page the next link goes into.
  Page& page_with_room();

  std::vector<Page> pages_;
  std::size_t size_ = 0;
};

}  // namespace korvane::trace
