// Comparing a text of the CARLA package with its checked-in copy under tests/data/carla/,
// which the Python tests hand to real readers. With KORVANE_WRITE_GOLDENS=1 in the environment
// the text is written there instead. A test source that includes this is listed in
// CMakeLists.txt among those told KORVANE_TEST_DATA_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/temp_dir.hpp"

namespace korvane::carla::testing {

inline std::string read_test_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void expect_carla_golden(const std::string& name, const std::string& written) {
  const std::string path = std::string(KORVANE_TEST_DATA_DIR) + "/carla/" + name;
  const char* rewrite = std::getenv("KORVANE_WRITE_GOLDENS");
  if (rewrite && std::string(rewrite) == "1") {
    std::ofstream(path, std::ios::binary) << written;
    return;
  }
  if (written != read_test_file(path)) {
    const std::string actual = fixtures::kept_copy(name, written);
    ADD_FAILURE() << "differs from " << path << "; the text written is in " << actual;
  }
}

}  // namespace korvane::carla::testing
