/*
 * Indexes links by their ref and ir texts as positions in the links vector, which stay right when
 * that vector grows, as pointers would not.
 */
#include "trace/loaded_trace.hpp"

namespace korvane::trace {

namespace {

void append_position(PositionsByText& index, const std::string& key, std::size_t position) {
  auto found = index.find(key);
  if (found == index.end()) found = index.emplace(key, std::vector<std::size_t>{}).first;
  found->second.push_back(position);
}

LinkRange lookup(const std::vector<LoadedLink>& links, const PositionsByText& index,
                 std::string_view key) {
  const auto found = index.find(key);
  if (found == index.end()) return {};
  // The range views the index's own positions, so it is good only until the next add_link.
  return LinkRange(links, found->second);
}

}  // namespace

void LoadedTrace::add_link(LoadedLink link) {
  const std::size_t position = links.size();
  const std::size_t colon = link.ref.find(':');
  // Only the first colon counts: "crossing:n/:n_c0" gives the kind "crossing".
  if (colon != std::string::npos) kinds.insert(link.ref.substr(0, colon));
  append_position(by_ref, link.ref, position);
  append_position(by_ir, link.ir, position);
  // Moved last, since the indexing above still reads its texts.
  links.push_back(std::move(link));
}

LinkRange LoadedTrace::links_for_ref(std::string_view ref) const {
  return lookup(links, by_ref, ref);
}

LinkRange LoadedTrace::links_for_ir(std::string_view ir) const { return lookup(links, by_ir, ir); }

}  // namespace korvane::trace
