/*
 * Decides whether an outline can become a polygon and words the refusal for the kind of part.
 */
#include "environment/sites/part_outline.hpp"

#include "core/geometry/rings.hpp"
#include "support/format.hpp"

namespace korvane::environment {

bool outline_has_area(std::span<const core::Point3> outline) {
  // add_land_cover makes the same call, so an outline accepted here is not refused there for its
  // geometry. Corners at x = 0, 5 and 10 on one line enclose nothing and fail.
  return core::polygon_from_ring(outline).ok();
}

support::Result<void, EnvironmentError> check_outline_area(std::string_view word,
                                                           std::string_view name,
                                                           std::span<const core::Point3> outline) {
  if (outline_has_area(outline)) return {};
  std::string sentence;
  // The word picks only the sentence; the verdict is already made.
  if (word == "pad") {
    sentence = support::format(
        "{}: a pad's outline must enclose an area: three points or more apart in plan, not all "
        "on one line",
        name);
  } else if (word == "river") {
    sentence = support::format("{}: a river's centre line needs points apart in plan", name);
  } else {
    sentence = support::format("{}: the {}'s outline encloses no area", name, word);
  }
  return support::fail(EnvironmentError::message_text(std::move(sentence)));
}

}  // namespace korvane::environment
