/*
 * Puts a YAML error into one line of text: its place, the fault, then its position where one is
 * given.
 */
#include "support/yaml/yaml_error.hpp"

#include "support/format.hpp"

namespace korvane::support {

std::string YamlError::message() const {
  std::string out;
  if (!place.empty()) {
    out += place;
    out += ": ";
  }
  out += what;
  if (mark && !(mark->line == 1 && mark->column == 1)) {
    out += format(" at line {} column {}", mark->line, mark->column);
  }
  return out;
}

}  // namespace korvane::support
