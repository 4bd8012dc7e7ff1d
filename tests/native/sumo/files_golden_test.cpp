// The file sets of the two hand-built networks of file_networks.hpp, as the module writes them
// (the export's output through write_export), byte for byte against tests/data/sumo/{cut,signal}/,
// which the Python tests give to SUMO's schemas and netconvert. With KORVANE_WRITE_GOLDENS=1 in
// the environment the files are written there instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "export/export_output.hpp"
#include "export/write_export.hpp"
#include "fixtures/exports.hpp"
#include "fixtures/temp_dir.hpp"
#include "sumo/export/sumo_files.hpp"
#include "sumo/file_networks.hpp"
#include "sumo/network_queries.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using fixtures::TempDir;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The export's output of the network under `prefix`, written into `dir` with its trace as the
// module writes it: the names of the files written, in order.
std::vector<std::string> write_network(const TempDir& dir, const core::Map& map,
                                       SumoNetwork network, const std::string& prefix) {
  exports::ExportOutput output =
      sumo_export_output(std::make_shared<const SumoNetwork>(std::move(network)), prefix);
  EXPECT_EQ(output.trace.format, "sumo");
  EXPECT_FALSE(output.trace.links.empty());
  const exports::WrittenExport written =
      fixtures::export_files(dir, map, std::move(output), prefix + ".sumo.trace.json");
  std::vector<std::string> names;
  for (const std::string& path : written.files) {
    names.push_back(std::filesystem::path(path).filename().string());
  }
  return names;
}

void expect_file_set(const core::Map& map, SumoNetwork network, const std::string& prefix) {
  TempDir dir;
  const std::vector<std::string> names = write_network(dir, map, std::move(network), prefix);
  const std::string folder = std::string(KORVANE_TEST_DATA_DIR) + "/sumo/" + prefix;
  const char* write = std::getenv("KORVANE_WRITE_GOLDENS");
  const bool rewrite = write && std::string(write) == "1";
  std::vector<std::string> goldens;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    goldens.push_back(entry.path().filename().string());
  }
  std::sort(goldens.begin(), goldens.end());
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  if (!rewrite) {
    EXPECT_EQ(sorted, goldens);
  }
  for (const std::string& name : names) {
    const std::string written = dir.read(name);
    const std::string path = folder + "/" + name;
    if (rewrite) {
      std::ofstream(path, std::ios::binary) << written;
    } else if (written != read_file(path)) {
      const std::string actual = fixtures::kept_copy(name, written);
      ADD_FAILURE() << "differs from " << path << "; the text written is in " << actual;
    }
  }
}

TEST(SumoFilesGolden, CutEdge) {
  const core::Map map = file_network_map();
  expect_file_set(map, cut_network(map), "cut");
}

TEST(SumoFilesGolden, SignalisedNode) {
  const core::Map map = file_network_map();
  expect_file_set(map, signal_network(map), "signal");
}

TEST(SumoFileList, NamesOrderAndLaneIds) {
  const core::Map map = file_network_map();
  TempDir cut_dir;
  EXPECT_EQ(write_network(cut_dir, map, cut_network(map), "town"),
            (std::vector<std::string>{"town.nod.xml", "town.edg.xml", "town.con.xml",
                                      "town.netccfg", "town.safe.src.xml", "town.safe.dst.xml",
                                      "town.safe.via.xml"}));
  TempDir signal_dir;
  const std::vector<std::string> signal = write_network(signal_dir, map, signal_network(map), "town");
  EXPECT_EQ(signal.size(), 8u);
  EXPECT_EQ(signal[3], "town.tll.xml");
  // By map lane id, whatever order the edges hold them in.
  std::map<std::string, std::string> ids;
  for (auto& [lane, id] : sumo_lane_id_pairs(signal_network(map))) ids.emplace(lane.str(), id);
  EXPECT_EQ(*ids.begin(), (std::pair<const std::string, std::string>{"lane/e.bwd/0", "e.bwd_0"}));
  EXPECT_EQ(*ids.rbegin(),
            (std::pair<const std::string, std::string>{"lane/w.fwd/1", "w.fwd_1"}));
  EXPECT_EQ(ids.size(), 8u);
  std::map<core::LaneId, std::string> cut_ids;
  for (auto& [lane, id] : sumo_lane_id_pairs(cut_network(map))) cut_ids.emplace(lane, id);
  EXPECT_EQ(cut_ids.at(core::LaneId("lane/road.fwd/1")), "road.fwd_1");
}

}  // namespace
}  // namespace korvane::sumo
