/*
 * Checks each link a road states at its two ends: that the target is on the map, that a linked
 * road links back, and that the two ends meet. Each road is checked for its own links alone, so a
 * gap between two roads that link to each other is reported twice, once from either side.
 */
#include "core/validation/road_link_checks.hpp"

#include <optional>
#include <variant>

#include "core/keywords/keywords.hpp"
#include "support/format.hpp"

namespace korvane::core {

using I = ValidationIssue;
using support::format;

namespace {

// Returns a reference into the road, so it must not outlive that road.
const std::optional<LinkTarget>& link_at(const Road& road, End end) {
  return end == End::Start ? road.link.predecessor : road.link.successor;
}

Point3 point_at(const Curve& curve, End end) {
  return end == End::Start ? Curve::start(curve) : Curve::end(curve);
}

// Road `road` links its end `end` to `target`.
void check_link(const Map& map, const Road& road, End end, const LinkTarget& target,
                double tolerance, std::vector<ValidationIssue>& issues) {
  if (const auto* junction = std::get_if<JunctionId>(&target)) {
    if (!map.junctions.contains(*junction)) {
      issues.push_back(I::MissingJunction{road.id.str(), *junction});
    }
    // A junction has no single end to link back or to measure to, so its presence is the whole
    // check.
    return;
  }
  const auto& [other_id, other_end] = std::get<RoadEndpoint>(target);
  const Road* other = map.roads.get(other_id);
  if (!other) {
    issues.push_back(I::MissingRoad{road.id.str(), other_id});
    return;
  }

  // Looks at the very end that was named. If A links its end to the start of B, B's predecessor
  // must be A at its end; a link from B's successor does not count.
  const std::optional<LinkTarget>& back = link_at(*other, other_end);
  bool returned = false;
  if (back) {
    if (const auto* endpoint = std::get_if<RoadEndpoint>(&*back)) {
      returned = endpoint->road == road.id && endpoint->end == end;
    } else {
      // A connecting road may name an incoming road whose end leads into the junction.
      returned = road.junction.has_value();
    }
  }
  // Measured before the test for a link back, because that issue carries the gap too.
  const double gap = distance(point_at(road.reference_line, end),
                              point_at(other->reference_line, other_end));
  if (!returned) {
    issues.push_back(I::EndpointGap{
        format("road {} links its {} end to the {} end of road {}, which does not link back",
               road.id, end_word(end), end_word(other_end), other_id),
        gap});
  }

  // Roads in a junction are excused from meeting, but not from linking back, which was reported
  // above.
  if (road.junction || other->junction) return;
  if (gap > tolerance) {
    issues.push_back(I::EndpointGap{format("road {} ({}) and road {} ({}) are linked but do not meet",
                                           road.id, end_word(end), other_id, end_word(other_end)),
                                    gap});
  }
}

}  // namespace

void check_road_links(const Map& map, double tolerance, std::vector<ValidationIssue>& issues) {
  for (const Road& road : map.roads) {
    for (const End end : {End::Start, End::End}) {
      if (const auto& target = link_at(road, end)) {
        check_link(map, road, end, *target, tolerance, issues);
      }
    }
  }
}

}  // namespace korvane::core
