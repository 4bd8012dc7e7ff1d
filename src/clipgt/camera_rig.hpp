// The camera rig of a clip, the text of the calibration_estimate layer's rig_json column:
// compact JSON with every object's keys in byte order.
//
//   {"rig":{"sensors":[{"name":"camera:front",
//     "nominalSensor2Rig_FLU":{"roll-pitch-yaw":[0.0,0.0,0.0],"t":[1.5,0.0,1.4]},
//     "properties":{"cx":"960","cy":"540","height":"1080","linear-c":"1","linear-d":"0",
//       "linear-e":"0","polynomial":"0 1222.3099629457563 0 0 0 0",
//       "polynomial-type":"angle-to-pixeldistance","width":"1920"},
//     "protocol":"camera.virtual"}]}}
//
// The pose's arrays hold JSON numbers (support/json_writer.hpp); the properties are texts in
// the messages' number form ("960", "0.5", "inf", "NaN"). A clip's numbers are finite: the
// export checks the cameras' first (camera_numbers_finite).
#pragma once

#include <span>
#include <string>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/scenario.hpp"
#include "support/result.hpp"

namespace korvane::clipgt {

std::string camera_rig_json(std::span<const ClipCamera> cameras);

// The first number of the rig that is not finite, camera by camera in the order of its keys,
// refused as the value a file cannot hold: "the ClipGT camera rig cannot be written: the cx
// of camera:front is NaN, and every number of the clip must be finite".
support::Result<void, ClipGtError> camera_numbers_finite(std::span<const ClipCamera> cameras);

}  // namespace korvane::clipgt
