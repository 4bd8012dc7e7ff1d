/*
 * Reads a scene's text through tables: each record type has a list of key, presence and reading
 * function, and read_record fills the record from it. read_scene starts at the table for Scene,
 * and a nested record comes back through the read_json overload for its type, which picks that
 * type's table. Three members have reading functions of their own, because the file's word or code
 * has to be translated before it is stored. The first error ends the read and is what read_scene
 * returns.
 */
#include "viewer/gpudrive_scene.hpp"

#include "gpudrive/gpudrive_words.hpp"
#include "gpudrive/scene_json.hpp"
#include "support/json_record.hpp"
#include "support/word_table.hpp"

// The scene's records read from a file, each found by the reader of a list or a member through
// its own namespace (support/json_record.hpp); only the viewer reads scenes.
namespace korvane::gpudrive {

// These are declared ahead of the tables and defined after them, because each needs the other: the
// member readers named in the tables lead back to these overloads, and the overloads' bodies name
// the tables.
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Vector2& out);
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Object& out);
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Road& out);
support::Result<void, support::JsonError> read_json(support::JsonReader& reader,
                                                    TrackToPredict& out);
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Metadata& out);

}  // namespace korvane::gpudrive

namespace korvane::viewer::gpudrive_scene {

using support::FieldPresence;
using support::JsonError;
using support::JsonReader;
using support::read_member;
using support::Result;

namespace {

// The words a scene file holds, exactly: the scenario's aliases and folded capitals
// (gpudrive::kAgentTypeWords) are for a caller's words, not a file's.
inline constexpr auto kAgentTypes = support::word_table<AgentType>(
    "agent type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"vehicle", AgentType::Vehicle},
     {"pedestrian", AgentType::Pedestrian},
     {"cyclist", AgentType::Cyclist}});

// The field functions share one signature, so the record arrives as an untyped pointer. The cast
// holds only while this function is listed in kObjectFields, whose records are Objects.
Result<void, JsonError> read_agent_type(JsonReader& reader, void* record) {
  return support::read_json_word(reader, kAgentTypes, static_cast<Object*>(record)->type);
}

// It belongs in kRoadFields alone, since it casts to Road. The words come from the export's own
// table, so reader and writer cannot drift apart on a road type's spelling.
Result<void, JsonError> read_road_type(JsonReader& reader, void* record) {
  return support::read_json_word(reader, gpudrive::kRoadElementTypeWords,
                                 static_cast<Road*>(record)->type);
}

// The code is read into a local first, so a failed read leaves the road's member untouched. An
// integer outside the known codes is not an error here: 4, for instance, is stored as -1.
Result<void, JsonError> read_map_element_id(JsonReader& reader, void* record) {
  std::int32_t code = 0;
  if (auto read = support::read_json(reader, code); !read) return read;
  static_cast<Road*>(record)->map_element_id = gpudrive::map_element_id_from_code(code);
  return {};
}

// The order of the entries is part of the format, since a record may also be written as an array:
// [3, 4] gives x = 3 and y = 4. Swapping two entries would still compile and would misread such
// files.
constexpr support::JsonField kVector2Fields[] = {
    {"x", FieldPresence::Required, &read_member<&Vector2::x>},
    {"y", FieldPresence::Required, &read_member<&Vector2::y>},
};
constexpr support::JsonRecordSpec kVector2{"Vector2", kVector2Fields};

// The keys are the file's spellings and need not match the members: `goalPosition` is camel case
// while `mark_as_expert` is not. A renamed member must leave its key alone.
constexpr support::JsonField kObjectFields[] = {
    {"position", FieldPresence::Required, &read_member<&Object::position>},
    {"width", FieldPresence::Required, &read_member<&Object::width>},
    {"length", FieldPresence::Required, &read_member<&Object::length>},
    {"height", FieldPresence::Required, &read_member<&Object::height>},
    {"id", FieldPresence::Required, &read_member<&Object::id>},
    {"heading", FieldPresence::Required, &read_member<&Object::heading>},
    {"velocity", FieldPresence::Required, &read_member<&Object::velocity>},
    {"valid", FieldPresence::Required, &read_member<&Object::valid>},
    {"goalPosition", FieldPresence::Required, &read_member<&Object::goal_position>},
    {"type", FieldPresence::Required, &read_agent_type},
    {"mark_as_expert", FieldPresence::Required, &read_member<&Object::mark_as_expert>},
};
// The name beside the fields is the record's own, and the field list is referred to rather than
// repeated, so a field added above is picked up here.
constexpr support::JsonRecordSpec kObject{"Object", kObjectFields};

// Two of the four go through translating functions instead of read_member: the type word and the
// element code.
constexpr support::JsonField kRoadFields[] = {
    {"type", FieldPresence::Required, &read_road_type},
    {"geometry", FieldPresence::Required, &read_member<&Road::geometry>},
    {"id", FieldPresence::Required, &read_member<&Road::id>},
    {"map_element_id", FieldPresence::Required, &read_map_element_id},
};
constexpr support::JsonRecordSpec kRoad{"Road", kRoadFields};

constexpr support::JsonField kTrackToPredictFields[] = {
    {"track_index", FieldPresence::Required, &read_member<&TrackToPredict::track_index>},
    {"difficulty", FieldPresence::Required, &read_member<&TrackToPredict::difficulty>},
};
constexpr support::JsonRecordSpec kTrackToPredict{"TrackToPredict", kTrackToPredictFields};

constexpr support::JsonField kMetadataFields[] = {
    {"sdc_track_index", FieldPresence::Required, &read_member<&Metadata::sdc_track_index>},
    {"tracks_to_predict", FieldPresence::Required, &read_member<&Metadata::tracks_to_predict>},
    {"objects_of_interest", FieldPresence::Required,
     &read_member<&Metadata::objects_of_interest>},
};
constexpr support::JsonRecordSpec kMetadata{"Metadata", kMetadataFields};

// The top of the tree: reading `objects`, `roads` and `metadata` leads into the tables above by
// way of the read_json overloads.
constexpr support::JsonField kSceneFields[] = {
    {"name", FieldPresence::Required, &read_member<&Scene::name>},
    {"scenario_id", FieldPresence::Required, &read_member<&Scene::scenario_id>},
    {"objects", FieldPresence::Required, &read_member<&Scene::objects>},
    {"roads", FieldPresence::Required, &read_member<&Scene::roads>},
    {"metadata", FieldPresence::Required, &read_member<&Scene::metadata>},
};
constexpr support::JsonRecordSpec kScene{"Scene", kSceneFields};

}  // namespace

// The reader is used twice in a fixed order, first for the record and then for what follows it.
Result<Scene, JsonError> read_scene(std::string_view text) {
  JsonReader reader(text);
  auto scene = support::read_record_as<Scene>(reader, kScene);
  if (!scene) return scene;
  // Without this check a valid scene followed by further text would be accepted. The error is
  // moved into a new result because finish carries no scene of its own.
  if (auto rest = reader.finish(); !rest) return support::fail(std::move(rest).error());
  return scene;
}

}  // namespace korvane::viewer::gpudrive_scene

namespace korvane::gpudrive {

using viewer::gpudrive_scene::kMetadata;
using viewer::gpudrive_scene::kObject;
using viewer::gpudrive_scene::kRoad;
using viewer::gpudrive_scene::kTrackToPredict;
using viewer::gpudrive_scene::kVector2;

// Each overload fills the caller's record in place; the address passed here is what the field
// functions receive as their untyped record.
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Vector2& out) {
  return support::read_record(reader, kVector2, &out);
}
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Object& out) {
  return support::read_record(reader, kObject, &out);
}
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Road& out) {
  return support::read_record(reader, kRoad, &out);
}
support::Result<void, support::JsonError> read_json(support::JsonReader& reader,
                                                    TrackToPredict& out) {
  return support::read_record(reader, kTrackToPredict, &out);
}
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Metadata& out) {
  return support::read_record(reader, kMetadata, &out);
}

}  // namespace korvane::gpudrive
