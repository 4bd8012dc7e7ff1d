// The CARLA export's error texts and the package's file writing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "carla/carla_error.hpp"
#include "carla/package_files.hpp"
#include "opendrive/export_error.hpp"

namespace korvane::carla {
namespace {

TEST(CarlaError, EveryText) {
  const struct {
    CarlaError error;
    std::string text;
  } cases[] = {
      {CarlaError::name("the map has no name"),
       "the map cannot be named for CARLA: the map has no name. Every mesh in the FBX is named "
       "after the map, and CARLA reads those names to decide what each mesh is"},
      {CarlaError::opendrive("inner"),
       "the OpenDRIVE beside the meshes could not be written: inner. A CARLA map is an .fbx and "
       "an .xodr of the same name; the mesh alone is scenery"},
      {CarlaError::descriptor("bad"), "the package descriptor is malformed: bad"},
      {CarlaError::message_text("a/b: Permission denied (os error 13)"),
       "a/b: Permission denied (os error 13)"},
      {CarlaError::projection("out of zone"),
       "a point of the point-cloud map could not be put in the Lanelet2 map's frame: out of "
       "zone"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.text);
  const core::GeometryError geometry = core::GeometryError::zero_length_vector();
  EXPECT_EQ(CarlaError(geometry).message(), geometry.message());
  EXPECT_EQ(CarlaError(geometry).kind, CarlaError::Kind::Geometry);
}

TEST(CarlaError, TheOpenDriveTextWrapsTheInnerText) {
  const auto inner = opendrive::OpenDriveExportError::other("the header could not be written");
  EXPECT_EQ(CarlaError::opendrive(inner.message()).message(),
            "the OpenDRIVE beside the meshes could not be written: " + inner.message() +
                ". A CARLA map is an .fbx and an .xodr of the same name; the mesh alone is "
                "scenery");
}

TEST(PackageFiles, AFailedWriteIsThePathAndTheSystemText) {
  const std::string path = ::testing::TempDir() + "no_such_folder/furniture.manifest";
  auto written = write_package_file(path, "{}\n");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, CarlaError::Kind::Message);
  EXPECT_EQ(written.error().message(), path + ": No such file or directory (os error 2)");
}

TEST(PackageFiles, WrittenWholeThenMadeExecutable) {
  const std::string path = ::testing::TempDir() + "carla_package_file.sh";
  ASSERT_TRUE(write_package_file(path, std::vector<std::string>{"#!/bin/sh\n", "true\n"}));
  ASSERT_TRUE(write_package_file(path, "short\n"));  // truncated, not appended
  ASSERT_TRUE(::chmod(path.c_str(), 0640) == 0);
  ASSERT_TRUE(make_executable(path));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0751u);
  EXPECT_EQ(status.st_size, 6);
  auto missing = make_executable(::testing::TempDir() + "no_such_script.sh");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "No such file or directory (os error 2)");
}

TEST(PackageFiles, RelativePath) {
  EXPECT_EQ(package_relative_path("Town", "Town.fbx"), "./Town/Town.fbx");
  EXPECT_EQ(package_relative_path("Town", "Town_TrafficSigns.fbx"),
            "./Town/Town_TrafficSigns.fbx");
}

}  // namespace
}  // namespace korvane::carla
