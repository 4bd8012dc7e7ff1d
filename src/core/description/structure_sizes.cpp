/*
 * Words the refusal of a size that is zero, negative, infinite or NaN; no text means the size
 * passes.
 */
#include "core/description/structure_sizes.hpp"

#include <cmath>

#include "support/format.hpp"

namespace korvane::core {

std::optional<std::string> structure_size_refusal(std::string_view what, double value) {
  if (std::isfinite(value) && value > 0) return std::nullopt;
  return support::format("a structure's {} must be a positive number, not {}", what, value);
}

}  // namespace korvane::core
