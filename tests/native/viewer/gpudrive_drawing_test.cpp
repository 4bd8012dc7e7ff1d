/*
 * Checks that the JSON text of a scene becomes a drawing of shapes and notes, and that other text
 * is refused with a message giving line and column. `road` and `agent` write single records,
 * `scene` wraps them into a document, and `draw` reads it and hands back the drawing, whose shapes
 * are compared as text. Tests that expect a refusal call `gpudrive_drawing` themselves, because
 * `draw` records a test failure on any error. The expected columns count the characters these
 * builders write, so changing a key or its place in a builder moves them.
 */
#include "viewer/gpudrive_drawing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/shape_text.hpp"

namespace korvane::viewer {
namespace {

using fixtures::shape_texts;
using Texts = std::vector<std::string>;

// Comes last among the notes, after the counts and, when a box is drawn, the line about agents.
constexpr std::string_view kPlaneNote =
    "GPUDrive is a plane: the document has no z and no lane widths, so this is centrelines "
    "without the surface under them";

std::string scene(const std::string& objects, const std::string& roads) {
  return R"({"name":"t","scenario_id":"t","objects":[)" + objects + R"(],"roads":[)" + roads +
         R"(],"metadata":{"sdc_track_index":-1,"tracks_to_predict":[],"objects_of_interest":[]}})";
}

// `code` is wider than the 32 bits the reader accepts, so that 2147483648 can be written and seen
// to be refused.
std::string road(const std::string& type, const std::string& geometry, long long code = 0) {
  return R"({"type":")" + type + R"(","geometry":[)" + geometry + R"(],"id":0,"map_element_id":)" +
         std::to_string(code) + "}";
}

// An agent 4 m long and 2 m wide at x = 0, 1, 2, ... with the given lists.
std::string agent(std::size_t steps, const std::string& valid, const std::string& heading) {
  // `steps` sets the number of positions alone. The other two lists are pasted in as given, so
  // they can be shorter, longer or empty, which the track cases depend on.
  std::string position;
  for (std::size_t k = 0; k < steps; ++k) {
    if (k > 0) position += ",";
    position += R"({"x":)" + std::to_string(k) + R"(,"y":0})";
  }
  return R"({"position":[)" + position + R"(],"width":2,"length":4,"height":1.5,"id":7,)" +
         R"("heading":[)" + heading + R"(],"velocity":[],"valid":[)" + valid +
         R"(],"goalPosition":{"x":0,"y":0},"type":"vehicle","mark_as_expert":false})";
}

Drawing draw(const std::string& text) {
  auto drawing = gpudrive_drawing(text);
  // A recorded failure does not stop the test, so an empty drawing is returned rather than asking
  // a failed result for its value.
  if (!drawing.ok()) {
    ADD_FAILURE() << drawing.error().message();
    return Drawing();
  }
  return std::move(drawing).value();
}

TEST(GpudriveViewer, TheEmptySceneHasTwoNotes) {
  const Drawing drawing = draw(scene("", ""));
  EXPECT_EQ(drawing.title, "GPUDrive");
  EXPECT_TRUE(drawing.shapes.empty());
  EXPECT_EQ(drawing.notes, (Texts{"0 road elements, 0 agents", std::string(kPlaneNote)}));
}

// A lane of one point draws nothing, a stop sign needs one point and uses its first, and a
// crosswalk of three points on a line draws nothing. For road lines the code picks colour and
// dashes: 6 is broken white, 8 solid white, 9 broken yellow and 13 solid yellow.
TEST(GpudriveViewer, RoadElementsByType) {
  const std::string two = R"({"x":0,"y":0},{"x":10,"y":0})";
  const struct {
    std::string road;
    Texts shapes;
  } cases[] = {
      {road("lane", two), {"kv-center 0,0 10,0"}},
      {road("lane", R"({"x":0,"y":0})"), {}},
      {road("road_edge", two), {"kv-boundary 0,0 10,0"}},
      {road("speed_bump", two), {"kv-stop-line 0,0 10,0"}},
      {road("stop_sign", R"({"x":1,"y":2},{"x":3,"y":4},{"x":5,"y":6})"), {"kv-traffic-sign 1,2"}},
      {road("stop_sign", ""), {}},
      {road("crosswalk", R"({"x":0,"y":0},{"x":4,"y":0},{"x":4,"y":2},{"x":0,"y":2})"),
       {"polygon kv-crosswalk 0,0 4,0 4,2 0,2"}},
      {road("crosswalk", R"({"x":0,"y":0},{"x":1,"y":1},{"x":2,"y":2})"), {}},
      {road("road_line", two, 6), {"kv-mark kv-mark-white kv-broken 0,0 10,0"}},
      {road("road_line", two, 8), {"kv-mark kv-mark-white 0,0 10,0"}},
      {road("road_line", two, 9), {"kv-mark kv-mark-yellow kv-broken 0,0 10,0"}},
      {road("road_line", two, 13), {"kv-mark kv-mark-yellow 0,0 10,0"}},
      // 4 is no code a scene keeps: read as -1, a line of the other colour.
      {road("road_line", two, 4), {"kv-mark kv-mark-other 0,0 10,0"}},
      {road("road_line", two, 14), {"kv-mark kv-mark-other 0,0 10,0"}},
      {road("road_line", two, -5), {"kv-mark kv-mark-other 0,0 10,0"}},
  };
  for (const auto& c : cases) {
    const Drawing drawing = draw(scene("", c.road));
    EXPECT_EQ(shape_texts(drawing), c.shapes) << c.road;
    // The note counts the elements read, so it says 1 even for a road that gave no shape.
    EXPECT_EQ(drawing.notes.front(), "1 road element, 0 agents");
  }
}

// A track needs two valid steps in a row; a single one, as in `false,false,true`, gives just the
// box. Steps beyond the end of the valid list count as valid for tracks, so `true,false` over four
// positions draws 2 to 3. The box, however, needs an explicit `true` and a position at that step,
// and its heading is the entry at the same step, or 0 if there is none.
TEST(GpudriveViewer, TracksStopAtInvalidStepsAndTheBoxStandsAtTheFirstValidOne) {
  const struct {
    const char* what;
    std::string agent;
    Texts shapes;
    // True when a box is drawn, which adds a note between the count and the plane note.
    bool counted;
  } cases[] = {
      {"two stretches", agent(6, "true,true,false,true,true,true", "0.5"),
       {"kv-track 0,0 1,0", "kv-track 3,0 4,0 5,0", "kv-agent 0,0 l4 w2 h0.5"}, true},
      // The box is drawn, so the agent counts, though its last stretch ends invalid.
      {"ends invalid", agent(4, "true,true,true,false", "0.5"),
       {"kv-track 0,0 1,0 2,0", "kv-agent 0,0 l4 w2 h0.5"}, true},
      {"first valid at 1", agent(3, "false,true,true", "0.5,-1"),
       {"kv-track 1,0 2,0", "kv-agent 1,0 l4 w2 h-1"}, true},
      {"no valid list: one track, no box", agent(3, "", "0.5"), {"kv-track 0,0 1,0 2,0"}, false},
      {"a short heading gives 0", agent(3, "false,false,true", "0.5"),
       {"kv-agent 2,0 l4 w2 h0"}, true},
      {"no position at the first valid step", agent(1, "false,true", ""), {}, false},
      {"valid shorter than position", agent(4, "true,false", ""),
       {"kv-track 2,0 3,0", "kv-agent 0,0 l4 w2 h0"}, true},
  };
  for (const auto& c : cases) {
    const Drawing drawing = draw(scene(c.agent, ""));
    EXPECT_EQ(shape_texts(drawing), c.shapes) << c.what;
    Texts notes{"0 road elements, 1 agent"};
    if (c.counted) notes.push_back("1 agent is drawn at its first timestep");
    notes.emplace_back(kPlaneNote);
    EXPECT_EQ(drawing.notes, notes) << c.what;
  }
}

// A record may be an array of its fields in order: in the agent, 2 is the width and 4.5 the
// length. A point may be either form, with its keys in any order. 4294967295 and 2147483647 are
// the largest values an agent's id and a road's code can take.
TEST(GpudriveViewer, RecordsAsArraysAndUnknownKeys) {
  const std::string text =
      R"({"extra":{"any":[1,{}]},"name":"t","scenario_id":"s","objects":[[[[0,0],[3,4]],2,4.5,1,)"
      R"(4294967295,[0.25],[[0,0]],[true],[0,0],"cyclist",true]],"roads":[["road_edge",)"
      R"([[0,0],{"y":1,"x":1}],0,2147483647]],"metadata":[0,[[1,2]],[4294967295]]} )";
  const Drawing drawing = draw(text);
  // Roads are drawn before agents, although the objects come first in the text. The valid list has
  // one entry for two positions, and the second still joins the track.
  EXPECT_EQ(shape_texts(drawing), (Texts{"kv-boundary 0,0 1,1", "kv-track 0,0 3,4",
                                         "kv-agent 0,0 l4.5 w2 h0.25"}));
}

TEST(GpudriveViewer, TextThatIsNoSceneIsAReadError) {
  const std::string good = agent(1, "true", "0");
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string object = good;
    // `from` has to occur in the agent, since `replace` throws when `find` comes back
    // empty-handed. The replaced text also sets the column: 77 characters precede the value of
    // `width`, so a null there is reported at 78.
    object.replace(object.find(from), from.size(), to);
    return scene(object, "");
  };
  const struct {
    std::string text;
    std::string message;  // after "the file could not be read: "
  } cases[] = {
      {with(R"("type":"vehicle")", R"("type":"car")"),
       "unknown variant `car`, expected one of `vehicle`, `pedestrian`, `cyclist` at line 1 "
       "column 190"},
      {with(R"("velocity":[])", R"("velocity":[null])"),
       "invalid type: null, expected struct Vector2 at line 1 column 137"},
      {with(R"("width":2)", R"("width":2,"width":2)"), "duplicate field `width` at line 1 column 86"},
      {with(R"("id":7)", R"("id":-1)"),
       "invalid value: integer `-1`, expected u32 at line 1 column 109"},
      {with(R"("id":7)", R"("id":4294967296)"),
       "invalid value: integer `4294967296`, expected u32 at line 1 column 109"},
      {with(R"("height":1.5,)", ""), "missing field `height` at line 1 column 209"},
      {with(R"("width":2)", R"("width":null)"), "invalid type: null, expected f64 at line 1 column 78"},
      {with(R"("valid":[true])", R"("valid":[1])"),
       "invalid type: integer `1`, expected a boolean at line 1 column 148"},
      {scene("", road("lane", "", 2147483648)),
       "invalid value: integer `2147483648`, expected i32 at line 1 column 106"},
      {scene("", R"({"type":"Lane","geometry":[],"id":0,"map_element_id":0})"),
       "unknown variant `Lane`, expected one of `lane`, `road_line`, `road_edge`, `crosswalk`, "
       "`speed_bump`, `stop_sign` at line 1 column 61"},
      {scene("", "") + "{}", "trailing characters at line 1 column 137"},
      {"[]", "invalid length 0, expected struct Scene with 5 elements at line 1 column 2"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const auto& c : cases) {
    auto drawing = gpudrive_drawing(c.text);
    // Stops the test here if the text was accepted, because there would be no error to read a
    // message from.
    ASSERT_FALSE(drawing.ok()) << c.text;
    EXPECT_EQ(drawing.error().message(), "the file could not be read: " + c.message) << c.text;
  }
}

TEST(GpudriveViewer, HostileScenes) {
  // Nested 10^5 deep under a key the scene does not know: the reader stops at its depth limit.
  const std::string deep = R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto nested = gpudrive_drawing(deep);
  ASSERT_FALSE(nested.ok());
  EXPECT_EQ(nested.error().message(),
            "the file could not be read: nesting deeper than 128 levels at line 1 column 132");
  // Where a string is expected, the first bracket is enough.
  const std::string deep_name =
      R"({"name":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto named = gpudrive_drawing(deep_name);
  ASSERT_FALSE(named.ok());
  EXPECT_EQ(named.error().message(),
            "the file could not be read: invalid type: sequence, expected a string at line 1 "
            "column 9");

  // A million steps: one track of a million points.
  const Drawing drawing = draw(scene(agent(1000000, "", "0"), ""));
  ASSERT_EQ(drawing.shapes.size(), 1u);
  EXPECT_EQ(std::get<PolylineShape>(drawing.shapes[0].detail).points.size(), 1000000u);
}

}  // namespace
}  // namespace korvane::viewer
