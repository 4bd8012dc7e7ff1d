// The file sets of the two hand-built networks of file_networks.hpp, byte for byte against
// tests/data/sumo/{cut,signal}/, which the Python tests give to SUMO's schemas and netconvert.
// With KORVANE_WRITE_GOLDENS=1 in the environment the files are written there instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "export/export_output.hpp"
#include "sumo/file_networks.hpp"
#include "sumo/export/sumo_files.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void expect_golden(const std::string& folder, const std::string& name, const FileText& pieces) {
  const std::string written = joined_text(pieces);
  const std::string path = std::string(KORVANE_TEST_DATA_DIR) + "/sumo/" + folder + "/" + name;
  const char* write = std::getenv("KORVANE_WRITE_GOLDENS");
  if (write && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary) << written;
    return;
  }
  if (written != read_file(path)) {
    const std::string actual = ::testing::TempDir() + name;
    std::ofstream(actual, std::ios::binary) << written;
    ADD_FAILURE() << "differs from " << path << "; the text written is in " << actual;
  }
}

void expect_file_set(const SumoNetwork& network, const std::string& prefix) {
  const SumoFiles files = write_sumo_files(network, prefix);
  expect_golden(prefix, prefix + ".nod.xml", files.nodes);
  expect_golden(prefix, prefix + ".edg.xml", files.edges);
  expect_golden(prefix, prefix + ".con.xml", files.connections);
  if (files.tl_logics) expect_golden(prefix, prefix + ".tll.xml", *files.tl_logics);
  expect_golden(prefix, prefix + ".netccfg", files.netccfg);
  expect_golden(prefix, prefix + ".safe.src.xml", files.safe_src);
  expect_golden(prefix, prefix + ".safe.dst.xml", files.safe_dst);
  expect_golden(prefix, prefix + ".safe.via.xml", files.safe_via);
}

TEST(SumoFilesGolden, CutEdge) {
  const core::Map map = file_network_map();
  const SumoNetwork network = cut_network(map);
  EXPECT_FALSE(write_sumo_files(network, "cut").tl_logics);
  expect_file_set(network, "cut");
}

TEST(SumoFilesGolden, SignalisedNode) {
  const core::Map map = file_network_map();
  expect_file_set(signal_network(map), "signal");
}

std::vector<std::string> names(const SumoFiles& files) {
  std::vector<std::string> out;
  for (const SumoFile& file : sumo_file_list(files)) out.push_back(file.name);
  return out;
}

TEST(SumoFileList, NamesOrderAndLaneIds) {
  const core::Map map = file_network_map();
  const SumoFiles cut = write_sumo_files(cut_network(map), "town");
  EXPECT_EQ(names(cut), (std::vector<std::string>{"town.nod.xml", "town.edg.xml", "town.con.xml",
                                                  "town.netccfg", "town.safe.src.xml",
                                                  "town.safe.dst.xml", "town.safe.via.xml"}));
  EXPECT_EQ(sumo_file_list(cut)[3].text, &cut.netccfg);
  const SumoFiles signal = write_sumo_files(signal_network(map), "town");
  EXPECT_EQ(names(signal)[3], "town.tll.xml");
  EXPECT_EQ(names(signal).size(), 8u);
  // By map lane id, whatever order the edges hold them in.
  std::vector<std::pair<std::string, std::string>> ids;
  for (const auto& [lane, id] : signal.lane_ids) ids.emplace_back(lane.str(), id);
  EXPECT_EQ(ids.front(), (std::pair<std::string, std::string>{"lane/e.bwd/0", "e.bwd_0"}));
  EXPECT_EQ(ids.back(), (std::pair<std::string, std::string>{"lane/w.fwd/1", "w.fwd_1"}));
  EXPECT_EQ(ids.size(), 8u);
  EXPECT_EQ(cut.lane_ids.at(core::LaneId("lane/road.fwd/1")), "road.fwd_1");
}

// The export's output, its large files written as they are made, holds the same files in the
// same order with the same bytes and links as the texts made whole.
TEST(SumoFileList, ExportOutputMatchesTheTexts) {
  const core::Map map = file_network_map();
  for (SumoNetwork network : {cut_network(map), signal_network(map)}) {
    const SumoFiles files = write_sumo_files(network, "town");
    exports::ExportOutput output =
        sumo_export_output(std::make_shared<const SumoNetwork>(std::move(network)), "town");
    const std::vector<SumoFile> list = sumo_file_list(files);
    ASSERT_EQ(output.files.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(output.files[i].path, list[i].name);
      auto text = exports::content_text(output.files[i], output);
      ASSERT_TRUE(text);
      EXPECT_EQ(*text, joined_text(*list[i].text)) << list[i].name;
    }
    EXPECT_EQ(output.trace.format, "sumo");
    EXPECT_EQ(output.trace.links, files.trace.links);
    EXPECT_FALSE(output.trace.links.empty());
  }
}

}  // namespace
}  // namespace korvane::sumo
