#include "clipgt/scenario_document.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "clipgt/clipgt_words.hpp"
#include "clipgt/scenario_bounds.hpp"
#include "core/errors/map_range.hpp"
#include "core/ids/route_document.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "support/yaml/yaml_record.hpp"

namespace korvane::clipgt {

namespace {

using support::fail;
using support::FieldPresence;
using support::format;
using support::quoted_literal;
using support::read_yaml_member;
using support::YamlField;
using support::YamlRecordSpec;

constexpr FieldPresence kOptional = FieldPresence::Optional;
constexpr FieldPresence kRequired = FieldPresence::Required;

constexpr double kRadiansPerDegree = 0.017453292519943295;

struct SensorDocument {
  std::string name;
  std::array<double, 3> position{};
  std::optional<std::array<double, 3>> roll_pitch_yaw;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<double> cx;
  std::optional<double> cy;
  std::optional<std::vector<double>> polynomial;
  std::optional<std::string> polynomial_type;
  std::optional<double> fov_degrees;
  std::optional<std::array<double, 3>> linear;
  static const YamlRecordSpec& yaml_spec();
};

struct Document {
  std::optional<std::string> clip_id;
  std::optional<double> frame_rate;
  std::optional<double> speed;
  std::optional<core::RouteDocument> route;
  // Not optional: an empty value is an empty list, while a null is the wrong shape.
  std::vector<SensorDocument> sensors;
  static const YamlRecordSpec& yaml_spec();
};

constexpr YamlField kSensorFields[] = {
    {"name", kRequired, &read_yaml_member<&SensorDocument::name>},
    {"position", kRequired, &read_yaml_member<&SensorDocument::position>},
    {"roll_pitch_yaw", kOptional, &read_yaml_member<&SensorDocument::roll_pitch_yaw>},
    {"width", kRequired, &read_yaml_member<&SensorDocument::width>},
    {"height", kRequired, &read_yaml_member<&SensorDocument::height>},
    {"cx", kOptional, &read_yaml_member<&SensorDocument::cx>},
    {"cy", kOptional, &read_yaml_member<&SensorDocument::cy>},
    {"polynomial", kOptional, &read_yaml_member<&SensorDocument::polynomial>},
    {"polynomial_type", kOptional, &read_yaml_member<&SensorDocument::polynomial_type>},
    {"fov_degrees", kOptional, &read_yaml_member<&SensorDocument::fov_degrees>},
    {"linear", kOptional, &read_yaml_member<&SensorDocument::linear>},
};

constexpr YamlField kDocumentFields[] = {
    {"clip_id", kOptional, &read_yaml_member<&Document::clip_id>},
    {"frame_rate", kOptional, &read_yaml_member<&Document::frame_rate>},
    {"speed", kOptional, &read_yaml_member<&Document::speed>},
    {"route", kOptional, &read_yaml_member<&Document::route>},
    {"sensors", kOptional, &read_yaml_member<&Document::sensors>},
};

const YamlRecordSpec& SensorDocument::yaml_spec() {
  static constexpr YamlRecordSpec spec{"SensorDocument", kSensorFields};
  return spec;
}

const YamlRecordSpec& Document::yaml_spec() {
  static constexpr YamlRecordSpec spec{"Document", kDocumentFields};
  return spec;
}

// "camera:" put in front of a name that holds no ":".
std::string camera_name(const std::string& name) {
  if (name.find(':') != std::string::npos) return name;
  return "camera:" + name;
}

// "sensors[2].cx", the key of a sensor's field in the file.
std::string sensor_key(std::size_t index, std::string_view field) {
  return format("sensors[{}].{}", index, field);
}

// A refusal of the sensor's value of `field`, behind its key, as the reader puts the place in
// front of what it refuses: "sensors[1].width: sensor \"camera:g\" has a 0 × 10 frame".
std::string at_key(std::size_t index, std::string_view field, std::string_view refusal) {
  return format("{}: {}", sensor_key(index, field), refusal);
}

// A refusal of the sensor as a whole (its lens fields together), behind its place.
std::string at_sensor(std::size_t index, std::string_view refusal) {
  return format("sensors[{}]: {}", index, refusal);
}

// The first number the sensor gives, in the order of its fields, that is not one a map holds:
// "sensors[0].position[2] is NaN, which is not a finite number". The field of view is held to
// a lens's bounds instead (lens_polynomial).
std::optional<std::string> number_refusal(const SensorDocument& sensor, std::size_t index) {
  std::optional<std::string> refusal;
  const auto held = [&](std::string_view field, double value) {
    if (refusal || core::in_map_range(value)) return;
    refusal = format("{} is {}, {}", sensor_key(index, field), value, core::why_not_held(value));
  };
  const auto held_each = [&](std::string_view field, std::span<const double> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      held(format("{}[{}]", field, i), values[i]);
    }
  };
  held_each("position", sensor.position);
  if (sensor.roll_pitch_yaw) held_each("roll_pitch_yaw", *sensor.roll_pitch_yaw);
  held("width", sensor.width);
  held("height", sensor.height);
  if (sensor.cx) held("cx", *sensor.cx);
  if (sensor.cy) held("cy", *sensor.cy);
  if (sensor.polynomial) held_each("polynomial", *sensor.polynomial);
  if (sensor.linear) held_each("linear", *sensor.linear);
  return refusal;
}

// The coefficient k of the ideal equidistant lens of `fov_degrees` across `width` pixels,
// pixels per radian from the optical axis.
double equidistant_focal(std::uint32_t width, double fov_degrees) {
  const double radians = fov_degrees * kRadiansPerDegree;
  return (static_cast<double>(width) * 0.5) / (radians * 0.5);
}

// The narrowest field of view, in degrees, whose lens across `width` pixels has a coefficient
// a map holds, and so its inverse too (1 / k is then at least 1 / 1000000000).
double narrowest_fov_degrees(std::uint32_t width) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double least = static_cast<double>(width) / (core::kMapRange * kRadiansPerDegree);
  while (!core::in_map_range(equidistant_focal(width, least))) {
    least = std::nextafter(least, kInf);
  }
  while (core::in_map_range(equidistant_focal(width, std::nextafter(least, 0.0)))) {
    least = std::nextafter(least, 0.0);
  }
  return least;
}

support::Result<std::vector<double>, std::string> lens_polynomial(
    const SensorDocument& sensor, std::size_t index, const std::string& quoted,
    PolynomialType type) {
  if (sensor.polynomial && sensor.fov_degrees) {
    return fail(at_sensor(
        index, format("sensor {} gives both `polynomial` and `fov_degrees`: the second is a "
                      "shorthand for the first, so only one of them can be right",
                      quoted)));
  }
  if (sensor.polynomial) {
    const bool all_zero = std::all_of(sensor.polynomial->begin(), sensor.polynomial->end(),
                                      [](double c) { return c == 0; });
    if (all_zero) {
      return fail(at_key(index, "polynomial",
                         format("sensor {}: every polynomial coefficient is zero, which is a "
                                "camera that maps the whole world onto one pixel",
                                quoted)));
    }
    return *sensor.polynomial;
  }
  if (sensor.fov_degrees) {
    const double fov = *sensor.fov_degrees;
    if (!std::isfinite(fov) || !(fov > 0) || !(fov < 360)) {
      return fail(at_key(index, "fov_degrees",
                         format("sensor {}: a field of view of {}\u00b0 is not a lens", quoted,
                                fov)));
    }
    // Narrower, the lens maps a radian to more pixels than a map's numbers hold (and the
    // inverse lens, at last, to an angle of 0 per pixel).
    const double focal = equidistant_focal(sensor.width, fov);
    if (!core::in_map_range(focal)) {
      return fail(format(
          "{} is {}\u00b0, too narrow for an image {} pixels across: its lens would map a "
          "radian to more than {} pixels (at least {}\u00b0)",
          sensor_key(index, "fov_degrees"), fov, sensor.width, core::kMapRange,
          narrowest_fov_degrees(sensor.width)));
    }
    const double k = type == PolynomialType::AngleToPixeldistance ? focal : 1 / focal;
    return std::vector<double>{0, k, 0, 0, 0, 0};
  }
  return fail(at_sensor(index, format("sensor {} has no lens: give either `polynomial` or, for "
                                      "an ideal equidistant camera, `fov_degrees`",
                                      quoted)));
}

// The camera of the sensor at `index` in the file's list.
support::Result<ClipCamera, std::string> clip_camera(const SensorDocument& sensor,
                                                     std::size_t index) {
  ClipCamera camera;
  camera.name = camera_name(sensor.name);
  if (!camera.name.starts_with("camera:")) {
    return fail(at_key(index, "name",
                       format("sensor {} is not a camera: a ClipGT reader only picks up sensors "
                              "whose name starts with `camera:`",
                              quoted_literal(sensor.name))));
  }
  const std::string quoted = quoted_literal(camera.name);
  // The name becomes part of a file name ({clip_id}.{camera}.json), which has to stay in the
  // clip's directory.
  if (camera.name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    return fail(at_key(index, "name",
                       "sensor " + quoted +
                           " cannot name a file: a camera's frame list is written as "
                           "{clip_id}.{camera}.json, so its name can hold no `/`, `\\` or NUL"));
  }
  if (auto why = number_refusal(sensor, index)) return fail(std::move(*why));
  if (sensor.width == 0 || sensor.height == 0) {
    return fail(at_key(index, sensor.width == 0 ? "width" : "height",
                       format("sensor {} has a {} \u00d7 {} frame", quoted, sensor.width,
                              sensor.height)));
  }
  if (sensor.polynomial_type) {
    std::string word = *sensor.polynomial_type;
    std::replace(word.begin(), word.end(), '_', '-');
    const auto type = kPolynomialTypeWords.parse(word);
    if (!type) {
      return fail(at_key(index, "polynomial_type",
                         format("sensor {}: polynomial_type {} is neither "
                                "`angle-to-pixeldistance` nor `pixeldistance-to-angle`",
                                quoted, quoted_literal(*sensor.polynomial_type))));
    }
    camera.polynomial_type = *type;
  }
  auto polynomial = lens_polynomial(sensor, index, quoted, camera.polynomial_type);
  if (!polynomial) return fail(std::move(polynomial).error());
  camera.polynomial = std::move(polynomial).value();
  camera.position = sensor.position;
  camera.roll_pitch_yaw = sensor.roll_pitch_yaw.value_or(std::array<double, 3>{0, 0, 0});
  camera.width = sensor.width;
  camera.height = sensor.height;
  camera.cx = sensor.cx.value_or(static_cast<double>(sensor.width) * 0.5);
  camera.cy = sensor.cy.value_or(static_cast<double>(sensor.height) * 0.5);
  camera.linear = sensor.linear.value_or(std::array<double, 3>{1, 0, 0});
  return camera;
}

}  // namespace

support::Result<ClipScenario, std::string> load_clip_scenario(std::string_view text,
                                                              ClipScenario defaults,
                                                              ClipReplaced replaced) {
  Document document;
  if (auto read = support::read_yaml_text(text, document); !read) {
    return fail(read.error().message());
  }
  // The values are held to the bounds the export's arguments are held to, unless replaced.
  if (document.clip_id && !replaced.clip_id) {
    if (auto checked = check_clip_id(*document.clip_id); !checked) {
      return fail("clip_id: " + checked.error().message());
    }
  }
  if (document.frame_rate && !replaced.frame_rate) {
    if (auto why = frame_rate_refusal(*document.frame_rate)) return fail("frame_rate " + *why);
  }
  if (document.speed && !replaced.speed) {
    if (auto why = ego_speed_refusal(*document.speed)) return fail("speed " + *why);
  }
  ClipScenario scenario = std::move(defaults);
  if (document.clip_id) scenario.clip_id = std::move(*document.clip_id);
  if (document.frame_rate) scenario.frame_rate = *document.frame_rate;
  if (document.speed) scenario.speed = *document.speed;
  if (document.route) {
    auto route = core::named_route(*document.route);
    if (!route) return fail(std::move(route).error());
    if (auto* start = std::get_if<core::LaneId>(&*route)) {
      scenario.route = EgoRoute{EgoStart{*start}};
    } else {
      scenario.route = EgoRoute{std::get<std::vector<core::LaneId>>(std::move(route).value())};
    }
  }
  if (document.sensors.empty()) return scenario;
  std::vector<ClipCamera> cameras;
  cameras.reserve(document.sensors.size());
  for (std::size_t k = 0; k < document.sensors.size(); ++k) {
    auto camera = clip_camera(document.sensors[k], k);
    if (!camera) return fail(std::move(camera).error());
    cameras.push_back(std::move(camera).value());
  }
  // Each camera writes a frame list of its own. The names' lengths go with the clip id the
  // file ends with; one the caller replaces holds them once it is given (the empty id, which
  // check_clip_id refuses, leaves them to it).
  if (auto why = camera_names_refusal(cameras, replaced.clip_id ? "" : scenario.clip_id)) {
    return fail(std::move(*why));
  }
  scenario.cameras = std::move(cameras);
  return scenario;
}

}  // namespace korvane::clipgt
