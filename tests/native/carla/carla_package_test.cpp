// The CARLA package of the small town with a building added, once per buildings placement,
// each into a fresh folder of the test's own (fixtures::TempDir, so that test runs at once
// never share one): the files on disk, the trace's file list, the labels and counts,
// a second export over the first, and the failures and stops, which write nothing. The in_map
// package is also left as carla_package/ in the folder named by KORVANE_NATIVE_OUTPUTS
// (fixtures/native_outputs.hpp), where tests/python/test_carla_package.py reads its files with
// trimesh, assimp, json and the OpenDRIVE schema.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "carla/carla_maps.hpp"
#include "carla/package/carla_package.hpp"
#include "carla/package/map_meshes.hpp"
#include "fixtures/native_outputs.hpp"
#include "fixtures/temp_dir.hpp"
#include "support/cancellation.hpp"
#include "support/threads.hpp"

namespace korvane::carla {
namespace {

namespace fs = std::filesystem;

// Exports the small town with an office block through export_carla_package and compares the files
// on disk with what the returned package says about them. The tests share one map, built on first
// use, and each exports into folders of its own. Folder listings and file contents are taken as
// snapshots, so that a second export, a refused one and a stopped one can be compared with the
// state before. Expected counts are worked out anew from build_map_meshes with the same options,
// not written down as numbers.
std::string read_test_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The small town with one office block north-east of the crossroads.
const core::Map& town_with_building() {
  static const core::Map map = [] {
    // A copy, so the office never gets into the town that other tests share through small_town().
    core::Map m = test::small_town();
    core::BuildingPart part;
    part.id = core::BuildingPartId::named("building/office/0");
    // Four corners counter-clockwise, the first not repeated at the end: a block 12 m by 10 m at
    // ground level.
    part.solid.footprint.ring = {{20, 15, 0}, {32, 15, 0}, {32, 25, 0}, {20, 25, 0}};
    part.solid.wall_height = 9;
    part.levels = 3;
    core::Building building;
    building.id = core::BuildingId::named("building/office");
    building.kind = "office";
    // The part names its building and the building lists its part. Both links are set before
    // either object goes into the map.
    part.building = building.id;
    building.parts.push_back(part.id);
    m.building_parts.insert(part.id, part);
    m.buildings.insert(building.id, building);
    return m;
  }();
  return map;
}

// Every file under the folder, relative, sorted.
std::vector<std::string> files_under(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders are skipped, so an empty one left by a failed export does not show in the list.
    if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), folder).generic_string());
  }
  // The iterator's order is unspecified; without the sort, comparing two lists would depend on the
  // file system.
  std::sort(out.begin(), out.end());
  return out;
}

std::map<std::string, std::uint64_t> label_words(const CarlaPackage& package) {
  std::map<std::string, std::uint64_t> out;
  // Keyed by word, so the order of the package's own label list does not matter to the comparison.
  for (const auto& [label, count] : package.labels) {
    out[std::string(kCarlaLabelWords.word(label))] = count;
  }
  return out;
}

struct Placement {
  const char* word;
  BuildingsPlacement buildings;
};

TEST(CarlaPackage, EachBuildingsPlacement) {
  const fixtures::TempDir dir;
  const core::Map& map = town_with_building();
  for (const Placement& p : {Placement{"in_map", BuildingsPlacement::InMap},
                             Placement{"props", BuildingsPlacement::Props},
                             Placement{"omitted", BuildingsPlacement::Omitted}}) {
    SCOPED_TRACE(p.word);
    // One subfolder for each placement, so the buildings file of "props" cannot turn up in the
    // listing for "omitted".
    const std::string folder = dir / std::string(p.word);
    CarlaExportOptions options = carla_options_default("Town");
    options.buildings = p.buildings;
    const auto package = export_carla_package(map, folder, options);
    ASSERT_TRUE(package.ok()) << package.error().message();
    const bool props = p.buildings == BuildingsPlacement::Props;

    std::vector<std::string> expected{
        "Town/Textures/CREDITS.md", "Town/Textures/polyhaven.manifest", "Town/Town.fbx",
        "Town/Town.obj",            "Town/Town.xodr",                    "Town/Town_TrafficLights.fbx",
        "Town/furniture.manifest",  "Town/map_logic.carla",              "TownPackage.json",
        "TownPackage.py"};
    if (props) expected.push_back("Town/Town_Buildings.fbx");
    // The buildings file was added at the end, and files_under returns a sorted list.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_under(folder), expected);

    const std::string at = folder + "/";
    // This list is compared in order, unlike the sorted one above. The main FBX, the OBJ and the
    // lights' FBX are on disk but not in it.
    std::vector<std::string> traced{at + "TownPackage.json", at + "Town/Town.xodr"};
    if (props) traced.push_back(at + "Town/Town_Buildings.fbx");
    for (const char* file : {"Town/furniture.manifest", "Town/map_logic.carla", "TownPackage.py",
                             "Town/Textures/polyhaven.manifest", "Town/Textures/CREDITS.md"}) {
      traced.push_back(at + file);
    }
    EXPECT_EQ(package->traced, traced);
    EXPECT_EQ(package->props.has_value(), props);
    EXPECT_EQ(package->furniture, at + "Town/furniture.manifest");
    EXPECT_EQ(package->map_logic, at + "Town/map_logic.carla");
    EXPECT_EQ(package->descriptor, at + "TownPackage.json");
    EXPECT_EQ(package->script, at + "TownPackage.py");
    // One light for each of the four approaches to the crossroads; the town has no signs.
    EXPECT_EQ(package->lights, 4u);
    EXPECT_EQ(package->signs, 0u);

    // Counts and labels of the map's own meshes, then the lights.
    const MapMeshes built = build_map_meshes(map, options);
    std::uint64_t triangles = 0;
    // The lights are not among the built meshes, so their count is put in by hand before the loop
    // adds the rest.
    std::map<std::string, std::uint64_t> labels{{"TrafficLight", 4}};
    for (const core::Mesh& mesh : built.meshes) {
      triangles += mesh.triangles.size();
      // The label comes from the mesh's name and not from its kind, so a building kept in the
      // map's FBX is counted as Terrain here.
      ++labels[std::string(kCarlaLabelWords.word(carla_class_label(carla_class_of(mesh.name))))];
    }
    EXPECT_EQ(package->meshes, built.meshes.size());
    EXPECT_EQ(package->triangles, triangles);
    EXPECT_EQ(label_words(*package), labels);
    const bool building_in_fbx =
        std::any_of(built.meshes.begin(), built.meshes.end(),
                    [](const core::Mesh& m) { return m.kind == core::MeshKind::Building; });
    EXPECT_EQ(building_in_fbx, p.buildings == BuildingsPlacement::InMap);

    // The OBJ holds the buildings unless they are omitted; the script is executable and knows
    // there is furniture; the OpenDRIVE file carries the local geo-reference.
    const std::string obj = read_test_file(package->obj);
    EXPECT_EQ(obj.find("o Town_Building_Part_0\n") != std::string::npos,
              p.buildings != BuildingsPlacement::Omitted);
    EXPECT_NE(obj.find("usemtl crosswalk"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(::stat(package->script.c_str(), &status), 0);
    // 0111 is the execute bit for owner, group and others. Comparing with the whole mask asks for
    // all three, where a test for non-zero would pass with one.
    EXPECT_EQ(status.st_mode & 0111, 0111u);
    const std::string script = read_test_file(package->script);
    // The line breaks on both sides make this match a whole line, not the end of a longer name or
    // the start of a longer value.
    EXPECT_NE(script.find("\nFURNITURE = True\n"), std::string::npos);
    EXPECT_NE(script.find("\nWATER = False\n"), std::string::npos);
    EXPECT_NE(read_test_file(package->xodr)
                  .find("+proj=tmerc +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 +datum=WGS84"),
              std::string::npos);
    const std::string descriptor = read_test_file(package->descriptor);
    // The quotes are part of the search, so only a JSON string that is exactly this name counts,
    // not a path that contains it.
    EXPECT_EQ(descriptor.find("\"Town_Buildings\"") != std::string::npos, props);
    EXPECT_NE(descriptor.find("\"./Town/Town_TrafficLights.fbx\""), std::string::npos);
  }
}

TEST(CarlaPackage, SecondExportOverwritesAndFetchedTexturesDropOut) {
  const fixtures::TempDir dir;
  const core::Map& map = town_with_building();
  const std::string folder = dir / "twice";
  const CarlaExportOptions options = carla_options_default("Town");
  const auto first = export_carla_package(map, folder, options);
  ASSERT_TRUE(first.ok()) << first.error().message();
  // The test takes front() and back() of this list below, which an empty list does not have.
  ASSERT_FALSE(first->textures_to_fetch.empty());
  const std::vector<std::string> files = files_under(folder);
  std::map<std::string, std::string> bytes;
  for (const std::string& file : files) {
    bytes[file] = read_test_file(folder + "/" + file);
    // Every file is spoiled once its bytes are kept, so one that the second export did not write
    // again would fail the comparison below.
    std::ofstream(folder + "/" + file, std::ios::binary | std::ios::trunc) << "stale";
  }
  // A texture fetched meanwhile, and a folder under a texture's name (not a file).
  const TextureFetch fetched = first->textures_to_fetch.front();
  // Texture paths are relative to the map folder, hence the "/Town/" in front.
  std::ofstream(folder + "/Town/" + fetched.path, std::ios::binary) << "image";
  fs::create_directory(folder + "/Town/" + first->textures_to_fetch.back().path);

  const auto second = export_carla_package(map, folder, options);
  ASSERT_TRUE(second.ok()) << second.error().message();
  for (const std::string& file : files) {
    EXPECT_EQ(read_test_file(folder + "/" + file), bytes[file]) << file;
  }
  std::vector<TextureFetch> left = first->textures_to_fetch;
  // Only the fetched file leaves the list. The last texture, whose name is now taken by a folder,
  // still has to be fetched, and the others keep their order.
  left.erase(left.begin());
  ASSERT_EQ(second->textures_to_fetch.size(), left.size());
  for (std::size_t k = 0; k < left.size(); ++k) {
    EXPECT_EQ(second->textures_to_fetch[k].path, left[k].path);
  }
}

TEST(CarlaPackage, SmallTownLeftForThePythonReaders) {
  const fixtures::NativeOutputs outputs;
  const std::string folder = outputs.path() + "/carla_package";
  // This folder outlives the test run, so files of an earlier run are cleared first. Nothing
  // happens if it is not there.
  fs::remove_all(folder);
  const auto package = export_carla_package(town_with_building(), folder,
                                            carla_options_default("Town"));
  ASSERT_TRUE(package.ok()) << package.error().message();
  // What the Python test checks the files against: the counts, and each mesh's name and
  // triangles in the map's FBX order.
  std::ofstream listing(folder + "/expected.txt");
  // The first line holds three totals; after it comes one line for each mesh with its name, its
  // kind as a number and its triangle count. The kind is the enumerator's value, so reordering
  // MeshKind changes this file.
  listing << package->meshes << ' ' << package->triangles << ' ' << package->lights << '\n';
  for (const core::Mesh& mesh : build_map_meshes(town_with_building(),
                                                 carla_options_default("Town")).meshes) {
    listing << mesh.name << ' ' << static_cast<int>(mesh.kind) << ' ' << mesh.triangles.size()
            << '\n';
  }
}

TEST(CarlaPackage, Failures) {
  const fixtures::TempDir dir;
  const core::Map& map = town_with_building();
  {
    SCOPED_TRACE("no name: nothing is written");
    const std::string folder = dir / "unnamed";
    CarlaExportOptions options = carla_options_default("Town");
    options.name.clear();
    const auto package = export_carla_package(map, folder, options);
    ASSERT_FALSE(package.ok());
    EXPECT_EQ(package.error(), CarlaError::name("the map has no name"));
    EXPECT_FALSE(fs::exists(folder));
  }
  // Each pair has one bad half: a map name with three double quotes in it, which end a Python
  // triple-quoted string, then a package name with a space. Both rounds can use the same folder
  // because neither may create it.
  for (const auto& [name, package_name] :
       std::vector<std::pair<std::string, std::string>>{{"x\"\"\"y", "TownPackage"},
                                                        {"Town", "Town Package"}}) {
    SCOPED_TRACE("a name the script would take as code: nothing is written");
    const std::string folder = dir / "unsafe";
    CarlaExportOptions options = carla_options_default("Town");
    options.name = name;
    options.package = package_name;
    const auto package = export_carla_package(map, folder, options);
    ASSERT_FALSE(package.ok());
    EXPECT_EQ(package.error().kind, CarlaError::Kind::Name);
    EXPECT_FALSE(fs::exists(folder));
  }
  {
    SCOPED_TRACE("a file where the map folder goes: the folder and the system's text");
    const std::string folder = dir / "blocked";
    fs::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the file is on disk before the
    // export starts.
    std::ofstream(folder + "/Town") << "in the way";
    const auto package = export_carla_package(map, folder, carla_options_default("Town"));
    ASSERT_FALSE(package.ok());
    EXPECT_EQ(package.error().message(), folder + "/Town/Textures: Not a directory (os error 20)");
    EXPECT_EQ(files_under(folder), std::vector<std::string>{"Town"});
  }
  {
    SCOPED_TRACE("a folder where the OBJ goes: no file is written, none left half made");
    const std::string folder = dir / "obj_blocked";
    fs::create_directories(folder + "/Town/Town.obj");
    const auto package = export_carla_package(map, folder, carla_options_default("Town"));
    ASSERT_FALSE(package.ok());
    EXPECT_EQ(package.error().message(),
              folder + "/Town/Town.obj: Is a directory (os error 21)");
    // The blocking folder is not a regular file and so is not listed. An empty list therefore also
    // means that no temporary file stayed behind.
    EXPECT_EQ(files_under(folder), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("stopped in the mesh build, or as the files are written: the package as it was");
    const std::string folder = dir / "stopped";
    // On one thread the export asks as often on every run: on several, the caller's thread also
    // asks each time it has waited a while for the writers, a count that varies with the load.
    const support::ThreadCap one_thread(1);
    // How often a whole export asks; the last time is just before the files are renamed.
    std::uint32_t asks = 0;
    // The count is raised before it is compared, so the answer is false from the first ask on:
    // this run counts and is never stopped.
    support::Cancellation counting([&] { return ++asks == 0; }, 1);
    ASSERT_TRUE(export_carla_package(map, folder, carla_options_default("Town"),
                                     {.path = folder + "/Town.carla.trace.json"}, &counting)
                    .ok());
    // Taken after the full export, so it holds the finished package together with its trace file.
    std::map<std::string, std::string> before;
    for (const std::string& file : files_under(folder)) {
      before[file] = read_test_file(folder + "/" + file);
    }
    // Each value is the number of asks that get a no before the first yes: 0 stops at the first
    // ask, asks - 1 at the very last. The numbers are unsigned, so asks - 10 relies on an export
    // asking at least ten times.
    for (const std::uint32_t answers : {0u, asks / 2, asks - 10, asks - 1}) {
      SCOPED_TRACE(answers);
      std::uint32_t asked = 0;
      // With answers at 0 the first ask gives 1 > 0 and stops. With asks - 1, all asks but the
      // last get false. Once true, it stays true for later asks.
      support::Cancellation cancel([&] { return ++asked > answers; }, 1);
      const auto package = export_carla_package(map, folder, carla_options_default("Town"),
                                                {.path = folder + "/Town.carla.trace.json"},
                                                &cancel);
      ASSERT_FALSE(package.ok());
      // A stop comes back as a failed result like other errors, and is known here by the text of
      // support::Stopped.
      EXPECT_EQ(package.error().message(), support::Stopped{}.message());
      std::map<std::string, std::string> after;
      for (const std::string& file : files_under(folder)) {
        after[file] = read_test_file(folder + "/" + file);
      }
      // Names and bytes are both compared, so a leftover temporary file would fail here just as a
      // changed one would.
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
}  // namespace korvane::carla
