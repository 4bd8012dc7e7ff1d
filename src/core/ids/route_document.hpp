// A route as a scenario file names it, read by the scenario YAMLs of the exports that drive
// vehicles along lanes:
//
//   route: {start: east_0}                 # follow successors from one lane
//   route: {lanes: [east_0, lane/north_1]} # or every lane, in driving order
//
// Lane names go through qualified_lane_id ("east_0" is lane/east_0).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ids/id.hpp"
#include "support/result.hpp"
#include "support/yaml/yaml_record.hpp"

namespace korvane::core {

struct RouteDocument {
  std::optional<std::string> start;
  std::optional<std::vector<std::string>> lanes;
  static const support::YamlRecordSpec& yaml_spec();  // "struct RouteDocument"
};

// The start lane, or the lanes in order (repeats kept, never empty).
using NamedRoute = std::variant<LaneId, std::vector<LaneId>>;

// The document's route; exactly one of `start` and `lanes`, and lanes not empty, or the
// sentence saying what is wrong.
support::Result<NamedRoute, std::string> named_route(const RouteDocument& document);

}  // namespace korvane::core
