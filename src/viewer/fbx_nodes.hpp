// The ASCII form of FBX read as a tree of nodes: a node is a name, the values on its line and,
// when a `{` follows on that same line, a block of children.
//
//   Geometry: 1000001, "Geometry::Road", "Mesh" {
//       Vertices: *6 {
//           a: 0,0,0,1,0,0
//       }
//   }
//
//   std::size_t position = 0;
//   auto nodes = parse_fbx_nodes(text, position, 0);   // top-level nodes, or ViewerError::Read
//
// The reader is tolerant: it reads names, properties and nesting, and never what they mean.
// Names and strings are decoded as UTF-8, malformed bytes becoming U+FFFD; messages give byte
// offsets from the start of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/result.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::viewer {

// One value of a node's line: a Number, a Text (a quoted string, or a bare word that does not
// read as a number) or an Array of numbers ("*3 { a: 1,2,3 }").
struct FbxProperty {
  std::variant<double, std::string, std::vector<double>> value;

  const double* number() const { return std::get_if<double>(&value); }
  const std::string* text() const { return std::get_if<std::string>(&value); }
  const std::vector<double>* array() const { return std::get_if<std::vector<double>>(&value); }

  friend bool operator==(const FbxProperty&, const FbxProperty&) = default;
};

struct FbxNode {
  std::string name;
  std::vector<FbxProperty> properties;  // in document order
  std::vector<FbxNode> children;        // in document order

  friend bool operator==(const FbxNode&, const FbxNode&) = default;
};

// Blocks nest at most this deep: the top-level list is depth 0.
inline constexpr int kFbxMaxDepth = 16;

// An array reserves room for at most this many values up front, whatever count it announces.
inline constexpr std::size_t kFbxArrayReserveCap = 1'048'576;

// The nodes from `position` up to the end of the text or an unmatched `}` (left in place),
// advancing `position`; a children block is read at depth + 1. The first fault is the read's
// error, ViewerError::Read with one of the messages "the FBX document nests more than 16 deep",
// "an FBX node name with no colon after it, at byte {}", "the FBX document ends in the middle
// of a node name", "an FBX string is never closed, from byte {}", "an FBX array of {} has no
// body", "the FBX document ends in the middle of an array", "the FBX node `{}` is never
// closed".
support::Result<std::vector<FbxNode>, ViewerError> parse_fbx_nodes(std::string_view text,
                                                                   std::size_t& position,
                                                                   int depth);

// The bare value at `position`: the bytes up to a space, tab, line feed, carriage return, `,`,
// `{` or `}`, as a Number when they read as a decimal number (support::parse_decimal: sign,
// digits with an optional point, exponent, inf, infinity, nan), else as a Text. The token may
// be empty (at such a byte), and then `position` does not move.
FbxProperty read_fbx_value(std::string_view text, std::size_t& position);

}  // namespace korvane::viewer
