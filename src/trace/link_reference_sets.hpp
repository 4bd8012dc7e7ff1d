// What the trace index draws from a loaded trace's links without changing them: the ids of
// one kind of reference, and the links of another format written from the same IR elements.
// Both hand out views into the links; keep neither while links are added.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "trace/loaded_trace.hpp"

namespace korvane::trace {

// Of every link whose ref begins with `prefix` (byte for byte), the rest after it, unless that
// rest begins with ':' (an element drawn inside a junction); each id once, in byte order. An
// empty rest is an id.
std::vector<std::string_view> ref_ids_of_kind(std::span<const LoadedLink> links,
                                              std::string_view prefix);

// For each source link in order, the target's links that name the same IR element, in their
// order; a source link whose element an earlier one also names yields them again.
class SameIrLinks {
 public:
  SameIrLinks(std::span<const LoadedLink* const> sources, const LoadedTrace& target)
      : sources_(sources), target_(target) {}

  // The next link, or nullptr at the end and after it.
  const LoadedLink* next();

 private:
  std::span<const LoadedLink* const> sources_;
  const LoadedTrace& target_;
  std::size_t source_ = 0;
  LinkRange current_;
  LinkRange::iterator at_{nullptr, nullptr};
};

inline SameIrLinks links_with_same_ir(std::span<const LoadedLink* const> sources,
                                      const LoadedTrace& target) {
  return SameIrLinks(sources, target);
}

}  // namespace korvane::trace
