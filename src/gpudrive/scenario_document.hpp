// The scenario YAML of the GPUDrive export, laid over a base scenario:
//
//   name: demo            # text; absent or null keeps the base's
//   scenario_id: demo-1   # text
//   steps: 91             # whole number, 1 or more
//   time_step: 0.1        # seconds, above zero
//   agents:               # replaces the base's agents whole; null keeps them
//     - type: car         # vehicle (car), pedestrian or cyclist (bicycle), capitals folded
//       speed: 8.5        # m/s, 0 or more, default 10.0
//       route: {lanes: [north_0, lane/east_1]}   # or {start: north_0}; absent: found
//       length: 4.2       # width, height: by type unless given
//       mark_as_expert: false
//       track_to_predict: true
//       difficulty: 0
//       of_interest: false
//
// The numbers are held to the bounds the export's arguments are held to
// (gpudrive/scenario_bounds.hpp), each refusal naming its key ("agents[0].speed is -1 m/s,
// below zero: an agent's speed is zero or more"), and so are the timesteps of the agents to
// what a scene holds, save the values the caller replaces (Replaced), which make nothing;
// whether the routes' lanes exist is left to the scene builder. A failure is GpuDriveError
// Unusable with the YAML reader's message (support/yaml/yaml_record.hpp) or one of the
// loader's own sentences.
#pragma once

#include <string_view>

#include "gpudrive/gpudrive_error.hpp"
#include "gpudrive/scenario.hpp"
#include "support/result.hpp"

namespace korvane::gpudrive {

// The values the caller's arguments replace once the file is read (the export's `steps`,
// `time_step` and `speed`, the first agent's), whose keys are not held to their bounds.
struct Replaced {
  bool steps = false;
  bool time_step = false;
  bool first_speed = false;
};

support::Result<Scenario, GpuDriveError> parse_gpudrive_scenario(std::string_view text,
                                                                 Scenario base,
                                                                 Replaced replaced = {});

}  // namespace korvane::gpudrive
