// The one error of the YAML reader and of the records read from it:
//
//   agents[2].route.lanes[0]: invalid type: sequence, expected a string at line 9 column 11
//
// the place of the offending value in the document (keys joined by ".", sequence positions in
// brackets, nothing and no ": " at the root), what is wrong, and the position of its first
// character, counted from 1. The position is left out at the text's very first character and
// for the faults of the stream as a whole ("EOF while parsing a value").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvane::support {

// A position in a YAML text: line and column counted from 1, columns in characters.
struct YamlMark {
  std::uint64_t line = 1;
  std::uint64_t column = 1;

  friend bool operator==(const YamlMark&, const YamlMark&) = default;
};

struct YamlError {
  std::string place;               // empty at the root
  std::string what;                // the reader's message
  std::optional<YamlMark> mark;    // none for a fault of the whole stream

  std::string message() const;

  friend bool operator==(const YamlError&, const YamlError&) = default;
};

}  // namespace korvane::support
