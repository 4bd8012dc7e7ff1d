// The one JSON style of every JSON file of the CARLA package (descriptor, furniture manifest,
// map logic, texture manifest): the readable layout of support::JsonWriter with its default
// numbers, and one line feed after the closing brace.
//
//   support::JsonWriter json = package_json_writer();
//   json.begin_object(); json.key("TrafficLights").begin_array(); ...
//   std::string text = package_json_text(json);   // "{\n  \"TrafficLights\": [...]\n}\n"
#pragma once

#include <string>

#include "support/json_writer.hpp"

namespace korvane::carla {

support::JsonWriter package_json_writer();

// The text written, with its final line feed; the writer is empty afterwards.
std::string package_json_text(support::JsonWriter& writer);

}  // namespace korvane::carla
