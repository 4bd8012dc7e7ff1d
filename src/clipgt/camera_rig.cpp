/*
 * Checks the numbers of a clip's cameras and writes the cameras as one compact JSON rig. The two
 * public functions are separate steps: camera_rig_json does no checking of its own, so
 * camera_numbers_finite has to succeed on the same cameras first. Both use the same key words,
 * which lets an error name the field as it stands in the rig.
 */
#include "clipgt/camera_rig.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "clipgt/clipgt_words.hpp"
#include "support/format.hpp"
#include "support/json_writer.hpp"
#include "support/number.hpp"

namespace korvane::clipgt {

namespace {

void number_array(support::JsonWriter& json, const std::array<double, 3>& values) {
  json.begin_array();
  for (const double value : values) json.number(value);
  json.end_array();
}

// Joins the coefficients in their given order with single spaces and none at the end; an empty
// list gives an empty string.
std::string polynomial_text(const std::vector<double>& coefficients) {
  std::string out;
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    if (i > 0) out += ' ';
    support::append_shortest(out, coefficients[i]);
  }
  return out;
}

void write_sensor(support::JsonWriter& json, const ClipCamera& camera) {
  json.begin_object();
  json.key("name").string(camera.name);
  json.key("nominalSensor2Rig_FLU").begin_object();
  // key() hands back the writer, so the array is written as that key's value. Angles and position
  // are arrays of JSON numbers, unlike the properties below.
  number_array(json.key("roll-pitch-yaw"), camera.roll_pitch_yaw);
  number_array(json.key("t"), camera.position);
  json.end_object();
  json.key("properties").begin_object();
  // Every property is written as a JSON string, the numeric ones included, so a reader has to
  // parse the numbers out of the text.
  json.key("cx").string(support::shortest(camera.cx));
  json.key("cy").string(support::shortest(camera.cy));
  json.key("height").string(support::format("{}", camera.height));
  json.key("linear-c").string(support::shortest(camera.linear[0]));
  json.key("linear-d").string(support::shortest(camera.linear[1]));
  json.key("linear-e").string(support::shortest(camera.linear[2]));
  json.key("polynomial").string(polynomial_text(camera.polynomial));
  json.key("polynomial-type").string(kPolynomialTypeWords.word(camera.polynomial_type));
  json.key("width").string(support::format("{}", camera.width));
  json.end_object();
  json.key("protocol").string("camera.virtual");
  json.end_object();
}

}  // namespace

support::Result<void, ClipGtError> camera_numbers_finite(std::span<const ClipCamera> cameras) {
  for (const ClipCamera& camera : cameras) {
    // Gathered afresh for each camera as key and value pairs, so one loop can test them all and
    // still say which field failed.
    std::vector<std::pair<std::string_view, double>> numbers;
    for (const double v : camera.roll_pitch_yaw) numbers.emplace_back("roll-pitch-yaw", v);
    for (const double v : camera.position) numbers.emplace_back("t", v);
    // The order of gathering decides what is reported: if both cx and a polynomial coefficient are
    // infinite, the error names cx.
    numbers.insert(numbers.end(), {{"cx", camera.cx},
                                   {"cy", camera.cy},
                                   {"linear-c", camera.linear[0]},
                                   {"linear-d", camera.linear[1]},
                                   {"linear-e", camera.linear[2]}});
    for (const double v : camera.polynomial) numbers.emplace_back("polynomial", v);
    for (const auto& [key, value] : numbers) {
      if (std::isfinite(value)) continue;
      // Stops at the first bad number, leaving later fields and cameras unread. For an array the
      // error gives the key and the value but not the index.
      return support::fail(exports::ExportError::unrepresentable(
          camera.name, std::string(key), support::shortest(value),
          support::format("the ClipGT camera rig cannot be written: the {} of {} is {}, and "
                          "every number of the clip must be finite",
                          key, camera.name, value)));
    }
  }
  return {};
}

std::string camera_rig_json(std::span<const ClipCamera> cameras) {
  support::JsonWriter json(support::JsonLayout::Compact);
  json.begin_object();
  json.key("rig").begin_object();
  json.key("sensors").begin_array();
  // Sensors keep the order of `cameras`; with no camera the rig still holds an empty sensors
  // array.
  for (const ClipCamera& camera : cameras) write_sensor(json, camera);
  json.end_array();
  json.end_object();
  json.end_object();
  return json.take();
}

}  // namespace korvane::clipgt
