// A GPUDrive scene as the viewer reads it back from its file, so that a drawing shows what the
// file holds. Every field is required and may appear once; keys not listed are skipped; a
// record may also be an array of its field values in field order; null is no number. The
// reader's messages name the field, word or value at fault and where:
//
//   missing field `valid` at line 1 column 212
//   unknown variant `car`, expected one of `vehicle`, `pedestrian`, `cyclist` at line 3 column 9
//   invalid value: integer `-1`, expected u32 at line 1 column 80
#pragma once

#include <string_view>

#include "gpudrive/scene.hpp"
#include "support/json_error.hpp"
#include "support/result.hpp"

namespace korvane::viewer::gpudrive_scene {

// The scene's records are the export's own (gpudrive/scene.hpp), filled from the file alone:
// every field is read, none left as the export would make it. A road element's
// `map_element_id` is the file's code through gpudrive::map_element_id_from_code (0 to 3 and 5
// to 20 kept, else -1).
using gpudrive::Metadata;
using gpudrive::Object;
using gpudrive::Road;
using gpudrive::Scene;
using gpudrive::TrackToPredict;
using gpudrive::Vector2;

// The format's vocabularies, one enumeration each with the export's.
using gpudrive::AgentType;
using gpudrive::RoadElementType;

// The whole text as one scene, with nothing but white space after it.
support::Result<Scene, support::JsonError> read_scene(std::string_view text);

}  // namespace korvane::viewer::gpudrive_scene
