// The one JSON style of every JSON file of the CARLA package (descriptor, furniture manifest,
// map logic, texture manifest): the readable layout of support::JsonWriter with its default
// numbers, and one line feed after the closing brace.
//
//   support::JsonWriter json = package_json_writer();
//   json.begin_object(); json.key("TrafficLights").begin_array(); ...
//   std::string text = package_json_text(json);   // "{\n  \"TrafficLights\": [...]\n}\n"
//
// The package writes a file's text checked: a number JSON holds none for (which the text
// writes null) refuses the file, naming the element the writer was told about:
//
//   auto text = checked_package_json("Town/map_logic.carla", [&](support::JsonWriter& json) {
//     write_map_logic(json, lights);
//   });
#pragma once

#include <string>
#include <string_view>

#include "export/export_error.hpp"
#include "export/json_numbers.hpp"
#include "support/json_writer.hpp"
#include "support/result.hpp"
#include "support/try.hpp"

namespace korvane::carla {

support::JsonWriter package_json_writer();

// The text written, with its final line feed; the writer is empty afterwards.
std::string package_json_text(support::JsonWriter& writer);

// The text `write(json)` writes into a package writer, or the refusal of the file `path` for
// its first number that is not finite (exports::json_numbers_written).
template <class Write>
support::Result<std::string, exports::ExportError> checked_package_json(std::string_view path,
                                                                        const Write& write) {
  support::JsonWriter json = package_json_writer();
  write(json);
  KORVANE_TRY(exports::json_numbers_written(path, json));
  return package_json_text(json);
}

}  // namespace korvane::carla
