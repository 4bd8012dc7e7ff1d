// The ClipGT scenario YAML: one table of texts to the scenario they give over the defaults, or
// to the exact message they are refused with; and the export's error texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/scenario_document.hpp"

namespace korvane::clipgt {
namespace {

using core::LaneId;

// The scenario handed to the loader before each text is read, and the starting point of what each
// accepted text should give. Its values differ from what the texts usually set, so a result shows
// whether a value was kept or replaced. The camera stays when a text leaves out `sensors`, or
// gives it no value or an empty list.
ClipScenario defaults() {
  ClipScenario scenario;
  // The length matters as well as the text: the frame list cases count these 4 bytes. With a name
  // of 238 letters the file name is 4 + 1 + 7 + 238 + 5 = 255 bytes, which just fits, and one
  // letter more is refused. A text that sets its own `clip_id` is measured by that one instead:
  // 226 bytes and the 34 of ".camera_front_left_wide_angle.json" make 260.
  scenario.clip_id = "base";
  ClipCamera kept;
  kept.name = "camera:kept";
  kept.width = 10;
  kept.height = 10;
  // Two coefficients, as an explicit polynomial is kept at the length given. A lens derived from
  // `fov_degrees` has six.
  kept.polynomial = {0, 1};
  scenario.cameras = {kept};
  return scenario;
}

// A camera as the loader completes one given only its name, position and frame.
ClipCamera camera(std::string name, std::vector<double> polynomial, std::uint32_t width = 1920,
                  std::uint32_t height = 1080) {
  // Takes the full name with its `camera:` prefix, since it describes the loaded camera and not
  // the YAML. Fields left alone here keep the defaults of ClipCamera, which is what a sensor
  // without `roll_pitch_yaw`, `linear` or `polynomial_type` has to load as.
  ClipCamera c;
  c.name = std::move(name);
  // The same position that sensor() writes, so the two helpers have to change together.
  c.position = {1.5, 0, 1.4};
  c.width = width;
  c.height = height;
  // A principal point that is not given falls at the middle of the frame: 1920 by 1080 gives 960
  // and 540. Multiplying by 0.5 keeps the half pixel of an odd size, which an integer division
  // would drop.
  c.cx = width * 0.5;
  c.cy = height * 0.5;
  c.polynomial = std::move(polynomial);
  return c;
}

// A sensor of the given name and frame with a plain lens, followed by `more` lines.
std::string sensor(const std::string& name, const std::string& more = "",
                   const std::string& frame = "width: 1920\n    height: 1080\n") {
  return "sensors:\n  - name: " + name + "\n    position: [1.5, 0, 1.4]\n    " + frame + more;
}

// One row of the table. A row either has a refusal and needs no `expect`, or leaves the refusal
// empty and must supply `expect`, even one that does nothing: calling an empty std::function
// throws.
struct Case {
  // Shown in the trace of a failing row, which is how a failure is found among rows that share one
  // loop.
  std::string name;
  std::string text;
  std::string refusal;  // the message; empty when the text loads
  std::function<void(ClipScenario&)> expect = nullptr;  // turns the defaults into the result
};

// The tail of serde-style wording for an unknown key, in the order the loader lists the keys. A
// key added to or moved within a sensor changes this text.
const std::string kSensorKeys =
    "one of `name`, `position`, `roll_pitch_yaw`, `width`, `height`, `cx`, `cy`, `polynomial`, "
    "`polynomial_type`, `fov_degrees`, `linear`";
// A complete indented line with its newline, so further keys can be added straight after it or it
// can be passed as `more` alone.
const std::string kLens = "    polynomial: [0, 500]\n";
// Begins with the quotation mark that closes the sensor's name, so a row writes the opening quote
// and the name and then appends this.
const std::string kNotCamera = "\" is not a camera: a ClipGT reader only picks up sensors whose "
                             "name starts with `camera:`";

// Fixed to the first sensor under the name `camera:f`, so a row using it must name its sensor `f`.
// The angle is passed as text because the message has its own way of writing numbers, such as
// "NaN" and "inf".
std::string fov_refusal(const std::string& shown) {
  return "sensors[0].fov_degrees: sensor \"camera:f\": a field of view of " + shown +
         "\u00b0 is not a lens";
}

std::string narrow_refusal(const std::string& shown, const std::string& width) {
  return "sensors[0].fov_degrees is " + shown + "\u00b0, too narrow for an image " + width +
         " pixels across: its lens would map a radian to more than 1000000000 pixels (at least "
         "0.00011000789666511807\u00b0)";
}

// A second sensor, named as given, with a plain lens and `more` lines.
std::string second_sensor(const std::string& name, const std::string& more = "") {
  // Only a continuation: it has no `sensors:` line and must follow the text of sensor(), whose
  // list indentation it repeats. The name is written as given, so a row can choose a bare name, a
  // prefixed one or one in the wrong case.
  return "  - name: " + name + "\n    position: [-1, 0, 1.4]\n    width: 640\n    height: 480\n" +
         kLens + more;
}

std::string one_frame_list(int k, const std::string& name, int other,
                           const std::string& other_name, const std::string& file) {
  // The later of two clashing sensors is the one refused, so `k` is its index and `other` that of
  // the earlier one. Names are given with their prefix. `{clip_id}` stays in the message as
  // literal text, and `file` follows it directly, so it has to start with its own dot.
  return "sensors[" + std::to_string(k) + "].name is \"" + name +
         "\", whose frames would go to the file of sensors[" + std::to_string(other) + "]'s \"" +
         other_name + "\", {clip_id}" + file +
         ": a clip holds a frame list for each camera, named after it with every \":\" written "
         "\"_\", so no two cameras' names may be the same once it is";
}

// The table is built on the first call and then shared by reference, so the long texts are made
// once.
const std::vector<Case>& cases() {
  // Some rows hold two faults on purpose, to fix which one is reported. A bad clip id comes before
  // a bad frame rate, a bad speed before the route, and the route before the sensors. Within a
  // sensor, a name that cannot name a file comes before its zero frame, and an unknown polynomial
  // type before the absent lens. Sensors are taken in turn, so a bad angle in the first hides a
  // bad name in the second. Reordering the checks breaks these rows even if each message stays the
  // same.
  static const std::vector<Case> table = {
      {"empty", "", "EOF while parsing a value"},
      {"marker only", "---\n", "", [](ClipScenario&) {}},
      {"two documents", "speed: 1\n---\n",
       "deserializing from YAML containing more than one document is not supported"},
      {"values", "clip_id: run-7\nframe_rate: 10\nspeed: 2.5\n", "",
       [](ClipScenario& s) {
         // Just the three root values change. The camera of the defaults is expected to remain, as
         // the text has no `sensors`.
         s.clip_id = "run-7";
         s.frame_rate = 10;
         s.speed = 2.5;
       }},
      {"frame rate zero", "frame_rate: 0\n",
       "frame_rate is 0 Hz, lower than a clip is timed at (at least 0.00001 Hz)"},
      {"frame rate far", "frame_rate: 1e308\n",
       "frame_rate is 1e+308, beyond what a map holds: its numbers are within ±1000000000"},
      {"speed slow", "speed: 0.0000009\n",
       "speed is 0.0000009 m/s, slower than a clip is driven at (at least 0.000001 m/s)"},
      {"speed not a number", "speed: .nan\n", "speed is NaN, which is not a finite number"},
      {"clip id with a dot", "clip_id: run.01\nframe_rate: 0\n",
       "clip_id: \"run.01\" cannot be a clip id: a ClipGT clip names every one of its files "
       "{clip_id}.{layer}.parquet, so the id has to be a single path component with no "
       "separators and no dots"},
      {"clip id too long", "clip_id: " + std::string(300, 'a') + "\n",
       "clip_id: a clip id of 300 bytes is too long: a ClipGT clip names its files "
       "{clip_id}.{layer}.parquet, and a file's name holds at most 255 bytes, so the id at "
       "most 226"},
      {"values before the route", "speed: 0\nroute: {}\n",
       "speed is 0 m/s, slower than a clip is driven at (at least 0.000001 m/s)"},
      {"unknown root key", "speed: 1\nsped: 2\n",
       "unknown field `sped`, expected one of `clip_id`, `frame_rate`, `speed`, `route`, "
       "`sensors` at line 2 column 1"},
      {"route null", "route: ~\n", "", [](ClipScenario&) {}},
      {"route empty mapping", "route: {}\n", "route has neither `start` nor `lanes`"},
      {"route both", "route: {start: a, lanes: [b]}\n",
       "route has both `start` and `lanes`: either follow successors from one lane or list "
       "them all, not both"},
      {"route empty lanes", "route: {lanes: []}\n",
       "route.lanes is empty; leave the whole `route` out to have one found automatically"},
      {"route start short", "route: {start: east}\n", "",
       [](ClipScenario& s) { s.route = EgoStart{LaneId("lane/east")}; }},
      {"route start full", "route: {start: lane/east}\n", "",
       [](ClipScenario& s) { s.route = EgoStart{LaneId("lane/east")}; }},
      {"route start four bytes", "route: {start: lane}\n", "",
       [](ClipScenario& s) { s.route = EgoStart{LaneId("lane/lane")}; }},
      {"route lanes repeated", "route: {lanes: [a, lane/b, a]}\n", "",
       [](ClipScenario& s) {
         // Order and repeats are kept, so a route may pass through one lane twice. A bare id gains
         // the `lane/` prefix and one that has it is left alone: `a` becomes `lane/a`, while
         // `lane/b` stays. It is the prefix with its slash that counts, which is why a start of
         // `lane` becomes `lane/lane`.
         s.route = std::vector<LaneId>{LaneId("lane/a"), LaneId("lane/b"), LaneId("lane/a")};
       }},
      {"route unknown key", "route: {begin: a}\n",
       "route: unknown field `begin`, expected `start` or `lanes` at line 1 column 9"},
      {"route error before sensor error", "route: {}\n" + sensor("lidar:top", kLens),
       "route has neither `start` nor `lanes`"},
      {"sensors empty value", "sensors:\n", "", [](ClipScenario&) {}},
      {"sensors empty list", "sensors: []\n", "", [](ClipScenario&) {}},
      {"sensors null", "sensors: ~\n",
       "sensors: invalid type: unit value, expected a sequence at line 1 column 10"},
      {"sensors mapping", "sensors: {name: a}\n",
       "sensors: invalid type: map, expected a sequence at line 1 column 10"},
      {"sensor replaces the defaults' cameras",
       sensor("front", kLens) + "  - name: camera:back\n    position: [0, 0, 2]\n"
                                "    width: 640\n    height: 480\n    fov_degrees: 90\n"
                                "    polynomial_type: Pixeldistance_To_Angle\n"
                                "    roll_pitch_yaw: [0.1, 0, -0.5]\n    cx: 300\n"
                                "    linear: [1, 0.001, -0.002]\n",
       "",
       [](ClipScenario& s) {
         // A lens from a field of view is linear: half the width over half the angle in radians.
         // Here 320 / 0.7854 is about 407.4 pixels a radian, and the inverse type stores the
         // reciprocal, about 0.00245 radians a pixel. The expression is written in the same steps
         // as the division it stands for, since the comparison is of doubles and regrouping could
         // change the last digit.
         ClipCamera second = camera(
             "camera:back", {0, 1 / (320 / (90 * 0.017453292519943295 * 0.5)), 0, 0, 0, 0},
             640, 480);
         // Replaces the position that camera() fills in, as this sensor gives its own.
         second.position = {0, 0, 2};
         // The text spells it `Pixeldistance_To_Angle`, so capitals and underscores are accepted
         // in place of the hyphenated lower-case form.
         second.polynomial_type = PolynomialType::PixeldistanceToAngle;
         second.roll_pitch_yaw = {0.1, 0, -0.5};
         // The two centre values are independent: the given 300 replaces half of 640, while `cy`
         // is left at 240, half of the height.
         second.cx = 300;
         second.linear = {1, 0.001, -0.002};
         // The list is assigned whole because sensors in a text replace the default cameras
         // instead of adding to them. The order is that of the text, and the first name, written
         // `front`, has gained its prefix.
         s.cameras = {camera("camera:front", {0, 500}), second};
       }},
      {"fov 90 at 1920", sensor("f", "    fov_degrees: 90\n"), "",
       [](ClipScenario& s) {
         // 960 pixels over half of 90 degrees, 0.7854 radians, gives 1222.31 pixels a radian. The
         // width alone decides it; the height has no part.
         s.cameras = {camera("camera:f", {0, 1222.3099629457563, 0, 0, 0, 0})};
       }},
      {"fov 90 inverse", sensor("f", "    fov_degrees: 90\n    polynomial_type: pixeldistance_to_angle\n"),
       "",
       [](ClipScenario& s) {
         // The reciprocal of the 1222.31 in the row above, because this type maps pixels to
         // radians. The angle in the text means the same under both types.
         s.cameras = {camera("camera:f", {0, 0.0008181230868723419, 0, 0, 0, 0})};
         s.cameras[0].polynomial_type = PolynomialType::PixeldistanceToAngle;
       }},
      {"empty name", sensor("\"\"", kLens), "",
       [](ClipScenario& s) { s.cameras = {camera("camera:", {0, 500})}; }},
      // Each camera has a frame list of its own, "{clip_id}.{name with ':' as '_'}.json".
      {"two sensors of one name", sensor("a", kLens) + second_sensor("camera:a"),
       one_frame_list(1, "camera:a", 0, "camera:a", ".camera_a.json")},
      {"names of one frame list", sensor("camera:a:b", kLens) + second_sensor("camera:a_b"),
       one_frame_list(1, "camera:a_b", 0, "camera:a:b", ".camera_a_b.json")},
      // "base." 5 bytes, "camera_" 7, ".json" 5: 17 and the name's.
      {"frame list of 255 bytes", sensor(std::string(238, 'n'), kLens), "",
       [](ClipScenario& s) { s.cameras = {camera("camera:" + std::string(238, 'n'), {0, 500})}; }},
      {"frame list of 256 bytes", sensor(std::string(239, 'n'), kLens),
       "sensors[0].name is \"camera:" + std::string(239, 'n') +
           "\": its frame list {clip_id}.camera_" + std::string(239, 'n') +
           ".json would have a name of 256 bytes with the clip id of 4, and a file's name holds "
           "at most 255"},
      {"frame list with the file's clip id", "clip_id: " + std::string(226, 'c') + "\n" +
           sensor("front_left_wide_angle", kLens),
       "sensors[0].name is \"camera:front_left_wide_angle\": its frame list "
       "{clip_id}.camera_front_left_wide_angle.json would have a name of 260 bytes with the "
       "clip id of 226, and a file's name holds at most 255"},
      // A camera's value the clip cannot take is refused behind its key.
      {"lidar", sensor("lidar:top", kLens), "sensors[0].name: sensor \"lidar:top" + kNotCamera},
      {"capital camera", sensor("f", kLens) + second_sensor("Camera:front"),
       "sensors[1].name: sensor \"Camera:front" + kNotCamera},
      {"name with a slash", sensor("x/../../y", kLens),
       "sensors[0].name: sensor \"camera:x/../../y\" cannot name a file: a camera's frame list is written as "
       "{clip_id}.{camera}.json, so its name can hold no `/`, `\\` or NUL"},
      {"name with a backslash", sensor("'camera:a\\b'", kLens),
       "sensors[0].name: sensor \"camera:a\\\\b\" cannot name a file: a camera's frame list is written as "
       "{clip_id}.{camera}.json, so its name can hold no `/`, `\\` or NUL"},
      {"name with NUL", sensor("\"a\\0b\"", kLens, "width: 0\n    height: 0\n"),
       "sensors[0].name: sensor \"camera:a\\0b\" cannot name a file: a camera's frame list is written as "
       "{clip_id}.{camera}.json, so its name can hold no `/`, `\\` or NUL"},
      {"zero width", sensor("f", kLens, "width: 0\n    height: 1080\n"),
       "sensors[0].width: sensor \"camera:f\" has a 0 \u00d7 1080 frame"},
      {"zero height of the second", sensor("f", kLens) +
           "  - {name: g, position: [0, 0, 1], width: 10, height: 0, fov_degrees: 90}\n",
       "sensors[1].height: sensor \"camera:g\" has a 10 \u00d7 0 frame"},
      {"zero frame names the width", sensor("f", kLens, "width: 0\n    height: 0\n"),
       "sensors[0].width: sensor \"camera:f\" has a 0 \u00d7 0 frame"},
      {"width a word", sensor("f", kLens, "width: wide\n    height: 1080\n"),
       "sensors[0].width: invalid type: string \"wide\", expected u32 at line 4 column 12"},
      {"width too large", sensor("f", kLens, "width: 4294967296\n    height: 1080\n"),
       "sensors[0].width: invalid value: integer `4294967296`, expected u32 at line 4 column 12"},
      {"width negative", sensor("f", kLens, "width: -1\n    height: 1080\n"),
       "sensors[0].width: invalid type: integer `-1`, expected u32 at line 4 column 12"},
      {"polynomial type unknown", sensor("f", kLens + "    polynomial_type: fisheye\n"),
       "sensors[0].polynomial_type: sensor \"camera:f\": polynomial_type \"fisheye\" is neither `angle-to-pixeldistance` "
       "nor `pixeldistance-to-angle`"},
      {"polynomial type before lens", sensor("f", "    polynomial_type: fisheye\n"),
       "sensors[0].polynomial_type: sensor \"camera:f\": polynomial_type \"fisheye\" is neither `angle-to-pixeldistance` "
       "nor `pixeldistance-to-angle`"},
      {"both lenses", sensor("f", kLens + "    fov_degrees: 360\n"),
       "sensors[0]: sensor \"camera:f\" gives both `polynomial` and `fov_degrees`: the second is a shorthand "
       "for the first, so only one of them can be right"},
      {"zero polynomial", sensor("f", "    polynomial: [0, -0.0, 0]\n"),
       "sensors[0].polynomial: sensor \"camera:f\": every polynomial coefficient is zero, which is a camera that maps "
       "the whole world onto one pixel"},
      {"empty polynomial", sensor("f", "    polynomial: []\n"),
       "sensors[0].polynomial: sensor \"camera:f\": every polynomial coefficient is zero, which is a camera that maps "
       "the whole world onto one pixel"},
      // Every number a sensor gives is one a map holds, refused by its key.
      {"NaN polynomial", sensor("f", "    polynomial: [.nan]\n"),
       "sensors[0].polynomial[0] is NaN, which is not a finite number"},
      {"position NaN",
       "sensors:\n  - {name: f, position: [1.5, 0, .nan], width: 8, height: 8, fov_degrees: 90}\n",
       "sensors[0].position[2] is NaN, which is not a finite number"},
      // The first bad number is named, of a list and of the sensor.
      {"position NaN and inf",
       "sensors:\n  - {name: f, position: [.nan, 0, .inf], width: 8, height: 8, cx: .nan, "
       "fov_degrees: 90}\n",
       "sensors[0].position[0] is NaN, which is not a finite number"},
      {"second sensor's roll", sensor("f", kLens) + second_sensor("g", "    roll_pitch_yaw: [0, -.inf, 0]\n"),
       "sensors[1].roll_pitch_yaw[1] is -inf, which is not a finite number"},
      {"cx far", sensor("f", kLens + "    cx: 1e10\n"),
       "sensors[0].cx is 10000000000, beyond what a map holds: its numbers are within "
       "±1000000000"},
      {"cy infinite", sensor("f", kLens + "    cy: .inf\n"),
       "sensors[0].cy is inf, which is not a finite number"},
      {"linear NaN", sensor("f", kLens + "    linear: [1, .nan, 0]\n"),
       "sensors[0].linear[1] is NaN, which is not a finite number"},
      {"polynomial far", sensor("f", "    polynomial: [0, 500, -1e300]\n"),
       "sensors[0].polynomial[2] is -1e+300, beyond what a map holds: its numbers are within "
       "±1000000000"},
      {"width far", sensor("f", kLens, "width: 2000000000\n    height: 1080\n"),
       "sensors[0].width is 2000000000, beyond what a map holds: its numbers are within "
       "±1000000000"},
      {"height far", sensor("f", kLens, "width: 1920\n    height: 3000000000\n"),
       "sensors[0].height is 3000000000, beyond what a map holds: its numbers are within "
       "±1000000000"},
      {"fov 360", sensor("f", "    fov_degrees: 360\n"), fov_refusal("360")},
      {"fov 0", sensor("f", "    fov_degrees: 0\n"), fov_refusal("0")},
      {"fov -10", sensor("f", "    fov_degrees: -10\n"), fov_refusal("-10")},
      {"fov NaN", sensor("f", "    fov_degrees: .nan\n"), fov_refusal("NaN")},
      {"fov inf", sensor("f", "    fov_degrees: .inf\n"), fov_refusal("inf")},
      // Narrower than this, the lens's coefficient passes what a map holds.
      {"fov narrowest at 1920", sensor("f", "    fov_degrees: 0.00011000789666511807\n"), "",
       [](ClipScenario& s) {
         // The smallest angle accepted at this width. Rounding leaves the coefficient just under
         // 1000000000, so the minimum that the refusal quotes can itself be used. The angle 0.0001
         // gives about 1.1e9 and is refused.
         s.cameras = {camera("camera:f", {0, 999999999.9999999, 0, 0, 0, 0})};
       }},
      {"fov tiny", sensor("f", "    fov_degrees: 1e-320\n"), narrow_refusal("1e-320", "1920")},
      {"fov tiny inverse",
       sensor("f", "    fov_degrees: 5e-324\n    polynomial_type: pixeldistance-to-angle\n"),
       narrow_refusal("5e-324", "1920")},
      {"fov below narrowest", sensor("f", "    fov_degrees: 0.0001\n"),
       narrow_refusal("0.0001", "1920")},
      {"no lens", sensor("f"),
       "sensors[0]: sensor \"camera:f\" has no lens: give either `polynomial` or, for an ideal equidistant "
       "camera, `fov_degrees`"},
      {"first failing sensor", sensor("f", "    fov_degrees: 0\n") +
           "  - name: lidar:top\n    position: [0, 0, 0]\n    width: 0\n    height: 0\n",
       fov_refusal("0")},
      {"missing width", "sensors:\n  - name: f\n    position: [0, 0, 0]\n    height: 1\n",
       "sensors[0]: missing field `width` at line 2 column 5"},
      {"missing name before width", "sensors:\n  - position: [0, 0, 0]\n",
       "sensors[0]: missing field `name` at line 2 column 5"},
      {"position of two", "sensors:\n  - name: f\n    position: [1, 2]\n",
       "sensors[0].position: invalid length 2, expected an array of length 3 at line 3 column 15"},
      {"position of four", "sensors:\n  - name: f\n    position: [1, 2, 3, 4]\n",
       "sensors[0].position: invalid length 4, expected sequence of 3 elements at line 3 column "
       "15"},
      {"key fov", sensor("f", "    fov: 90\n"),
       "sensors[0]: unknown field `fov`, expected " + kSensorKeys + " at line 6 column 5"},
  };
  return table;
}

// Runs each row against the loader. Messages are compared in full, so a change of wording, number
// format or position is a failure here.
TEST(ClipGtScenarioDocument, Table) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Each row gets new defaults, so nothing carries over from the row before.
    auto loaded = load_clip_scenario(c.text, defaults());
    // An empty refusal is what marks a text that should load.
    if (!c.refusal.empty()) {
      // A failed ASSERT leaves the whole test, so the rows after it do not run. It is needed
      // because the next line reads an error that a loaded result does not have. The EXPECT lines
      // let the loop go on.
      ASSERT_FALSE(loaded.ok());
      EXPECT_EQ(loaded.error(), c.refusal);
      continue;
    }
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // Starts from the same defaults the loader was given, so `expect` writes down just what the
    // text changes.
    ClipScenario expected = defaults();
    c.expect(expected);
    // Compares whole scenarios instead of the fields a row mentions, so a text that also disturbs
    // another value is caught.
    EXPECT_EQ(*loaded, expected);
  }
}

// Checks the message of each kind of error against its full text, including how the detail passed
// in is placed within the fixed wording.
TEST(ClipGtError, Texts) {
  // Follows the quoted id, and is shared so that the checks below differ only in how the id is
  // shown.
  const std::string clip_tail =
      " cannot be a clip id: a ClipGT clip names every one of its files "
      "{clip_id}.{layer}.parquet, so the id has to be a single path component with no "
      "separators and no dots";
  EXPECT_EQ(ClipGtError::clip_id("my.clip").message(), "\"my.clip\"" + clip_tail);
  // The id is shown escaped: the quote, the backslash and the line break each become two
  // characters, which keeps the message on one line and its closing quote clear.
  EXPECT_EQ(ClipGtError::clip_id("a\"b\\c\n").message(), "\"a\\\"b\\\\c\\n\"" + clip_tail);
  // An empty id is refused with the same words, and appears as a bare pair of quotes.
  EXPECT_EQ(ClipGtError::clip_id("").message(), "\"\"" + clip_tail);
  // The reason goes in the middle, and the message adds the full stop after it, so a reason is
  // passed without one.
  EXPECT_EQ(ClipGtError::no_ego_route("the route is empty").message(),
            "no ego route could be found: the route is empty. ClipGT needs an egomotion track "
            "before a reader will accept the directory as a clip");
  EXPECT_EQ(ClipGtError::scenario("s.yaml: x").message(), "the scenario is unusable: s.yaml: x");
  EXPECT_EQ(ClipGtError::tables("x").message(), "the ClipGT tables are malformed: x");
  // A geometry error converts without a prefix of its own, unlike the scenario and table errors
  // above, so its text comes through unchanged.
  EXPECT_EQ(ClipGtError(core::GeometryError::zero_length_vector()).message(),
            "a zero-length vector does not define a direction");
}

}  // namespace
}  // namespace korvane::clipgt
