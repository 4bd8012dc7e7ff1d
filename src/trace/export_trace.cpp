/*
 * Turns link relations into their words and back, and appends links to an exporter's trace.
 */
#include "trace/export_trace.hpp"

namespace korvane::trace {

std::string_view link_rel_word(LinkRel rel) {
  switch (rel) {
    case LinkRel::Exact:
      return "exact";
    case LinkRel::Part:
      return "part";
    case LinkRel::Merged:
      return "merged";
    case LinkRel::Collapsed:
      return "collapsed";
  }
  // Reached only by a value outside the four enumerators; the switch has no default.
  return "exact";
}

std::optional<LinkRel> parse_link_rel(std::string_view word) {
  // Searches through link_rel_word, so both directions share one set of words; matching is exact,
  // case included.
  for (const LinkRel rel : {LinkRel::Exact, LinkRel::Part, LinkRel::Merged, LinkRel::Collapsed}) {
    if (link_rel_word(rel) == word) return rel;
  }
  return std::nullopt;
}

void ExportTrace::link(core::FeatureRef ir, std::string_view reference, LinkRel rel,
                       std::optional<std::string_view> role) {
  links.add(std::move(ir), reference, rel, role);
}

}  // namespace korvane::trace
