/*
 * Runs the checks of a map in three stages and gathers their issues into one list: a parallel
 * batch, the surface checks on the calling thread, then a second parallel batch. The order of the
 * issues does not depend on which thread finishes first, because each parallel check writes to a
 * list of its own. A cancellation is asked between the stages, and a stop returns what was
 * gathered by then. For a map read from a file, a last pass drops the issues that held_to_file
 * picks out. A second function turns a list of issues into the text of a refusal.
 */
#include "core/validation/validate_map.hpp"

#include <cmath>
#include <functional>
#include <iterator>
#include <span>
#include <vector>

#include "core/validation/banking_check.hpp"
#include "core/validation/building_checks.hpp"
#include "core/validation/connecting_lane_checks.hpp"
#include "core/validation/connection_checks.hpp"
#include "core/validation/furniture_checks.hpp"
#include "core/validation/junction_checks.hpp"
#include "core/validation/land_checks.hpp"
#include "core/validation/lane_geometry_checks.hpp"
#include "core/validation/lane_reference_checks.hpp"
#include "core/validation/metadata_checks.hpp"
#include "core/validation/number_checks.hpp"
#include "core/validation/road_link_checks.hpp"
#include "core/validation/structure_checks.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/threads.hpp"

namespace korvane::core {

namespace {

// The structure checks never work to less than a centimetre.
constexpr double kStructureTolerance = 0.01;

using Check = std::function<void(std::vector<ValidationIssue>&)>;

// The checks only read the map; each fills its own list and the lists are joined in check
// order, so the issues come out as one thread would find them.
void run_checks(std::span<const Check> checks, std::vector<ValidationIssue>& issues) {
  // The outer vector gets its full size before the workers start and keeps it while they run, so
  // check i can append to found[i] without a lock.
  std::vector<std::vector<ValidationIssue>> found(checks.size());
  // The join below reads these lists, so it relies on this call returning only when all the checks
  // have ended.
  support::run_parallel(checks.size(), [&](std::size_t i) { checks[i](found[i]); });
  for (auto& list : found) {
    issues.insert(issues.end(), std::make_move_iterator(list.begin()),
                  std::make_move_iterator(list.end()));
  }
}

}  // namespace

std::vector<ValidationIssue> validate_map(const Map& map, const ValidationOptions& options,
                                          support::Cancellation* cancellation) {
  // Without a cancellation this is false and the run goes on to its end.
  const auto stop = [&] { return cancellation && cancellation->stop_requested_now(); };
  const double tolerance = options.tolerance;
  // An entry's position sets where its issues stand in the result, so moving one reorders the
  // output. The entries refer to map, options and tolerance by reference, which holds because they
  // are run within this call.
  const Check references_and_links[] = {
      [&](auto& out) { check_geographic_reference(map, out); },                 // 1
      [&](auto& out) { check_sampling_step(map, out); },                        // 2
      [&](auto& out) { check_lanes_listed_by_roads(map, out); },                // 3
      [&](auto& out) { check_roads_named_by_lanes(map, out); },                 // 4
      [&](auto& out) { check_lanes_named_by_objects(map, out); },               // 5
      [&](auto& out) {                                                          // 6
        // Both calls share one entry and so one list: they run one after the other, lane issues
        // before object issues.
        check_lanes_named_by_rules(map, out);
        check_objects_named_by_rules(map, out);
      },
      [&](auto& out) {                                                          // 7
        check_lane_geometry(map, options.width_tolerance, out);
        if (options.built_map) check_connecting_lanes(map, out);
      },
      [&](auto& out) { check_banking(map, out); },                              // 8
      [&](auto& out) { check_road_links(map, tolerance, out); },                // 9
      [&](auto& out) { check_lane_connections(map, tolerance, out); },          // 10
      [&](auto& out) { check_junction_roads(map, out); },                       // 11
      [&](auto& out) { check_connection_roads(map, out); },                     // 12
      [&](auto& out) { check_buildings(map, out); },                            // 13
      [&](auto& out) { check_building_parts(map, out); },                       // 14
      [&](auto& out) { check_traffic_lights(map, out); },                       // 15
      [&](auto& out) { check_barriers(map, out); },                             // 16
      [&](auto& out) { check_map_numbers(map, out); },                          // 17
  };
  std::vector<ValidationIssue> issues;
  run_checks(references_and_links, issues);
  if (stop()) return issues;
  // The surface checks ask the caller's check as they go: on the caller's thread.
  check_surfaces_and_breaklines(map, tolerance, issues, cancellation);  // 18
  if (stop()) return issues;
  // A batch of its own puts these issues after those of the surface checks, and a stop during
  // those checks saves this work.
  const Check land_and_structures[] = {
      [&](auto& out) { check_land_covers(map, out); },  // 19
      [&](auto& out) { check_sites(map, out); },        // 20
      [&](auto& out) {                                  // 21
        // A tolerance of 0.001 becomes 0.01 here, while 0.05 stays 0.05.
        check_structures(map, options.clearance, out, std::fmax(tolerance, kStructureTolerance));
      },
  };
  run_checks(land_and_structures, issues);
  // The issues that remain keep their order. A read map can end with an empty list although the
  // checks found something.
  if (options.read_map) std::erase_if(issues, held_to_file);
  return issues;
}

std::string validation_failure_text(std::span<const ValidationIssue> issues) {
  // An empty span still gives this heading; two issues give three lines.
  std::string text = support::format("the map failed validation ({}):\n",
                                     support::counted(issues.size(), "issue", "issues"));
  for (const ValidationIssue& issue : issues) {
    text += "  - ";
    text += issue.message();
    text += '\n';
  }
  return text;
}

}  // namespace korvane::core
