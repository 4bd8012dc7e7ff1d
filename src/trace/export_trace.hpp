// What an exporter hands the trace writer: the files it wrote and one link per element.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/feature_ref.hpp"

namespace korvane::trace {

// How a written element relates to its map element.
enum class LinkRel : std::uint8_t { Exact, Part, Merged, Collapsed };

// "exact", "part", "merged", "collapsed".
std::string_view link_rel_word(LinkRel rel);
// The relation of one of those four words; nothing for any other.
std::optional<LinkRel> parse_link_rel(std::string_view word);

struct TraceLink {
  core::FeatureRef ir;
  std::string ref;
  LinkRel rel = LinkRel::Exact;
  std::optional<std::string> role;

  friend bool operator==(const TraceLink&, const TraceLink&) = default;
};

struct ExportTrace {
  std::string format;
  std::vector<std::string> files;
  std::vector<TraceLink> links;
  bool imported = false;

  // Appends one link; nothing else of the record changes.
  void link(core::FeatureRef ir, std::string reference, LinkRel rel,
            std::optional<std::string> role = std::nullopt);
};

}  // namespace korvane::trace
