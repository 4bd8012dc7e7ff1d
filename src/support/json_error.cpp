/*
 * Joins an error's message and its position into one string.
 */
#include "support/json_error.hpp"

#include "support/format.hpp"

namespace korvane::support {

std::string JsonError::text() const {
  return format("{} at line {} column {}", message, line, column);
}

}  // namespace korvane::support
