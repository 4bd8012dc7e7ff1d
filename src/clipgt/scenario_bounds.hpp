// The bounds of a clip's scenario, held alike to the export's arguments and to a scenario
// file's keys when the clip is made, so that a value the clip cannot use is refused by its
// name, before anything is written:
//
//   frame_rate_refusal(0)    -> "is 0 Hz, lower than a clip is timed at (at least 0.00001 Hz)"
//   ego_speed_refusal(1e308) -> "is 1e+308, beyond what a map holds: its numbers are within ..."
//   check_clip_id("run.01")  -> ClipId: "\"run.01\" cannot be a clip id: ..."
//
// A refusal of a number is the words that follow its name, the argument's or the file's key:
// "frame_rate is 0 Hz, lower than ...".
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/scenario.hpp"
#include "support/result.hpp"

namespace korvane::clipgt {

// A frame rate (Hz) or an ego speed (m/s) that ego_track does not take (clipgt/ego.hpp), or
// that is no number a map holds; nothing for one it takes.
std::optional<std::string> frame_rate_refusal(double frame_rate);
std::optional<std::string> ego_speed_refusal(double speed);

// The longest clip id whose files' names (every layer's "{clip_id}.{layer}.parquet" and the
// trace's "{clip_id}.clipgt.trace.json") fit kLongestFileName (clipgt/clipgt_error.hpp).
std::size_t longest_clip_id();

// Whether the character may stand in a clip id: an ASCII letter or digit, "-" or "_".
bool is_clip_id_character(char32_t c);

// The id when it is not empty, holds only ASCII letters, digits, "-" and "_" (ClipId
// otherwise) and is at most longest_clip_id() bytes long (ClipIdLength otherwise).
support::Result<void, ClipGtError> check_clip_id(std::string_view clip_id);

// The name of a camera's frame list: "{clip_id}.{camera}.json", the camera's name with every
// ":" written "_" (camera:front gives "run-7.camera_front.json").
std::string frame_list_name(std::string_view clip_id, std::string_view camera);

// The first camera, in order, whose frame list would be another's (two names the same once
// ":" is written "_") or, with a clip id that check_clip_id takes, would be named in more than
// kLongestFileName bytes; nothing when each has a file of its own. The cameras are the
// scenario file's, each named by its key: "sensors[1].name is \"camera:a_b\", whose frames
// would go to the file of sensors[0]'s \"camera:a:b\", {clip_id}.camera_a_b.json: ...".
std::optional<std::string> camera_names_refusal(std::span<const ClipCamera> cameras,
                                                std::string_view clip_id);

}  // namespace korvane::clipgt
