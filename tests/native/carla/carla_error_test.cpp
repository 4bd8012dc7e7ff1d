// The CARLA export's error texts and the descriptor's relative paths.
#include <gtest/gtest.h>

#include <string>

#include "carla/carla_error.hpp"
#include "carla/package_files.hpp"
#include "opendrive/export_error.hpp"

namespace korvane::carla {
namespace {

// Compares the CARLA export's error messages whole, so a change of wording has to be made here as
// well. It also checks which kind such an error takes when it becomes an exports::ExportError, and
// the form of the paths put in the package descriptor.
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
      {CarlaError::projection("out of zone"),
       "a point of the point-cloud map could not be put in the Lanelet2 map's frame: out of "
       "zone"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.text);
  // A geometry error passes through CarlaError with its own text, nothing put before or after it,
  // and is still of kind Geometry once converted.
  const core::GeometryError geometry = core::GeometryError::zero_length_vector();
  EXPECT_EQ(CarlaError(geometry).message(), geometry.message());
  EXPECT_EQ(exports::ExportError(CarlaError(geometry)).kind,
            exports::ExportError::Kind::Geometry);
  // A point outside the Lanelet2 frame is a georeference that fails, with CARLA's words.
  EXPECT_EQ(exports::ExportError(CarlaError::projection("out of zone")).kind,
            exports::ExportError::Kind::Georeference);
}

TEST(CarlaError, TheOpenDriveTextWrapsTheInnerText) {
  // The expected text is put together from inner.message(), so this test checks the wrapping alone
  // and holds whatever the inner wording is.
  const auto inner = opendrive::OpenDriveExportError::other("the header could not be written");
  EXPECT_EQ(CarlaError::opendrive(inner.message()).message(),
            "the OpenDRIVE beside the meshes could not be written: " + inner.message() +
                ". A CARLA map is an .fbx and an .xodr of the same name; the mesh alone is "
                "scenery");
}

TEST(PackageFiles, RelativePath) {
  // The path starts at the folder that holds the map folder, so the map's name is in it twice:
  // once as folder, once as file.
  EXPECT_EQ(package_relative_path("Town", "Town.fbx"), "./Town/Town.fbx");
  EXPECT_EQ(package_relative_path("Town", "Town_TrafficSigns.fbx"),
            "./Town/Town_TrafficSigns.fbx");
}

}  // namespace
}  // namespace korvane::carla
