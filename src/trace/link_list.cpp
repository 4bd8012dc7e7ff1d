/*
 * Stores links page by page and hands them back as views by position. add writes into the page
 * that page_with_room picks, and operator[] finds a link by dividing its position by kPageLinks,
 * so both rest on every page but the last holding exactly kPageLinks records. append keeps that
 * rule by taking whole pages only when the last page here is full or there is none.
 */
#include "trace/link_list.hpp"

#include <utility>

#include "support/fault.hpp"

namespace korvane::trace {

LinkList::LinkList(LinkList&& other) noexcept
    : pages_(std::move(other.pages_)), size_(std::exchange(other.size_, 0)) {
  other.pages_.clear();
}

LinkList& LinkList::operator=(LinkList&& other) noexcept {
  // Without this test a self-move would clear the pages yet keep the size.
  if (this != &other) {
    pages_ = std::move(other.pages_);
    size_ = std::exchange(other.size_, 0);
    other.pages_.clear();
  }
  return *this;
}

LinkList::Page& LinkList::page_with_room() {
  // The first page grows as links come (a run of a few elements holds a few dozen, and joins
  // a larger list); the next ones are made whole, their text as large as the last page's.
  if (pages_.empty()) return pages_.emplace_back();
  if (pages_.back().records.size() < kPageLinks) return pages_.back();
  support::PageVector<char>& full = pages_.back().text;
  if (full.capacity() - full.size() > full.size() / 8) full.shrink_to_fit();
  // Read before emplace_back, which may move the pages and leave `full` dangling.
  const std::size_t text_guess = full.size();
  Page& next = pages_.emplace_back();
  next.records.reserve(kPageLinks);
  next.text.reserve(text_guess);
  return next;
}

void LinkList::add(core::FeatureRef ir, std::string_view ref, LinkRel rel,
                   std::optional<std::string_view> role) {
  // kNoRole marks a missing role in role_size, so no length may reach it.
  KORVANE_ASSERT(ref.size() < kNoRole && (!role || role->size() < kNoRole),
                 "a trace link's text is 4 GiB long");
  Page& page = page_with_room();
  const std::size_t start = page.text.size();
  page.text.insert(page.text.end(), ref.begin(), ref.end());
  // No separator is kept: ref "edge:a" and role "left" written at 100 give text 100, ref_size 6
  // and role_size 4, so the role starts at 106.
  if (role) page.text.insert(page.text.end(), role->begin(), role->end());
  Record& record = page.records.emplace_back();
  record.ir = std::move(ir);
  record.text = start;
  record.rel = static_cast<std::uint8_t>(rel);
  record.ref_size = static_cast<std::uint32_t>(ref.size());
  record.role_size = role ? static_cast<std::uint32_t>(role->size()) : kNoRole;
  ++size_;
}

void LinkList::append(LinkList&& more) {
  std::size_t page = 0;
  // While every page here is full, the other list's pages follow as they are.
  if (size_ % kPageLinks == 0) {
    // A record's text counts from the start of its own page, so a moved page needs no change.
    for (; page < more.pages_.size(); ++page) pages_.push_back(std::move(more.pages_[page]));
    size_ += more.size_;
  } else {
    // With 5000 links here the last page holds 904, so the other list's links must fill it one by
    // one.
    for (; page < more.pages_.size(); ++page) {
      Page& from = more.pages_[page];
      for (Record& record : from.records) {
        const char* at = from.text.data() + record.text;
        std::optional<std::string_view> role;
        if (record.role_size != kNoRole) role.emplace(at + record.ref_size, record.role_size);
        add(std::move(record.ir), std::string_view(at, record.ref_size),
            static_cast<LinkRel>(record.rel), role);
      }
      from = Page();
    }
  }
  more.clear();
}

void LinkList::clear() {
  pages_.clear();
  size_ = 0;
}

TraceLink LinkList::operator[](std::size_t position) const {
  // Position 5000 is record 904 of page 1; the position must be below size().
  const Page& page = pages_[position / kPageLinks];
  const Record& record = page.records[position % kPageLinks];
  const char* at = page.text.data() + record.text;
  std::optional<std::string_view> role;
  if (record.role_size != kNoRole) role.emplace(at + record.ref_size, record.role_size);
  return TraceLink{record.ir, std::string_view(at, record.ref_size),
                   static_cast<LinkRel>(record.rel), role};
}

bool operator==(const LinkList& a, const LinkList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace korvane::trace
