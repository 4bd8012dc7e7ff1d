// The scenario YAML of the GPUDrive export, laid over a base scenario:
//
//   name: demo            # text; absent or null keeps the base's
//   scenario_id: demo-1   # text
//   steps: 91             # whole number, 0 or more
//   time_step: 0.1        # seconds
//   agents:               # replaces the base's agents whole; null keeps them
//     - type: car         # vehicle (car), pedestrian or cyclist (bicycle), capitals folded
//       speed: 8.5        # m/s, default 10.0
//       route: {lanes: [north_0, lane/east_1]}   # or {start: north_0}; absent: found
//       length: 4.2       # width, height: by type unless given
//       mark_as_expert: false
//       track_to_predict: true
//       difficulty: 0
//       of_interest: false
//
// Nothing is range-checked here; the scene builder refuses what it cannot use. A failure is
// GpuDriveError Unusable with the YAML reader's message (support/yaml/yaml_record.hpp) or one
// of the loader's own sentences.
#pragma once

#include <string_view>

#include "gpudrive/gpudrive_error.hpp"
#include "gpudrive/scenario.hpp"
#include "support/result.hpp"

namespace korvane::gpudrive {

support::Result<Scenario, GpuDriveError> parse_gpudrive_scenario(std::string_view text,
                                                                 Scenario base);

}  // namespace korvane::gpudrive
