/*
 * Refuses a hill whose crest, width or height is unusable, and turns a hill into one swell and no
 * lines, holes or fill areas.
 */
#include "environment/sites/hill.hpp"

#include <cmath>

#include "support/format.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> check_hill(const HillSpec& hill) {
  // Starting from the emptiness test lets a crest with no points share the refusal of a non-finite
  // one.
  bool finite = !hill.crest.empty();
  for (const core::Point3& p : hill.crest) finite = finite && core::is_finite(p);
  if (!finite) {
    return support::fail(EnvironmentError::message_text(
        support::format("{}: a hill needs a crest of finite points", hill.name)));
  }
  // NaN fails every comparison, so the negated form refuses it along with zero and negative
  // widths; infinity passes that half and needs isfinite.
  if (!(hill.width > 0) || !std::isfinite(hill.width)) {
    return support::fail(EnvironmentError::message_text(
        support::format("{}: a width of {} m", hill.name, hill.width)));
  }
  if (!(hill.height > 0) || !std::isfinite(hill.height)) {
    return support::fail(EnvironmentError::message_text(
        support::format("{}: a height of {} m", hill.name, hill.height)));
  }
  return {};
}

SiteOutput hill_swell(const HillSpec& hill) {
  SiteOutput out;
  out.swells.push_back({plan_ring(hill.crest), hill.width / 2, hill.height});
  return out;
}

}  // namespace korvane::environment
