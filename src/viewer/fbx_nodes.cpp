/*
 * Parses ASCII FBX text into a tree of nodes by recursive descent. The readers share one cursor,
 * `position`, and move it past what they consume, so the order of calls follows the order of the
 * text. parse_fbx_nodes reads a name, then the values on its line, then calls itself for a block
 * in braces; the nested call leaves the closing brace for its caller to check and step over.
 * Syntax faults come back as errors that end the whole parse, while bare words that are not
 * numbers are kept as text, or dropped inside arrays.
 */
#include "viewer/fbx_nodes.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "support/decimal_text.hpp"
#include "support/format.hpp"
#include "support/path_text.hpp"
#include "support/try.hpp"
#include "support/utf8.hpp"

namespace korvane::viewer {

namespace {

bool at_end(std::string_view text, std::size_t position) { return position >= text.size(); }

// Space, tab, line feed, carriage return and form feed, and `;` comments to the end of the
// line: what lies between nodes and between an array's values.
void skip_blank_and_comments(std::string_view text, std::size_t& position) {
  while (!at_end(text, position)) {
    const char c = text[position];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      ++position;
    } else if (c == ';') {
      const std::size_t line_end = text.find('\n', position);
      position = line_end == std::string_view::npos ? text.size() : line_end;
    } else {
      return;
    }
  }
}

// Space, tab and carriage return: what may stand between a node's values and its `{`.
void skip_line_blank(std::string_view text, std::size_t& position) {
  while (!at_end(text, position) &&
         (text[position] == ' ' || text[position] == '\t' || text[position] == '\r')) {
    ++position;
  }
}

bool ends_token(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '{' || c == '}';
}

ViewerError fbx_error(std::string message) { return ViewerError::read(std::move(message)); }

// The name before the colon, trimmed; `position` ends past the colon.
support::Result<std::string, ViewerError> read_name(std::string_view text,
                                                    std::size_t& position) {
  const std::size_t begin = position;
  while (!at_end(text, position)) {
    const char c = text[position];
    // The first colon ends the name. A line feed or brace met before it means the colon is
    // missing, and stopping there keeps the name from swallowing the nodes that follow.
    if (c == ':') {
      const std::string name = support::path_text(text.substr(begin, position - begin));
      ++position;
      return std::string(support::trim_white_space(name));
    }
    if (c == '\n' || c == '{' || c == '}') {
      return support::fail(
          fbx_error(support::format("an FBX node name with no colon after it, at byte {}", begin)));
    }
    ++position;
  }
  return support::fail(fbx_error("the FBX document ends in the middle of a node name"));
}

// A string from just after its opening quote; `position` ends past the closing quote.
support::Result<std::string, ViewerError> read_string(std::string_view text,
                                                      std::size_t& position) {
  const std::size_t begin = position;
  // A string may not cross a line, and a quote cannot be escaped: the next one closes the string.
  while (!at_end(text, position) && text[position] != '"' && text[position] != '\n') {
    ++position;
  }
  if (at_end(text, position) || text[position] != '"') {
    return support::fail(
        fbx_error(support::format("an FBX string is never closed, from byte {}", begin)));
  }
  std::string value = support::path_text(text.substr(begin, position - begin));
  ++position;
  return value;
}

// An array from just after its `*`; `position` ends past its closing brace.
support::Result<std::vector<double>, ViewerError> read_array(std::string_view text,
                                                             std::size_t& position) {
  // The announced count serves only the reserve and the missing-body message; the values are those
  // found before the closing brace. So "*5 { a: 1,,x,2 }" gives {1, 2}: empty places and words add
  // nothing.
  const std::size_t digits = support::digit_run(text, position);
  std::uint64_t count = 0;
  const auto parsed = std::from_chars(text.data() + position, text.data() + position + digits,
                                      count);
  if (parsed.ec != std::errc()) count = 0;  // no digits, or more than 64 bits hold
  position += digits;

  skip_blank_and_comments(text, position);
  if (at_end(text, position) || text[position] != '{') {
    return support::fail(fbx_error(support::format("an FBX array of {} has no body", count)));
  }
  ++position;
  skip_blank_and_comments(text, position);
  // The `a:` key is optional, so a body holding just the numbers reads as well.
  if (!at_end(text, position) && text[position] == 'a') {
    ++position;
    skip_blank_and_comments(text, position);
    if (!at_end(text, position) && text[position] == ':') ++position;
  }

  std::vector<double> values;
  // The cap keeps a huge announced count from claiming memory before a single value is read: with
  // 8-byte doubles it comes to 8 MiB. Longer arrays still fit, growing as values are pushed.
  values.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, kFbxArrayReserveCap)));
  while (true) {
    skip_blank_and_comments(text, position);
    if (at_end(text, position)) {
      return support::fail(fbx_error("the FBX document ends in the middle of an array"));
    }
    const char c = text[position];
    if (c == ',' || c == '{') {
      // A `{` is no value: stepped over, so that reading always advances.
      ++position;
    } else if (c == '}') {
      ++position;
      return values;
    } else {
      // Blanks, comments, commas and braces are handled above, so this token is at least one byte
      // long and the loop advances.
      const FbxProperty value = read_fbx_value(text, position);
      if (const double* number = value.number()) values.push_back(*number);
    }
  }
}

// The values of a node's line, up to a line feed, `{`, `}` or `;` comment (left in place).
support::Result<std::vector<FbxProperty>, ViewerError> read_properties(std::string_view text,
                                                                       std::size_t& position) {
  std::vector<FbxProperty> properties;
  while (!at_end(text, position)) {
    const char c = text[position];
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++position;
    } else if (c == '\n' || c == '{' || c == '}') {
      // The line feed stays in place, which enforces that a block opens on its node's own line: a
      // `{` on the next line would be taken for the start of a node name and fail.
      break;
    } else if (c == ';') {
      // The comment is stepped over up to its line feed, so a `{` inside it opens no block.
      const std::size_t line_end = text.find('\n', position);
      position = line_end == std::string_view::npos ? text.size() : line_end;
      break;
    } else if (c == '"') {
      ++position;
      KORVANE_TRY_ASSIGN(std::string value, read_string(text, position));
      properties.push_back({std::move(value)});
    } else if (c == '*') {
      ++position;
      KORVANE_TRY_ASSIGN(std::vector<double> values, read_array(text, position));
      properties.push_back({std::move(values)});
    } else {
      properties.push_back(read_fbx_value(text, position));
    }
  }
  return properties;
}

}  // namespace

FbxProperty read_fbx_value(std::string_view text, std::size_t& position) {
  // Clamped because substr throws when its start lies past the end of the text.
  const std::size_t begin = std::min(position, text.size());
  std::size_t end = begin;
  while (end < text.size() && !ends_token(text[end])) ++end;
  position = end;
  const std::string_view token = text.substr(begin, end - begin);
  // The number reading is tried first, so bare words such as inf and nan become Numbers, not
  // Texts.
  if (const auto number = support::parse_decimal(token)) return {*number};
  return {support::path_text(token)};
}

support::Result<std::vector<FbxNode>, ViewerError> parse_fbx_nodes(std::string_view text,
                                                                   std::size_t& position,
                                                                   int depth) {
  // Checked before anything is read, which bounds the recursion: with the limit at 16, depths 0 to
  // 16 are read and a block at depth 17 fails.
  if (depth > kFbxMaxDepth) {
    return support::fail(
        fbx_error(support::format("the FBX document nests more than {} deep", kFbxMaxDepth)));
  }
  std::vector<FbxNode> nodes;
  while (true) {
    skip_blank_and_comments(text, position);
    // The end of the text and a `}` both return without an error. The caller of a nested block
    // tells them apart below; at the top level a stray `}` just ends the list, with `position`
    // still on it.
    if (at_end(text, position) || text[position] == '}') return nodes;

    FbxNode node;
    KORVANE_TRY_ASSIGN(node.name, read_name(text, position));
    KORVANE_TRY_ASSIGN(node.properties, read_properties(text, position));
    skip_line_blank(text, position);
    if (!at_end(text, position) && text[position] == '{') {
      ++position;
      KORVANE_TRY_ASSIGN(node.children, parse_fbx_nodes(text, position, depth + 1));
      skip_blank_and_comments(text, position);
      if (at_end(text, position) || text[position] != '}') {
        return support::fail(
            fbx_error(support::format("the FBX node `{}` is never closed", node.name)));
      }
      ++position;
    }
    nodes.push_back(std::move(node));
  }
}

}  // namespace korvane::viewer
