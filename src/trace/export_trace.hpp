// What an exporter hands the trace writer: the files it wrote and one link per element.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/feature_ref.hpp"
#include "trace/link_list.hpp"

namespace korvane::trace {

// "exact", "part", "merged", "collapsed".
std::string_view link_rel_word(LinkRel rel);
// The relation of one of those four words; nothing for any other.
std::optional<LinkRel> parse_link_rel(std::string_view word);

struct ExportTrace {
  std::string format;
  std::vector<std::string> files;
  LinkList links;
  bool imported = false;

  // Appends one link; nothing else of the record changes.
  void link(core::FeatureRef ir, std::string_view reference, LinkRel rel,
            std::optional<std::string_view> role = std::nullopt);
};

}  // namespace korvane::trace
