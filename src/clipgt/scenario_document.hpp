// The scenario YAML of the ClipGT export, laid over a base scenario:
//
//   clip_id: run-7        # text; absent or null keeps the base's
//   frame_rate: 30        # Hz
//   speed: 10             # m/s
//   route: {start: east_0}          # or {lanes: [east_0, lane/north_1]}; null keeps the base's
//   sensors:              # replaces the base's cameras when it lists any
//     - name: front       # "camera:" put in front of a name without ":"
//       position: [1.5, 0, 1.4]     # forward, left, up; required
//       roll_pitch_yaw: [0, 0, 0]
//       width: 1920       # required, as is height
//       height: 1080
//       cx: 960           # width / 2, cy height / 2 unless given
//       fov_degrees: 90   # or polynomial: [0, 500]; exactly one of them
//       polynomial_type: angle-to-pixeldistance   # or pixeldistance-to-angle
//       linear: [1, 0, 0]
//
// The clip id, the frame rate and the speed are held to the bounds the export's arguments are
// held to (clipgt/scenario_bounds.hpp), each refusal naming its key ("frame_rate is 0 Hz,
// lower than a clip is timed at (at least 0.00001 Hz)"), save those the caller replaces
// (ClipReplaced), which make nothing; whether the route's lanes exist is not checked here.
// Every number a sensor gives is one a map holds ("sensors[0].position[2] is NaN, which is not
// a finite number"), a `fov_degrees` makes a lens whose coefficient is too ("sensors[0].
// fov_degrees is 1e-320°, too narrow for an image 1920 pixels across: ..."), and each camera
// has a frame list of its own, named within a file name's bytes with the clip id the file
// ends with (camera_names_refusal, clipgt/scenario_bounds.hpp; a replaced id is the caller's
// to hold them to). A failure is one message: the YAML reader's
// (support/yaml/yaml_record.hpp) or one of the loader's own sentences.
#pragma once

#include <string>
#include <string_view>

#include "clipgt/scenario.hpp"
#include "support/result.hpp"

namespace korvane::clipgt {

// The values the caller's arguments replace once the file is read, whose keys are not held to
// their bounds.
struct ClipReplaced {
  bool clip_id = false;
  bool frame_rate = false;
  bool speed = false;
};

support::Result<ClipScenario, std::string> load_clip_scenario(std::string_view text,
                                                              ClipScenario defaults,
                                                              ClipReplaced replaced = {});

}  // namespace korvane::clipgt
