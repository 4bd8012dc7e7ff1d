// The JSON text of a scene: compact (no blank, no line break, none at the end), every key
// always present in record order, numbers by support::append_json_number (shortest digits,
// plain for powers of ten -5 to 15 with ".0" on whole numbers, else d.ddde±X; null when not
// finite):
//
//   {"name":"demo","scenario_id":"demo","objects":[],"roads":[],
//    "metadata":{"sdc_track_index":-1,"tracks_to_predict":[],"objects_of_interest":[]}}
#pragma once

#include <cstdint>
#include <string>

#include "gpudrive/scene.hpp"
#include "support/cancellation.hpp"
#include "support/json_writer.hpp"

namespace korvane::gpudrive {

// Writes the scene into a compact writer (which may drain its text into a file as it grows).
// With a cancellation, asked on the caller's thread every so many roads: told to stop, the
// rest is not written (the caller sees the stop in the cancellation).
void write_scene_json(const Scene& scene, support::JsonWriter& writer,
                      support::Cancellation* cancellation = nullptr);

// The whole text.
std::string scene_json(const Scene& scene);

// A map_element_id read back from a scene file: the code for 0 to 3 and 5 to 20, else -1.
std::int32_t map_element_id_from_code(std::int64_t code);

}  // namespace korvane::gpudrive
