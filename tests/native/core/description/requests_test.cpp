// What a caller states, checked in its fixed order into the records the description keeps:
// a lane, a road, a new map's metadata. Each table row is one faulty statement and the
// refusal it must get: the first fault in the order wins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/description/lane_request.hpp"
#include "core/description/metadata_request.hpp"
#include "core/description/road_request.hpp"
#include "fixtures/descriptions.hpp"

namespace korvane::core {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The defaults raise no refusal of their own, so a table row spells out only its faults. Rows use
// designated initializers, which have to follow the order the fields are declared in; an optional
// left empty stands for an argument the caller did not state.
struct LaneCall {
  double width = 3.5;
  std::string direction = "forward";
  std::string type = "driving";
  std::optional<double> kph{};
  std::optional<std::string> side{};
  std::string left = "solid";
  std::string right = "solid";
  std::string color = "white";
  std::optional<std::vector<WidthKnot>> widths{};
  std::string taper = "linear";
  std::optional<std::pair<double, double>> height{};
  std::optional<std::vector<HeightKnot>> heights{};

  EditResult<LaneSpec> run() const {
    std::optional<std::string_view> side_word;
    // The view borrows the characters of side, which live as long as this LaneCall. It stays empty
    // when no side is stated, so lane_spec sees an absent argument and not an empty word.
    if (side) side_word = *side;
    return lane_spec(width, direction, type, kph, side_word, left, right, color, widths, taper,
                     height, heights);
  }
};

TEST(LaneRequest, RefusesTheFirstFaultInOrder) {
  struct Case {
    const char* what;
    LaneCall call;
    const char* refusal;
    const char* argument = "";  // checked where given
  };
  // Many rows carry a second, later fault, and the pair is what proves the order. Left "zigzag"
  // with colour "red" is refused for the marking, but right "zigzag" with "Red" for the colour, so
  // the order is left marking, colour, right marking. A stated width profile is read instead of
  // the plain width: -1 is passed over and -2 reported. Direction, colour and side come back in
  // lower case, a lane type or marking as written. An empty height profile still counts as given.
  const Case cases[] = {
      {"width", {.width = 0, .direction = "up"}, "a lane width must be greater than zero, got 0"},
      {"profile before width", {.width = -1, .widths = {{{0, 3}, {10, -2}}}},
       "a lane width must be greater than zero, got -2"},
      {"taper", {.widths = {{{0, 3}, {10, 4}}}, .taper = "steep"},
       "taper must be 'linear' or 'smooth', got \"steep\""},
      {"direction", {.direction = "Up", .type = "x"},
       "direction must be 'forward' or 'backward', got \"up\"", "direction"},
      {"type", {.type = "Lorry", .left = "x"},
       "unknown lane type \"Lorry\"; one of 'driving', 'shoulder', 'border', 'sidewalk', "
       "'biking', 'parking', 'restricted' or 'none'",
       "type_"},
      {"marking", {.left = "zigzag", .color = "red"},
       "unknown road marking \"zigzag\"; one of 'none', 'solid', 'broken', 'solid_solid', "
       "'broken_solid', 'solid_broken' or 'curb'",
       "left_marking"},
      {"right marking", {.right = "double"},
       "unknown road marking \"double\"; one of 'none', 'solid', 'broken', 'solid_solid', "
       "'broken_solid', 'solid_broken' or 'curb'",
       "right_marking"},
      {"colour", {.right = "zigzag", .color = "Red"},
       "marking colour must be 'white' or 'yellow', got \"red\"", "marking_color"},
      {"speed", {.kph = -10, .side = "up"},
       "a speed limit must be at least 1 km/h, got -10 km/h"},
      {"side", {.side = "Up", .height = {{0, 0}}, .heights = {{}}},
       "side must be 'left' or 'right', got \"up\"", "side"},
      {"both heights", {.height = {{0, 0}}, .heights = {{}}},
       "give height or height_profile, not both"},
      {"height", {.height = {{kNaN, 0}}}, "a coordinate was not finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto lane = c.call.run();
    // An accepted row ends the whole test here, since there would be no error to read below; a
    // wrong text only marks its own row and the loop goes on.
    ASSERT_FALSE(lane.ok());
    EXPECT_EQ(lane.error().message(), c.refusal);
    if (*c.argument != '\0') {
      EXPECT_EQ(lane.error().argument, c.argument);
    }
  }
}

TEST(LaneRequest, KeepsWhatWasStated) {
  // Words are matched whatever their case, and "walking" is taken for a sidewalk although the
  // refusal above does not list it. The speed is stated in km/h and kept in metres per second: 36
  // / 3.6 = 10. The unstated width stays at the default 3.5.
  LaneCall call{.direction = "BACKWARD", .type = "walking", .kph = 36, .side = "left",
                .left = "solid_broken", .color = "yellow", .height = {{0.15, 0.15}}};
  const LaneSpec lane = call.run().value();
  EXPECT_EQ(lane.direction, Direction::Backward);
  EXPECT_EQ(lane.lane_type, LaneType::Sidewalk);
  EXPECT_EQ(lane.speed_limit, 10.0);
  EXPECT_EQ(lane.side, Side::Left);
  EXPECT_EQ(lane.left_marking, (BoundaryMarking{LineStyle::SolidBroken, LineColor::Yellow}));
  EXPECT_EQ(lane.width, WidthProfile::constant(3.5));
  EXPECT_FALSE(lane.height.knots.empty());
}

// By default the road runs from start to end, which already is one complete line. A row that wants
// another kind of line has to empty both fields first, or it states two lines at once.
struct RoadCall {
  std::vector<LaneSpec> lanes = fixtures::two_way();
  std::optional<Point3> start = Point3{0, 0, 0};
  std::optional<Point3> end = Point3{100, 0, 0};
  std::optional<std::vector<Point3>> points{};
  std::optional<std::vector<Curve>> alignment{};
  std::string type = "town";
  std::optional<double> kph{};
  std::optional<std::vector<BankingKnot>> banking{};
  std::optional<std::vector<SectionSpec>> sections{};
  std::optional<std::vector<PavementEntry>> pavement{};
  std::optional<std::string> form{};
  std::optional<std::string> corridor{};
  std::optional<std::string> structures{};

  EditResult<RoadRequest> run() const {
    return road_request(lanes, start, end, points, alignment, std::nullopt, type, kph, banking,
                        sections, pavement, std::nullopt, form, corridor, structures);
  }
};

TEST(RoadRequest, RefusesTheFirstFaultInOrder) {
  struct Case {
    const char* what;
    RoadCall call;
    const char* refusal;
    const char* argument = "";  // checked where given
  };
  // The rows fix this order: structures, the choice of line, the line's own geometry, road type,
  // speed, then sections, banking and pavement, each ahead of form. Emptying only start leaves an
  // end without a start, a line fault that the structures rows must outrank. The end {0, 0, 5}
  // lies straight above the start, so nothing is left in plan; points 1e-10 apart count as one,
  // hence "got 1". Unlike the road type, the structures word has to match in case.
  const Case cases[] = {
      {"structures word", {.start = {}, .structures = "Auto"},
       "structures is auto, not \"Auto\""},
      {"structures with a corridor", {.start = {}, .corridor = "m", .structures = "auto"},
       "a corridor's road has its structures chosen by its corridor"},
      {"no line", {.start = {}, .end = {}, .type = "x"},
       "pass exactly one of start= with end=, points=, or alignment="},
      {"two lines", {.points = {{{0, 0, 0}, {1, 0, 0}}}},
       "pass exactly one of start= with end=, points=, or alignment="},
      {"no extent", {.end = Point3{0, 0, 5}, .type = "x"},
       "the curve has no extent in the horizontal plane"},
      {"too few points", {.start = {}, .end = {}, .points = {{{0, 0, 0}, {1e-10, 0, 0}}}},
       "a polyline needs at least 2 distinct points, got 1"},
      {"empty alignment", {.start = {}, .end = {}, .alignment = {{}}},
       "a polyline needs at least 2 distinct points, got 0"},
      {"type", {.type = "Lane", .kph = 0},
       "unknown road type \"Lane\"; one of 'town', 'rural', 'motorway', 'lowSpeed' or "
       "'pedestrian'",
       "type_"},
      {"speed", {.kph = 0, .sections = {{SectionSpec{{}, 10}}}},
       "a speed limit must be at least 1 km/h, got 0 km/h"},
      {"sections", {.sections = {{SectionSpec{{}, 10}}}, .form = "x"},
       "the cross-section at station 10 has no lanes"},
      {"banking", {.banking = {{{kNaN, 0}}}, .form = "x"}, "a coordinate was not finite"},
      {"pavement", {.pavement = {{{0, "tarmac"}}}, .form = "x"},
       "unknown surface \"tarmac\"; one of 'asphalt', 'concrete', 'cobblestone', 'gravel', "
       "'dirt', 'sand' or 'rock'",
       "pavement"},
      {"form", {.form = "Lane"},
       "unknown form of way \"Lane\"; one of 'unspecified', 'motorway', "
       "'multiple_carriageway', 'single_carriageway', 'slip_road', 'parallel_road', "
       "'service_road' or 'roundabout'",
       "form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto road = c.call.run();
    ASSERT_FALSE(road.ok());
    EXPECT_EQ(road.error().message(), c.refusal);
    if (*c.argument != '\0') {
      EXPECT_EQ(road.error().argument, c.argument);
    }
  }
}

TEST(RoadRequest, KeepsWhatWasStated) {
  // "Urban" and "ramp" are further words for town and slip road, which the refusals above do not
  // list.
  RoadCall call{.type = "Urban", .kph = 36, .sections = {{SectionSpec{fixtures::two_way(), 40}}},
                .form = "ramp", .structures = "auto"};
  const RoadRequest request = call.run().value();
  EXPECT_EQ(request.road.road_type, RoadType::Town);
  EXPECT_EQ(request.road.speed_limit, 10.0);
  // The lanes of the road itself make the first cross-section and the one stated at station 40 the
  // second, so lane_count below gives 2 + 2 = 4.
  EXPECT_EQ(request.road.cross_sections.size(), 2u);
  EXPECT_EQ(request.road.form, RoadForm::SlipRoad);
  EXPECT_TRUE(request.auto_structures);
  EXPECT_EQ(lane_count(request.road), 4u);
}

TEST(MapMetadataRequest, RefusesTheFirstFaultInOrder) {
  struct Case {
    std::optional<std::array<double, 3>> origin;
    const char* projection;
    const char* handedness;
    double sampling;
    const char* refusal;
  };
  // Each row mends the fault of the row before and leaves the later ones in, so the checks run
  // latitude, longitude, projection, handedness, sampling. Case is ignored in "UTM", but the
  // leading space in " utm" is not trimmed. Negative zero is refused like zero and keeps its sign
  // in the text.
  const Case cases[] = {
      {{{kNaN, 999, 0}}, "x", "x", 0, "latitude must be within [-90, 90] degrees, got NaN"},
      {{{0, 999, 0}}, "x", "x", 0, "longitude must be within [-180, 180] degrees, got 999"},
      {{}, " utm", "x", 0,
       "unknown projection \" utm\"; one of 'local_cartesian', 'utm' or 'mgrs'"},
      {{}, "UTM", "Up", 0, "unknown traffic handedness \"Up\"; one of 'rht' or 'lht'"},
      {{}, "UTM", "LEFT", -0.0,
       "the maximum segment length must be positive and finite, got -0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    auto metadata = map_metadata(std::nullopt, c.origin, c.projection, c.handedness, c.sampling);
    ASSERT_FALSE(metadata.ok());
    EXPECT_EQ(metadata.error().message(), c.refusal);
  }
  // The table compares texts only; these two calls check which argument the error blames.
  EXPECT_EQ(map_metadata(std::nullopt, {}, "x", "rht", 1).error().argument, "projection");
  EXPECT_EQ(map_metadata(std::nullopt, {}, "utm", "x", 1).error().argument, "handedness");
  // The origin is given as latitude, longitude, altitude. A NaN altitude is no fault, unlike a NaN
  // latitude: it is kept as 0.
  const MapMetadata kept = map_metadata("town", {{1, 2, kNaN}}, "UTM", "LEFT", 0.5).value();
  EXPECT_EQ(kept.origin.altitude, 0.0);
  EXPECT_EQ(kept.projection, Projection::Utm);
  EXPECT_EQ(kept.handedness, Handedness::LeftHand);
}

}  // namespace
}  // namespace korvane::core
