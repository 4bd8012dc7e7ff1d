#include "core/validation/validate_map.hpp"

#include <cmath>

#include "core/validation/banking_check.hpp"
#include "core/validation/building_checks.hpp"
#include "core/validation/connection_checks.hpp"
#include "core/validation/furniture_checks.hpp"
#include "core/validation/junction_checks.hpp"
#include "core/validation/land_checks.hpp"
#include "core/validation/lane_geometry_checks.hpp"
#include "core/validation/lane_reference_checks.hpp"
#include "core/validation/metadata_checks.hpp"
#include "core/validation/road_link_checks.hpp"
#include "core/validation/structure_checks.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

// The structure checks never work to less than a centimetre.
constexpr double kStructureTolerance = 0.01;

}  // namespace

std::vector<ValidationIssue> validate_map(const Map& map, const ValidationOptions& options,
                                          support::Cancellation* cancellation) {
  std::vector<ValidationIssue> issues;
  const auto stop = [&] { return cancellation && cancellation->stop_requested_now(); };
  check_geographic_reference(map, issues);                           // 1
  check_sampling_step(map, issues);                                  // 2
  check_lanes_listed_by_roads(map, issues);                          // 3
  check_roads_named_by_lanes(map, issues);                           // 4
  check_lanes_named_by_objects(map, issues);                         // 5
  check_lanes_named_by_rules(map, issues);                           // 6
  if (stop()) return issues;
  check_lane_geometry(map, options.width_tolerance, issues);         // 7
  check_banking(map, issues);                                        // 8
  if (stop()) return issues;
  check_road_links(map, options.tolerance, issues);                  // 9
  check_lane_connections(map, options.tolerance, issues);            // 10
  if (stop()) return issues;
  check_junction_roads(map, issues);                                 // 11
  check_connection_roads(map, issues);                               // 12
  check_buildings(map, issues);                                      // 13
  check_building_parts(map, issues);                                 // 14
  check_traffic_lights(map, issues);                                 // 15
  check_barriers(map, issues);                                       // 16
  if (stop()) return issues;
  check_surfaces_and_breaklines(map, options.tolerance, issues, cancellation);  // 17
  check_land_covers(map, issues);                                    // 18
  check_sites(map, issues);                                          // 19
  if (stop()) return issues;
  check_structures(map, options.clearance, issues,                   // 20
                   std::fmax(options.tolerance, kStructureTolerance));
  return issues;
}

std::string validation_failure_text(std::span<const ValidationIssue> issues) {
  std::string text = support::format("the map failed validation ({} issues):\n", issues.size());
  for (const ValidationIssue& issue : issues) {
    text += "  - ";
    text += issue.message();
    text += '\n';
  }
  return text;
}

}  // namespace korvane::core
