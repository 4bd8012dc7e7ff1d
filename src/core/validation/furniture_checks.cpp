/*
 * Walks the map's objects once per check, picks out traffic lights or barriers by their variant
 * kind and passes over the rest. Both checks share one test for heights and append an issue for
 * each fault found, so one object can be reported several times.
 */
#include "core/validation/furniture_checks.hpp"

#include <cmath>
#include <cstddef>
#include <variant>

#include "support/format.hpp"

namespace korvane::core {

using I = ValidationIssue;
using support::format;

namespace {

// Zero, negative, infinite and NaN heights all fail.
bool positive_finite(double value) { return std::isfinite(value) && value > 0; }

}  // namespace

void check_traffic_lights(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const MapObject& object : map.objects) {
    const auto* light = std::get_if<TrafficLightObject>(&object.kind);
    if (!light) continue;
    const LightHead& head = light->head;
    // A light without a height is accepted; only a stated one is tested.
    if (head.height && !positive_finite(*head.height)) {
      issues.push_back(I::TrafficLightInvalid{
          object.id,
          format("a housing {} m tall; a housing rises above its bottom edge", *head.height)});
    }
    // Lamps are numbered from 0 in the message, and each bad one gets its own issue.
    for (std::size_t i = 0; i < head.bulbs.size(); ++i) {
      const Point3& p = head.bulbs[i].position;
      if (!is_finite(p)) {
        issues.push_back(I::TrafficLightInvalid{
            object.id, format("lamp {} is at ({}, {}, {}), which is not a place", i, p.x, p.y, p.z)});
      }
    }
  }
}

void check_barriers(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const MapObject& object : map.objects) {
    const auto* barrier = std::get_if<BarrierObject>(&object.kind);
    if (!barrier) continue;
    if (!positive_finite(barrier->height)) {
      issues.push_back(I::FeatureInvalid{
          object.id.str(), format("a barrier {} m high stands no height at all", barrier->height)});
    }
    if (barrier->structure && !map.structures.contains(*barrier->structure)) {
      issues.push_back(I::MissingFeature{object.id.str(), barrier->structure->str()});
    }
  }
}

}  // namespace korvane::core
