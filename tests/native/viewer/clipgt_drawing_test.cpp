// The ClipGT viewer on batches handed over by a stand-in source: files named into layers, the
// shapes and notes of each layer, and the errors of a layer's reading.
#include "viewer/clipgt_drawing.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/arrow/arrow_column.hpp"
#include "support/arrow_hand.hpp"
#include "fixtures/temp_dir.hpp"
#include "viewer/shape_text.hpp"

namespace korvane::viewer {
namespace {

using fixtures::shape_texts;
using support::ArrowColumn;
using support::float64_column;
using support::list_column;
using support::struct_column;
using support::utf8_column;
using korvane::fixtures::TempDir;
using Texts = std::vector<std::string>;

// Expected as the last note of every successful drawing in these tests, even one without a lane,
// such as the single pose below.
constexpr std::string_view kLaneNote =
    "a lane is its two rails; the centre line drawn between them is computed, not read";

// Hands over, for a file's bytes, the batches listed under them: each a struct column named
// after its layer, or a hand-built array; bytes it does not know fail as a reader would.
class StandInSource final : public ParquetSource {
 public:
  // Keyed by a file's contents, not by its layer name. A test gives a layer some short text as its
  // bytes, such as "sign" for traffic_sign, and lists the batches under that text.
  std::map<std::string, std::vector<ArrowColumn>> batches;
  // Searched before batches, so a key present in both is answered from here. It serves arrays that
  // need a null bitmap or offsets that do not fit their values.
  std::map<std::string, support::fixtures::HandArray> hand;

  // Looks the bytes up in hand, then in batches, and otherwise fails. The error is bare text; the
  // expected messages show the drawing code putting the layer name in front of it.
  support::Result<std::vector<support::ArrowBatch>, std::string> read_batches(
      const std::string& bytes) override {
    std::vector<support::ArrowBatch> out;
    if (const auto found = hand.find(bytes); found != hand.end()) {
      // The hand-built buffers live as long as the source.
      auto& exported = *exports_.emplace_back(
          std::make_unique<support::fixtures::HandExport>(found->second));
      // Hand-built arrays may be malformed on purpose, so a refusal by take is returned as the
      // reader's error instead of being unwrapped.
      auto batch = support::ArrowBatch::take(exported.schema, exported.array);
      if (!batch) return support::fail(batch.error().message());
      out.push_back(std::move(batch).value());
      return out;
    }
    const auto found = batches.find(bytes);
    if (found == batches.end()) return support::fail(std::string("Parquet magic bytes not found"));
    // Each listed column becomes a batch of its own, which lets one file deliver its rows in
    // several batches with different fields.
    for (const ArrowColumn& column : found->second) {
      ArrowSchema schema;
      ArrowArray array;
      // The outer struct stands for the record batch itself and so gets an empty name; the layer's
      // name sits on the column inside it.
      export_arrow_schema(column, "", schema);
      export_arrow_array(column, array);
      // The result is unwrapped without a check, so columns listed in batches have to be ones that
      // take accepts.
      out.push_back(std::move(support::ArrowBatch::take(schema, array)).value());
    }
    return out;
  }

 private:
  // Held by pointer so that an export keeps its address when the vector grows on a later read. One
  // entry is added per hand-built read, and none is released before the source is destroyed.
  std::vector<std::unique_ptr<support::fixtures::HandExport>> exports_;
};

// Splits the points into one column per coordinate. Every z is 5, a value that appears in no
// expected shape, so a viewer that mixed height into the plan would be caught.
ArrowColumn points_of(const std::vector<Point>& points) {
  std::vector<double> x;
  std::vector<double> y;
  for (const Point& p : points) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  const auto rows = static_cast<std::int64_t>(points.size());
  return struct_column(rows, {{"x", float64_column(x)}, {"y", float64_column(y)},
                              {"z", float64_column(std::vector<double>(points.size(), 5.0))}});
}

// A list column with one list of points per row.
ArrowColumn point_lists(const std::vector<std::vector<Point>>& rows) {
  // Holds one entry more than there are rows: row i runs from offsets[i] up to offsets[i + 1]. Two
  // rows of two points give 0,2,4, and no rows leave the single 0.
  std::vector<std::int32_t> offsets{0};
  std::vector<Point> all;
  for (const auto& row : rows) {
    all.insert(all.end(), row.begin(), row.end());
    offsets.push_back(static_cast<std::int32_t>(all.size()));
  }
  return list_column(offsets, points_of(all));
}

// A list column with one list of texts per row.
ArrowColumn text_lists(const std::vector<Texts>& rows) {
  // Two levels of offsets: lists count texts, and texts count bytes. The rows {} and {"YELLOW",
  // "WHITE"} give text offsets 0,6,11 and list offsets 0,0,2, the repeated 0 being the empty row.
  std::vector<std::int32_t> list_offsets{0};
  std::vector<std::int32_t> text_offsets{0};
  std::string bytes;
  for (const Texts& row : rows) {
    for (const std::string& text : row) {
      bytes += text;
      text_offsets.push_back(static_cast<std::int32_t>(bytes.size()));
    }
    // The text offsets begin with an extra 0, so one is taken off to get the number of texts so
    // far.
    list_offsets.push_back(static_cast<std::int32_t>(text_offsets.size() - 1));
  }
  return list_column(list_offsets, utf8_column(text_offsets, bytes));
}

// One batch holding the layer's struct column, whose fields are given.
ArrowColumn layer_batch(const std::string& layer, std::int64_t rows,
                        std::vector<support::NamedColumn> fields) {
  // Both structs take the same row count, so the fields passed in must have that length too.
  return struct_column(rows, {{layer, struct_column(rows, std::move(fields))}});
}

// The layer is the part between the last two dots, or the whole stem when there is no other dot,
// and ".parquet" alone gives an empty name. The suffix is matched by case, and a directory
// carrying it is passed over. Two files here name the lane layer, and lane.parquet, which sorts
// after b.lane.parquet, is the one kept.
TEST(ClipGtViewer, FilesNamedIntoLayers) {
  TempDir clip;
  clip.write("b.lane.parquet", "first lane");
  clip.write("lane.parquet", "last lane");
  clip.write("clip_7.lane_line.parquet", "lines");
  clip.write("x.y.calibration_estimate.parquet", "rig");
  // The byte 0xff is not valid UTF-8, so the listing must cope with names that are not text. Only
  // the part after the dot ends up in the result.
  clip.write("\xff.crosswalk.parquet", "crossings");
  clip.write(".parquet", "no stem");
  clip.write("a.PARQUET", "not one");
  clip.write("notes.txt", "not one");
  clip.write("dir.parquet/inside.parquet", "not one");
  const auto layers = read_clip_layers(clip.path());
  ASSERT_TRUE(layers.ok()) << layers.error().message();
  EXPECT_EQ(*layers, (ClipLayerFiles{{"", "no stem"},
                                     {"calibration_estimate", "rig"},
                                     {"crosswalk", "crossings"},
                                     {"lane", "last lane"},
                                     {"lane_line", "lines"}}));

  // A directory without a layer is an error rather than an empty map, and the message names the
  // directory.
  TempDir empty;
  empty.write("clip.json", "[]");
  EXPECT_EQ(read_clip_layers(empty.path()).error().message(),
            "a .parquet layer in " + empty.path() + " is not there");
  // A directory that does not exist gives the system's own error after the path. In the expected
  // text the / joins the path before the + appends the words.
  EXPECT_EQ(read_clip_layers(empty / "none").error().message(),
            empty / "none" + ": No such file or directory (os error 2)");
}

TEST(ClipGtViewer, LayersDrawnInOrderWithTheirCounts) {
  StandInSource source;
  // Five points on the left rail, four on the right: a ring of nine, four midpoints.
  source.batches["lane"] = {layer_batch(
      "lane", 1,
      {{"left_rail", point_lists({{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}})},
       {"right_rail", point_lists({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}})}})};
  // The first colour and the first word of the style decide. Row one has no colour and
  // DASHED_SOLID, so it is other and broken; row two is yellow and, starting with SOLID, unbroken.
  // The second batch has no styles field and stays unbroken, while its lower-case "white" is not
  // recognised and becomes other.
  source.batches["lane_line"] = {
      layer_batch("lane_line", 2,
                  {{"line_rail", point_lists({{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}})},
                   {"colors", text_lists({{}, {"YELLOW", "WHITE"}})},
                   {"styles", text_lists({{"DASHED_SOLID"}, {"SOLID_DASHED"}})}}),
      layer_batch("lane_line", 1,
                  {{"line_rail", point_lists({{{4, 4}, {5, 5}}})},
                   {"colors", text_lists({{"white"}})}})};
  source.batches["sign"] = {
      layer_batch("traffic_sign", 2, {{"center", points_of({{7, 8}, {9, 10}})}})};
  source.batches["ego"] = {
      layer_batch("egomotion_estimate", 2, {{"location", points_of({{0, 1}, {50, 1}})}})};
  source.batches["one pose"] = {
      layer_batch("egomotion_estimate", 1, {{"location", points_of({{0, 1}})}})};
  // A layer that is present but has no rows must add neither a shape nor a count.
  source.batches["empty"] = {layer_batch("road_boundary", 0, {{"location", point_lists({})}})};

  // The source has no entry for "not read", so reading the calibration layer would fail the whole
  // drawing. Success shows that it is left alone.
  const ClipLayerFiles files{{"lane", "lane"},         {"lane_line", "lane_line"},
                             {"traffic_sign", "sign"}, {"egomotion_estimate", "ego"},
                             {"road_boundary", "empty"}, {"calibration_estimate", "not read"}};
  const auto drawing = draw_clip_layers(files, source);
  ASSERT_TRUE(drawing.ok()) << drawing.error().message();
  EXPECT_EQ(drawing->title, "ClipGT");
  // The lane ring follows the left rail forwards and the right rail backwards. The centre pairs
  // points by position, (0,2) with (0,0) giving 0,1, and the fifth left point has no partner. The
  // ego track comes last, after the signs.
  EXPECT_EQ(shape_texts(*drawing),
            (Texts{"polygon kv-surface 0,2 1,2 2,2 3,2 4,2 3,0 2,0 1,0 0,0",
                   "kv-center 0,1 1,1 2,1 3,1",
                   "kv-mark kv-mark-other kv-broken 0,0 1,1",
                   "kv-mark kv-mark-yellow 2,2 3,3",
                   "kv-mark kv-mark-other 4,4 5,5",
                   "kv-traffic-sign 7,8",
                   "kv-traffic-sign 9,10",
                   "kv-track 0,1 50,1"}));
  // Rows are summed over a file's batches, so lane_line counts 2 + 1.
  EXPECT_EQ(drawing->notes,
            (Texts{"1 lane, 3 lane_line, 2 traffic_sign, 2 ego poses", std::string(kLaneNote)}));

  // One pose makes no route and no count.
  const auto alone = draw_clip_layers({{"egomotion_estimate", "one pose"}}, source);
  ASSERT_TRUE(alone.ok());
  EXPECT_TRUE(alone->shapes.empty());
  EXPECT_EQ(alone->notes,
            (Texts{"no layer of this clip holds anything to draw", std::string(kLaneNote)}));
}

TEST(ClipGtViewer, NullRowsAreCountedAndNotDrawn) {
  // Rows null at the layer's struct whose children still hold values, as a producer may leave
  // them: nothing of theirs is drawn.
  using support::fixtures::bitmap;
  using support::fixtures::bytes_of;
  using support::fixtures::HandArray;
  using support::fixtures::kNoBuffer;
  // Format "g" is Arrow's float64. No validity buffer is given, so every child value counts as
  // present and only the struct above can make a row null.
  const auto floats = [](std::string name, std::vector<double> values) {
    const auto length = static_cast<std::int64_t>(values.size());
    return HandArray{"g", std::move(name), length, 0, 0, {kNoBuffer, bytes_of(values)}, {}};
  };
  // Four points shared by two rows through the offsets 0,2,4, each row running from x 0 to x 10.
  const auto rail = [&](std::string name, std::vector<double> y) {
    const HandArray item{"+s", "item", 4, 0, 0, {kNoBuffer},
                         {floats("x", {0, 10, 0, 10}), floats("y", std::move(y))}};
    return HandArray{"+l", std::move(name), 2, 0, 0,
                     {kNoBuffer, bytes_of<std::int32_t>({0, 2, 4})}, {item}};
  };
  StandInSource source;
  // The bitmap clears row 0, which matches the null count of 1. Only the second row is left, with
  // rails at y 8 and y 5 and so a centre line at 6.5.
  source.hand["lanes"] = {"+s", "", 2, 0, 0, {kNoBuffer},
                          {{"+s", "lane", 2, 0, 1, {bitmap({0, 1})},
                            {rail("left_rail", {3, 3, 8, 8}), rail("right_rail", {0, 0, 5, 5})}}}};
  const HandArray centre{"+s", "center", 2, 0, 0, {kNoBuffer},
                         {floats("x", {1, 2}), floats("y", {3, 4})}};
  source.hand["lights"] = {"+s", "", 2, 0, 0, {kNoBuffer},
                           {{"+s", "traffic_light", 2, 0, 1, {bitmap({1, 0})}, {centre}}}};
  // The middle pose is null, so the route goes straight from (0,1) to (9,1) without touching
  // (5,1).
  source.hand["poses"] = {"+s", "", 3, 0, 0, {kNoBuffer},
                          {{"+s", "egomotion_estimate", 3, 0, 1, {bitmap({1, 0, 1})},
                            {{"+s", "location", 3, 0, 0, {kNoBuffer},
                              {floats("x", {0, 5, 9}), floats("y", {1, 1, 1})}}}}}};
  const auto drawing = draw_clip_layers(
      {{"lane", "lanes"}, {"traffic_light", "lights"}, {"egomotion_estimate", "poses"}}, source);
  ASSERT_TRUE(drawing.ok()) << drawing.error().message();
  EXPECT_EQ(shape_texts(*drawing),
            (Texts{"polygon kv-surface 0,8 10,8 10,5 0,5", "kv-center 0,6.5 10,6.5",
                   "kv-traffic-light 1,3", "kv-track 0,1 9,1"}));
  // Lanes and lights are counted by row, nulls included, so both show 2. Poses are counted by the
  // points kept, 2 of 3.
  EXPECT_EQ(drawing->notes,
            (Texts{"2 lane, 2 traffic_light, 2 ego poses", std::string(kLaneNote)}));
}

TEST(ClipGtViewer, TheFirstFailureEndsTheDrawing) {
  StandInSource source;
  // The batch's column is called lanes, so a search for lane finds nothing.
  source.batches["no column"] = {layer_batch("lanes", 1, {})};
  source.batches["flat column"] = {
      struct_column(1, {{"crosswalk", float64_column({1})}})};
  // Here location is one point per row where the crosswalk needs a list of them.
  source.batches["one struct"] = {layer_batch("crosswalk", 1, {{"location", points_of({{0, 0}})}})};
  // This location is a list, but of plain numbers, so the check has to look at the element type as
  // well.
  source.batches["float list"] = {layer_batch(
      "wait_line", 1, {{"location", list_column({0, 1}, float64_column({1}))}})};
  // A lane's left rail whose offsets run past its two points.
  using support::fixtures::bytes_of;
  using support::fixtures::HandArray;
  using support::fixtures::kNoBuffer;
  const HandArray x{"g", "x", 2, 0, 0, {kNoBuffer, bytes_of<double>({0, 1})}, {}};
  const HandArray item{"+s", "item", 2, 0, 0, {kNoBuffer}, {x, x}};
  // The offsets claim three points while the item array holds two, which must end in an error and
  // not in a read past the buffers.
  const HandArray rail{"+l", "left_rail", 1, 0, 0, {kNoBuffer, bytes_of<std::int32_t>({0, 3})},
                       {item}};
  source.hand["past"] = {"+s", "", 1, 0, 0, {kNoBuffer},
                         {{"+s", "lane", 1, 0, 0, {kNoBuffer}, {rail}}}};

  // Each case pairs the layers of a clip with the full message. Failures of reading and failures
  // of shape have different prefixes. "garbage" is a key the source does not know, and in the last
  // case both layers are bad, so the message shows which one was reached first.
  const std::vector<std::pair<ClipLayerFiles, std::string>> cases = {
      {{{"lane", "garbage"}}, "the file could not be read: lane: Parquet magic bytes not found"},
      {{{"lane", "past"}},
       "the file could not be read: lane: lane.left_rail: an offset of 3 runs past the 2 values"},
      {{{"lane", "no column"}}, "the file is not shaped as expected: lane.parquet has no lane column"},
      {{{"crosswalk", "flat column"}},
       "the file is not shaped as expected: the crosswalk column is not a column of structs"},
      {{{"crosswalk", "one struct"}}, "the file is not shaped as expected: location is not a list"},
      {{{"wait_line", "float list"}},
       "the file is not shaped as expected: location is not a list of points"},
      // The ego track is read after every other layer.
      {{{"egomotion_estimate", "garbage"}, {"wait_line", "float list"}},
       "the file is not shaped as expected: location is not a list of points"},
  };
  for (const auto& [files, message] : cases) {
    const auto drawing = draw_clip_layers(files, source);
    // Stops on an unexpected success, because error() below needs a failed result.
    ASSERT_FALSE(drawing.ok()) << message;
    EXPECT_EQ(drawing.error().message(), message);
  }
}

}  // namespace
}  // namespace korvane::viewer
