#include "clipgt/camera_rig.hpp"

#include <array>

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
  number_array(json.key("roll-pitch-yaw"), camera.roll_pitch_yaw);
  number_array(json.key("t"), camera.position);
  json.end_object();
  json.key("properties").begin_object();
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

std::string camera_rig_json(std::span<const ClipCamera> cameras) {
  support::JsonWriter json(support::JsonLayout::Compact);
  json.begin_object();
  json.key("rig").begin_object();
  json.key("sensors").begin_array();
  for (const ClipCamera& camera : cameras) write_sensor(json, camera);
  json.end_array();
  json.end_object();
  json.end_object();
  return json.take();
}

}  // namespace korvane::clipgt
