/*
 * Takes the message from whichever error the variant holds, without adding the element.
 */
#include "core/builder/build_error.hpp"

namespace korvane::core {

std::string BuildError::message() const {
  return std::visit([](const auto& error) { return error.message(); }, cause);
}

}  // namespace korvane::core
