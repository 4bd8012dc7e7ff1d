/*
 * Refuses a set of parts when two share an identifier or their outlines intersect in plan. Each
 * part is compared with the earlier ones only, so a pair is tested once and the first clash in
 * list order is reported. Bounding boxes are kept as the loop goes, to spare most of the costly
 * ring tests.
 */
#include "environment/sites/parts_apart.hpp"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/geometry/rings.hpp"
#include "core/terrain/plan_bounds.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::environment {

namespace {

core::PlanBounds bounds_of(const std::vector<core::Point3>& ring) {
  core::PlanBounds box;
  for (const core::Point3& p : ring) box.add(p.x, p.y);
  return box;
}

// Boxes that do not meet hold rings that cannot intersect; the ring test costs the product
// of the rings' sizes, so it runs only on parts whose boxes meet.
bool boxes_meet(const core::PlanBounds& a, const core::PlanBounds& b) {
  // Boxes that merely touch count as meeting, which leaves the decision to the ring test.
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

}  // namespace

support::Result<void, EnvironmentError> check_parts_apart(std::span<const SitePart> parts) {
  std::unordered_set<std::string_view> names;
  std::vector<core::PlanBounds> boxes;
  boxes.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const SitePart& part = parts[i];
    // The set holds views, so the parts must outlive it; insert reports false for an identifier
    // already there.
    if (!names.insert(part.id).second) {
      return support::fail(EnvironmentError::message_text(support::format(
          "two parts are named {}; every pit, heap and pad needs a name of its own",
          support::quoted_literal(part.id))));
    }
    // Pushed before the inner loop, which reads boxes[i]; the index of a box has to match that of
    // its part.
    boxes.push_back(bounds_of(part.outline));
    for (std::size_t j = 0; j < i; ++j) {
      if (boxes_meet(boxes[i], boxes[j]) &&
          core::rings_intersect(std::span(part.outline), std::span(parts[j].outline))) {
        return support::fail(EnvironmentError::message_text(support::format(
            "{} and {} overlap; a part has to stand clear of the others", part.id,
            parts[j].id)));
      }
    }
  }
  return {};
}

}  // namespace korvane::environment
