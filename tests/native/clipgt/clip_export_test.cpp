// The export's entry: the default scenario, the scenario file, the overrides, the clip-id
// check, the files of a clip written through a recording sink, and the warnings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "clipgt/clipgt_export.hpp"
#include "clipgt/clipgt_warnings.hpp"
#include "export/write_export.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/temp_dir.hpp"
#include "support/file_io.hpp"
#include "support/sha256.hpp"
#include "support/try.hpp"

namespace korvane::clipgt {
namespace {

using namespace core;
using namespace core::fixtures;

// Runs the export against real temporary directories, with RecordingSink in place of a Parquet
// writer, so that a layer's file holds just the layer's name. The file tests go through
// write_clip, which makes the directory, has clip_export build the output and passes that to
// write_export; the sink's recorded paths and the text read back here then show what was written.
// The sink keeps its record and its refusal from one clip to the next, so a test that reuses it
// must allow for both. The warning tests write no files: they compare whole lists, so the order of
// the warnings counts as well as their wording.
std::string read(const std::string& path) {
  auto text = support::read_whole_file(path, support::FileKinds::RegularOnly);
  EXPECT_TRUE(text.ok()) << path;
  return text.ok() ? *text : std::string();
}

// Records the places it is asked to write and writes the layer's name at the temporary path
// it is handed; refuses one layer.
class RecordingSink : public ParquetSink {
 public:
  // The final paths, not the temporary ones, in the order the layers arrive. They add up over
  // every clip written through the same sink until a test clears them.
  std::vector<std::string> written;
  // Compared with table.layer; it stays in force for later clips until it is changed.
  std::string refuse;

  support::Result<void, ClipGtError> write_parquet(const std::string& temporary,
                                                   const std::string& path,
                                                   const LayerTable& table) override {
    // The refusal comes before the path is recorded, so `written` holds only the layers ahead of
    // the refused one.
    if (table.layer == refuse) return support::fail(ClipGtError::tables("refused"));
    written.push_back(path);
    // The bytes go to the temporary path, but a failure names the final path. Putting the file in
    // place is left to the export, which is why the tests read the final path afterwards.
    return support::write_whole_file(temporary, table.layer).ok()
               ? support::Result<void, ClipGtError>()
               : support::fail(exports::ExportError::file(path, "not written"));
  }
};

// The clip made and written in `directory` (made first, as the module does), its trace at
// "{directory}/{id}.clipgt.trace.json" when `trace`.
support::Result<exports::WrittenExport, exports::ExportError> write_clip(
    const Map& map, const ClipScenario& scenario, const std::string& directory,
    ParquetSink& sink, bool trace = false) {
  // The directory has to exist before the export runs. A failure here carries the directory and
  // the system's reason, which the Failures test compares word for word.
  if (auto made = support::make_directories(directory); !made) {
    return support::fail(exports::ExportError::file(directory, made.error()));
  }
  // An error from building the output returns from here, so write_export is not reached.
  KORVANE_TRY_ASSIGN(exports::ExportOutput output,
                     clip_export(map, scenario, directory, sink));
  exports::TraceOptions options;
  if (trace) {
    // Without `trace` the options keep their defaults; with it, the path is derived from the same
    // clip id as the layers' files.
    options.path = exports::trace_path_in(directory, scenario.clip_id, "clipgt");
    options.fingerprint = "fingerprint";
  }
  return exports::write_export(map, std::move(output), directory, options);
}

TEST(ClipGtExport, DefaultScenario) {
  const std::pair<std::optional<std::string>, std::string> names[] = {
      {"Town 01/\u00e9", "Town_01__"}, {"run-7_b", "run-7_b"}, {"a.b", "a_b"},
      {"", "clip"},                    {std::nullopt, "clip"}, {"\U0001F600", "_"}};
  for (const auto& [name, id] : names) {
    Map map;
    map.metadata.name = name;
    const ClipScenario scenario = default_clip_scenario(map);
    EXPECT_EQ(scenario.clip_id, id);
    EXPECT_EQ(scenario.frame_rate, 30.0);
    EXPECT_EQ(scenario.speed, 10.0);
    EXPECT_FALSE(scenario.route.has_value());
    EXPECT_TRUE(scenario.cameras.empty());
  }
}

TEST(ClipGtExport, ClipIds) {
  for (const char* id : {"clip", "run-7_b", "A9", "_"}) EXPECT_TRUE(check_clip_id(id).ok()) << id;
  // The check refuses an id instead of repairing it, unlike the default scenario, which rewrites a
  // map's name. The dot is refused too, though "a.b" would be a valid file name.
  for (const char* id : {"", "run.01", "a/b", "a b", "\u00e9", ".."}) {
    auto refused = check_clip_id(id);
    ASSERT_FALSE(refused.ok()) << id;
    EXPECT_EQ(refused.error(), ClipGtError::clip_id(id));
  }
  // Every file's name within what a file's name holds: the longest is
  // "{id}.calibration_estimate.parquet", 29 bytes past the id.
  EXPECT_EQ(longest_clip_id(), kLongestFileName - 29);
  // The limit is inclusive: 255 - 29 = 226 bytes pass, and one more would make the calibration
  // file's name 256 bytes long. The id is all letters, so only its length can be refused.
  EXPECT_TRUE(check_clip_id(std::string(longest_clip_id(), 'a')).ok());
  const auto too_long = check_clip_id(std::string(longest_clip_id() + 1, 'a'));
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error().message(),
            "a clip id of 227 bytes is too long: a ClipGT clip names its files "
            "{clip_id}.{layer}.parquet, and a file's name holds at most 255 bytes, so the id "
            "at most 226");
}

TEST(ClipGtExport, ScenarioFileAndOverrides) {
  korvane::fixtures::TempDir dir;
  const std::string path = dir / "s.yaml";
  ASSERT_TRUE(support::write_whole_file(path, "clip_id: from-file\nspeed: 4\nframe_rate: 5\n").ok());
  ClipScenario base;
  base.clip_id = "base";
  // This local hides the read() helper for the rest of the test. The file's clip_id must win over
  // the one in `base`.
  auto read = read_clip_scenario(path, base);
  ASSERT_TRUE(read.ok()) << read.error().message();
  ClipScenario scenario = *read;
  EXPECT_EQ(scenario.clip_id, "from-file");
  // An absent override leaves the scenario's value alone. Here the speed goes from the file's 4 to
  // 5, while the frame rate of 5 is still the file's own; the bare name "a" becomes lane/a.
  apply_clip_overrides(scenario, {std::nullopt, std::nullopt, 5.0, std::vector<std::string>{"a"}});
  EXPECT_EQ(scenario.clip_id, "from-file");
  EXPECT_EQ(scenario.frame_rate, 5.0);
  EXPECT_EQ(scenario.speed, 5.0);
  EXPECT_EQ(scenario.route, EgoRoute(std::vector<LaneId>{LaneId("lane/a")}));
  // An empty lane list counts as given: it replaces the route with an empty one instead of leaving
  // lane/a in place.
  apply_clip_overrides(scenario, {"x", 1.0, std::nullopt, std::vector<std::string>{}});
  EXPECT_EQ(scenario.clip_id, "x");
  EXPECT_EQ(scenario.route, EgoRoute(std::vector<LaneId>{}));

  EXPECT_EQ(read_clip_scenario(dir / "none.yaml", base).error(),
            ClipGtError(exports::ExportError::file(
                dir / "none.yaml", "No such file or directory (os error 2)")));
  // A pipe is refused at once rather than waited on.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
  // reader that did not check the file's kind would hang the test instead of failing it.
  EXPECT_EQ(read_clip_scenario(dir / "pipe", base).error(),
            ClipGtError(exports::ExportError::file(dir / "pipe", "not a regular file")));
  // The file parses as YAML but its route is unusable, so the message has to carry both the path
  // and the reason.
  ASSERT_TRUE(support::write_whole_file(path, "route: {}\n").ok());
  EXPECT_EQ(read_clip_scenario(path, base).error().message(),
            "the scenario is unusable: " + path + ": route has neither `start` nor `lanes`");
}

// Cameras that differ only in name, which is what their frame lists are named after:
// "camera:front" gives "camera_front", the colon replaced.
ClipCamera camera(const std::string& name) {
  ClipCamera c;
  c.name = name;
  c.width = 2;
  c.height = 2;
  c.polynomial = {0, 1};
  return c;
}

TEST(ClipGtExport, WritesTheClip) {
  korvane::fixtures::TempDir dir;
  Map map;
  // The road is 1 m long to keep the track, and so the expected frame lists, down to a few
  // entries.
  add_two_way_road(map, "a", {0, 0, 0}, {1, 0, 0});
  ClipScenario scenario;
  scenario.clip_id = "run-7_b";
  scenario.cameras = {camera("camera:front"), camera("camera:rear")};
  RecordingSink sink;
  // Neither "deep" nor "er" exists yet, so the parents have to be made as well.
  const std::string clip = dir / "deep/er";
  auto written = write_clip(map, scenario, clip, sink, true);
  ASSERT_TRUE(written.ok()) << written.error().message();
  // The order matters: it is compared with the order in which the sink was called.
  const std::vector<std::string> layers = {
      "calibration_estimate", "egomotion_estimate", "lane",          "lane_line",
      "road_boundary",        "crosswalk",          "wait_line",     "traffic_light",
      "traffic_sign",         "intersection_area"};
  std::vector<std::string> expected;
  for (const std::string& layer : layers) expected.push_back(clip + "/run-7_b." + layer + ".parquet");
  EXPECT_EQ(sink.written, expected);
  EXPECT_EQ(read(expected[2]), "lane");
  // The trace lists the layers' files with their digests, not the frame lists.
  const std::string trace = read(clip + "/run-7_b.clipgt.trace.json");
  EXPECT_NE(trace.find("\"clipgt\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("run-7_b.lane.parquet"), std::string::npos);
  // The sink wrote the word "lane" as that layer's file, so the digest of the word is the digest
  // of the file.
  EXPECT_NE(trace.find(support::sha256_text(support::sha256("lane"))), std::string::npos);
  EXPECT_EQ(trace.find("camera_front"), std::string::npos);
  // 1 m at 10 m/s and 30 Hz: a third of a metre a frame.
  const std::string frames =
      "[{\"timestamp\":0},{\"timestamp\":33333},{\"timestamp\":66667},{\"timestamp\":100000}]";
  // Steps 0 to 3 cover the metre, hence four frames. Each time is rounded from k / 30 s, not added
  // up from rounded steps: frame 2 is 66666.7 and becomes 66667, not 2 * 33333 = 66666.
  EXPECT_EQ(read(clip + "/run-7_b.camera_front.json"), frames);
  EXPECT_EQ(read(clip + "/run-7_b.camera_rear.json"), frames);

  // Written again into the same directory, every file is replaced.
  scenario.frame_rate = 10;
  // At 10 Hz a step is a whole metre, leaving two frames. The trailing slash must not show up
  // doubled in the paths the sink records.
  ASSERT_TRUE(write_clip(map, scenario, clip + "/", sink).ok());
  EXPECT_EQ(read(clip + "/run-7_b.camera_front.json"),
            "[{\"timestamp\":0},{\"timestamp\":100000}]");
  // The record still holds the first clip's ten paths, so only the last one is looked at.
  EXPECT_EQ(sink.written.back(), clip + "/run-7_b.intersection_area.parquet");
}

TEST(ClipGtExport, Failures) {
  korvane::fixtures::TempDir dir;
  Map map;
  add_two_way_road(map, "a", {0, 0, 0}, {1, 0, 0});
  ClipScenario scenario;
  scenario.clip_id = "c";
  RecordingSink sink;

  ASSERT_TRUE(support::write_whole_file(dir / "file", "").ok());
  // Here a regular file stands where a parent directory is needed; in the next case it stands at
  // the clip's directory itself. Both give the same reason.
  EXPECT_EQ(write_clip(map, scenario, dir / "file/clip", sink).error().message(),
            dir / "file/clip" + ": Not a directory (os error 20)");
  EXPECT_EQ(write_clip(map, scenario, dir / "file", sink).error().message(),
            dir / "file" + ": Not a directory (os error 20)");

  // A refused layer ends the clip before any file of it is in place: the layers written
  // before it are gone with their temporary files, nothing after it is written.
  sink.refuse = "lane";
  scenario.cameras = {camera("camera:front")};
  EXPECT_EQ(write_clip(map, scenario, dir / "clip", sink).error(),
            exports::ExportError(ClipGtError::tables("refused")));
  // calibration_estimate and egomotion_estimate come before lane. They were written to temporary
  // paths, and the empty directory shows that neither those nor the camera's frame list remain.
  EXPECT_EQ(sink.written.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "clip"));

  // The tables fail before any file: the directory is made, nothing is in it.
  sink.written.clear();
  scenario.route = EgoRoute{std::vector<LaneId>{}};
  EXPECT_EQ(write_clip(map, scenario, dir / "empty", sink).error(),
            exports::ExportError(ClipGtError::no_ego_route("the route is empty")));
  EXPECT_TRUE(sink.written.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir / "empty"));

  // A camera whose name would leave the directory is refused before anything is written.
  scenario.route.reset();
  scenario.cameras = {camera("camera:ok"), camera("camera:../x")};
  // Only the colon is replaced, so the slash in "../x" survives into the path, and the name is
  // refused instead of cleaned up. The valid camera ahead of it does not save the call.
  EXPECT_EQ(camera_frame_files(map, dir.path(), "c", scenario).error().message(),
            dir / "c.camera_../x.json" +
                ": a camera's frame list is named after the camera, and this name would leave "
                "the clip's directory");
  // The sink still refuses "lane", so getting this message and not "refused" shows that the name
  // is checked before that layer is written.
  EXPECT_EQ(write_clip(map, scenario, dir / "cameras", sink).error().message(),
            dir / "cameras/c.camera_../x.json" +
                ": a camera's frame list is named after the camera, and this name would leave "
                "the clip's directory");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "cameras"));

  // No cameras: no ego track either, so an unusable route makes no file and no error.
  scenario.cameras.clear();
  // The same empty route that failed the clip above; with no camera to list frames for, it is not
  // looked at.
  scenario.route = EgoRoute{std::vector<LaneId>{}};
  auto none = camera_frame_files(map, dir.path(), "none", scenario);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST(ClipGtWarnings, Table) {
  const std::string tin = "ClipGT's layers have no terrain and no land cover, so the map's 3 TIN "
                          "surfaces and 0 land covers are not written";
  const std::string connections = "ClipGT holds no lane topology, so the map's 4 lane "
                                  "connections are not written; only the rails are";
  const std::string junctions = "the 5 junctions become intersection areas \u2014 an outline "
                                "each, with no movements through them";
  const std::string connectors =
      "every road is a junction connector, so there is nowhere for the ego vehicle to start";
  const std::string no_cameras =
      "the scenario configures no sensors, so the clip carries a rig with no cameras: it will "
      "load, but there is nothing to render from";
  const std::string nowhere =
      "the scenario's route names lane/nowhere, which is not a lane of this map";

  // A map with no roads at all does not count as one whose every road is a connector.
  EXPECT_TRUE(collect_clipgt_warnings(Map{}, nullptr).empty());

  Map tins;
  for (const char* name : {"a", "b", "c"}) {
    TinSurface surface;
    surface.id = TinSurfaceId::named(name);
    tins.tin_surfaces.insert(surface.id, surface);
  }
  EXPECT_EQ(collect_clipgt_warnings(tins, nullptr), std::vector<std::string>{tin});

  Map network;
  for (int i = 0; i < 4; ++i) {
    // No road a or b is added to the map: the connections are counted as they stand, whether or
    // not their lanes exist.
    add_connection(network, connection(LaneId("lane/a/" + std::to_string(i)), End::End,
                                       LaneId("lane/b/0"), End::Start));
  }
  for (int i = 0; i < 5; ++i) {
    Junction junction;
    junction.id = JunctionId::named("j" + std::to_string(i));
    network.junctions.insert(junction.id, junction);
  }
  // A road outside any junction gives the ego vehicle somewhere to start, so the first comparison
  // has no connector warning.
  add_two_way_road(network, "r", {0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(collect_clipgt_warnings(network, nullptr),
            (std::vector<std::string>{connections, junctions}));
  // This is the map's only road, so putting it in a junction makes every road a connector.
  road_of(network, RoadId("road/r")).junction = JunctionId("junction/j0");
  EXPECT_EQ(collect_clipgt_warnings(network, nullptr),
            (std::vector<std::string>{connections, junctions, connectors}));

  ClipScenario scenario;
  scenario.cameras = {camera("camera:front")};
  EXPECT_TRUE(collect_clipgt_warnings(Map{}, &scenario).empty());
  scenario.cameras.clear();
  scenario.route = EgoStart{LaneId("lane/nowhere")};
  EXPECT_EQ(collect_clipgt_warnings(Map{}, &scenario),
            (std::vector<std::string>{no_cameras, nowhere}));
  // lane/r/0 exists and draws no warning; the missing lane is listed twice and is named twice, as
  // repeats are not merged.
  scenario.route = std::vector<LaneId>{LaneId("lane/nowhere"), LaneId("lane/r/0"),
                                       LaneId("lane/nowhere")};
  // The map's own warnings come first, then the scenario's: cameras before route.
  EXPECT_EQ(collect_clipgt_warnings(network, &scenario),
            (std::vector<std::string>{connections, junctions, connectors, no_cameras, nowhere,
                                      nowhere}));
}

// The route's steps in height, and a track the map's geometry cannot frame, are said before
// the export: the clip is then refused naming the lane, its road and the station.
TEST(ClipGtWarnings, TheEgoRoutesStepsAndATrackThatCannotBeMade) {
  Map stepped;
  link_end_to_start(stepped, add_two_way_road(stepped, "a", {0, 0, 0}, {100, 0, 0}),
                    add_two_way_road(stepped, "b", {100, 0, 0.4}, {200, 0, 0.4}));
  ClipScenario route;
  route.cameras = {camera("camera:front")};
  route.route = std::vector<LaneId>{LaneId("lane/a/1"), LaneId("lane/b/1")};
  const std::string step =
      "the ego route steps up by 0.400 m where lane/a/1 on road/a at station 100 meets lane/b/1 "
      "on road/b at station 0: the egomotion track climbs it straight, its frames facing along "
      "the road";
  EXPECT_EQ(collect_clipgt_warnings(stepped, &route),
            (std::vector<std::string>{"ClipGT holds no lane topology, so the map's 2 lane "
                                      "connections are not written; only the rails are",
                                      step}));
  // A step in height is only a warning; the tables are still built.
  EXPECT_TRUE(build_clip_tables(stepped, route).ok());

  // Without a scenario, the default route: lane/b/0 and on, down the step.
  EXPECT_EQ(collect_clipgt_warnings(stepped, nullptr).back(),
            "the ego route steps down by 0.400 m where lane/b/0 on road/b at station 0 meets "
            "lane/a/0 on road/a at station 100: the egomotion track descends it straight, its "
            "frames facing along the road");

  Map upright;
  const RoadId b = add_two_way_road(upright, "b", {100, 0, 0}, {101, 0, 0});
  // Both points share x and y and differ by 5 m in height, so the lane has no direction in plan
  // from which to frame the ego vehicle.
  lane_of(upright, b, 1).centerline = Curve{Polyline3{{{100, -1.75, 0}, {100, -1.75, 5}}}};
  route.route = std::vector<LaneId>{LaneId("lane/b/1")};
  // The tables are built first to obtain the refusal's text. The warning must repeat it word for
  // word, after the separate one about the 5 m step.
  const auto refused = build_clip_tables(upright, route);
  ASSERT_FALSE(refused.ok());
  const std::string reason = refused.error().message();
  EXPECT_TRUE(reason.starts_with("lane/b/1 on road/b ")) << reason;
  EXPECT_EQ(collect_clipgt_warnings(upright, &route),
            (std::vector<std::string>{
                "the ego route steps up by 5.000 m at lane/b/1 on road/b at station 0: the "
                "egomotion track climbs it straight, its frames facing along the road",
                "the ego track cannot be made, so export_clipgt will refuse the map: " + reason}));
}

}  // namespace
}  // namespace korvane::clipgt
