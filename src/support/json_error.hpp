// What the JSON reader reports: a message and where in the text it was noticed.
#pragma once

#include <cstddef>
#include <string>

namespace korvane::support {

struct JsonError {
  std::string message;
  std::size_t line = 1;    // from 1
  std::size_t column = 0;  // bytes from the line's start up to and including the one at fault

  // "{message} at line {line} column {column}"
  std::string text() const;

  friend bool operator==(const JsonError&, const JsonError&) = default;
};

}  // namespace korvane::support
