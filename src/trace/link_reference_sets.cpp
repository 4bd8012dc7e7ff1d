/*
 * Picks out links by a shared prefix or a shared IR element, giving views and pointers into the
 * caller's links, not copies.
 */
#include "trace/link_reference_sets.hpp"

#include <algorithm>

namespace korvane::trace {

std::vector<std::string_view> ref_ids_of_kind(std::span<const LoadedLink> links,
                                              std::string_view prefix) {
  std::vector<std::string_view> ids;
  for (const LoadedLink& link : links) {
    const std::string_view ref = link.ref;
    if (!ref.starts_with(prefix)) continue;
    const std::string_view id = ref.substr(prefix.size());
    if (!id.empty() && id.front() == ':') continue;
    ids.push_back(id);
  }
  // string_view compares as unsigned bytes.
  std::sort(ids.begin(), ids.end());
  // unique drops only neighbouring repeats, so the sort must come first: "edge:b", "edge:a",
  // "edge:b" leave a, b.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

const LoadedLink* SameIrLinks::next() {
  // Passes over sources without a match; at first both iterators are null, so the first call loads
  // a range.
  while (at_ == current_.end()) {
    if (source_ == sources_.size()) return nullptr;
    current_ = target_.links_for_ir(sources_[source_++]->ir);
    at_ = current_.begin();
  }
  const LoadedLink* link = &*at_;
  ++at_;
  return link;
}

}  // namespace korvane::trace
