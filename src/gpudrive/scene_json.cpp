/*
 * Turns a scene into JSON text in one walk, feeding a JsonWriter as it goes, so no tree is built
 * in between. Each helper writes one complete value and relies on its caller to have written the
 * key or opened the array before it. scene_json wraps the walk for callers that want a string,
 * while map_element_id_from_code serves the opposite direction, on reading.
 */
#include "gpudrive/scene_json.hpp"

#include "gpudrive/gpudrive_words.hpp"

namespace korvane::gpudrive {

namespace {

using support::JsonWriter;

void write_vector(JsonWriter& w, const Vector2& v) {
  w.begin_object();
  w.key("x").number(v.x);
  w.key("y").number(v.y);
  w.end_object();
}

void write_vectors(JsonWriter& w, const std::vector<Vector2>& vectors) {
  w.begin_array();
  for (const Vector2& v : vectors) write_vector(w, v);
  w.end_array();
}

// Position, heading, velocity and valid are each written at their own length; nothing here checks
// that the lengths match.
void write_object(JsonWriter& w, const Object& object) {
  w.begin_object();
  w.key("position");
  write_vectors(w, object.position);
  w.key("width").number(object.width);
  w.key("length").number(object.length);
  w.key("height").number(object.height);
  w.key("id").count(object.id);
  w.key("heading").begin_array();
  for (const double heading : object.heading) w.number(heading);
  w.end_array();
  w.key("velocity");
  write_vectors(w, object.velocity);
  w.key("valid").begin_array();
  for (const bool valid : object.valid) w.flag(valid);
  w.end_array();
  w.key("goalPosition");
  write_vector(w, object.goal_position);
  w.key("type").string(kAgentTypeWords.word(object.type));
  w.key("mark_as_expert").flag(object.mark_as_expert);
  w.end_object();
}

void write_road(JsonWriter& w, const Road& road) {
  w.begin_object();
  w.key("type").string(kRoadElementTypeWords.word(road.type));
  w.key("geometry");
  write_vectors(w, road.geometry);
  w.key("id").count(road.id);
  w.key("map_element_id").integer(road.map_element_id);
  w.end_object();
}

}  // namespace

void write_scene_json(const Scene& scene, JsonWriter& w, support::Cancellation* cancellation) {
  w.begin_object();
  w.key("name").string(scene.name);
  w.key("scenario_id").string(scene.scenario_id);
  w.key("objects").begin_array();
  for (const Object& object : scene.objects) write_object(w, object);
  w.end_array();
  w.key("roads").begin_array();
  for (const Road& road : scene.roads) {
    // Asked before each road. Leaving the loop still closes the array and writes the metadata, so
    // the brackets balance though the remaining roads are absent; the caller must look at the
    // cancellation to tell.
    if (cancellation != nullptr && cancellation->stop_requested()) break;
    write_road(w, road);
  }
  w.end_array();
  w.key("metadata").begin_object();
  w.key("sdc_track_index").integer(scene.metadata.sdc_track_index);
  w.key("tracks_to_predict").begin_array();
  for (const TrackToPredict& track : scene.metadata.tracks_to_predict) {
    w.begin_object();
    w.key("track_index").integer(track.track_index);
    w.key("difficulty").integer(track.difficulty);
    w.end_object();
  }
  w.end_array();
  w.key("objects_of_interest").begin_array();
  for (const std::uint32_t id : scene.metadata.objects_of_interest) w.count(id);
  w.end_array();
  w.end_object();
  w.end_object();
}

std::string scene_json(const Scene& scene) {
  JsonWriter writer(support::JsonLayout::Compact);
  write_scene_json(scene, writer);
  return writer.take();
}

std::int32_t map_element_id_from_code(std::int64_t code) {
  // Tested at 64 bits before narrowing: 4294967296 gives -1, where casting first would turn it
  // into 0, an accepted code.
  if (code < 0 || code == 4 || code > 20) return -1;
  return static_cast<std::int32_t>(code);
}

}  // namespace korvane::gpudrive
