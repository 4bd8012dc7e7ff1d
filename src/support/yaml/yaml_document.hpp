// One YAML document read with libyaml into a small tree of nodes:
//
//   auto document = read_yaml_document("speed: &v 10\nlimit: *v\n");
//   const YamlNode& root = document->node(document->root());   // a mapping of two pairs
//
// Every node keeps the position of its first character, a scalar its style (plain or one of
// the quoted and block styles) and every node its anchor. An alias is the node its anchor
// names, shared rather than copied: a mapping's or sequence's children may name the same node
// more than once, so the tree is read as if every alias were expanded in place. What aliases
// can multiply is bounded: a document of more than `YamlLimits::nodes` nodes counted with its
// aliases expanded, or of sequences and mappings nested more than `YamlLimits::depth` deep,
// is refused at the node that passes the limit. Tags are kept as written and not interpreted.
//
// The text must hold exactly one document: no document at all is "EOF while parsing a value",
// a second one "deserializing from YAML containing more than one document is not supported";
// a text that is not YAML fails with libyaml's description of the problem at its position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "support/yaml/yaml_error.hpp"

namespace korvane::support {

enum class YamlNodeKind : std::uint8_t { Scalar, Sequence, Mapping };

enum class YamlScalarStyle : std::uint8_t { Plain, SingleQuoted, DoubleQuoted, Literal, Folded };

using YamlNodeIndex = std::uint32_t;

struct YamlNode {
  YamlNodeKind kind = YamlNodeKind::Scalar;
  YamlScalarStyle style = YamlScalarStyle::Plain;  // of a scalar
  YamlMark mark;                                   // the node's first character
  std::string text;                                // a scalar's value
  std::string anchor;                              // empty when the node has none
  std::string tag;                                 // as written; empty when none
  // A sequence's items; a mapping's keys and values in turn (key, value, key, value, ...).
  std::vector<YamlNodeIndex> children;
  std::uint64_t expanded = 1;  // nodes of the subtree, aliases expanded
  std::uint32_t height = 0;    // sequences and mappings nested in the subtree, itself included

  bool is_plain() const { return kind == YamlNodeKind::Scalar && style == YamlScalarStyle::Plain; }
  // Pairs of a mapping.
  std::size_t pair_count() const { return children.size() / 2; }
};

struct YamlLimits {
  std::uint64_t nodes = 100'000;
  std::uint32_t depth = 128;
};

class YamlDocument {
 public:
  const YamlNode& node(YamlNodeIndex index) const { return nodes_[index]; }
  YamlNodeIndex root() const { return root_; }
  // Nodes as read, aliases not repeated.
  std::size_t stored_nodes() const { return nodes_.size(); }

 private:
  friend class YamlTreeBuilder;
  std::vector<YamlNode> nodes_;
  YamlNodeIndex root_ = 0;
};

Result<YamlDocument, YamlError> read_yaml_document(std::string_view text,
                                                   const YamlLimits& limits = {});

}  // namespace korvane::support
