// Whether a part's outline can be the land cover the part becomes: the build drapes it as a
// polygon, so it needs three points or more apart, around an area. A part whose outline could
// not be one is refused when it is added and when it is built, by its own name, rather than
// failing every later build with a sentence that names nothing.
#pragma once

#include <span>
#include <string_view>

#include "core/geometry/point.hpp"
#include "environment/records/environment_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// polygon_from_ring's verdict: finite points, three or more left once repeats are dropped,
// around at least 1e-9 m².
bool outline_has_area(std::span<const core::Point3> outline);

// Refuses an outline without an area, `word` being "pit", "heap", "pad" or "river" and `name`
// the part's name as the caller gave it: "{name}: a pad's outline must enclose an area: three
// points or more apart in plan, not all on one line", "{name}: a river's centre line needs
// points apart in plan", otherwise "{name}: the {word}'s outline encloses no area".
support::Result<void, EnvironmentError> check_outline_area(std::string_view word,
                                                           std::string_view name,
                                                           std::span<const core::Point3> outline);

}  // namespace korvane::environment
