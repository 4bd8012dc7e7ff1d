// The placement script: a golden script for fixed values (tests/data/carla/placement_script.py,
// which tests/python/test_carla_script.py compiles and runs against a fake checkout), the
// string literals any root or engine path gets, and the sun angles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "carla/carla_golden.hpp"
#include "carla/placement_script.hpp"

namespace korvane::carla {
namespace {

TEST(PlacementScript, Golden) {
  // The root is a Windows path with a quote, a tab, a control character, an accent and a
  // byte that is not UTF-8, so that the Python test reads every kind of escape back.
  const PlacementValues values{.name = "Town",
                               .package = "TownPackage",
                               .carla_root = std::string("C:\\CARLA\\UE5 \"dev\"\t\x01\xc3\xa9\xff"),
                               .engine = std::nullopt,
                               .sun_altitude = 12.5,
                               .sun_azimuth = -50.0,
                               .own_textures = false,
                               .furniture = true,
                               .water = false};
  const std::string script = placement_script(values);
  testing::expect_carla_golden("placement_script.py", script);
  for (const char* line :
       {"PACKAGE = \"TownPackage\"\n", "MAP = \"Town\"\n",
        "CARLA_ROOT = \"C:\\\\CARLA\\\\UE5 \\\"dev\\\"\\t\\x01\xc3\xa9\\udcff\"\n",
        "ENGINE = None\n", "SUN_ALTITUDE = 12.5\n", "SUN_AZIMUTH = -50\n",
        "OWN_TEXTURES = False\n", "FURNITURE = True\n", "WATER = False\n",
        "Written by korvane beside the package for Town. Imports it into a CARLA UE5\n",
        "    python TownPackage.py [--carla ROOT] [--engine DIR] [--launch]\n"}) {
    EXPECT_NE(script.find(line), std::string::npos) << line;
  }
}

TEST(PlacementScript, Literals) {
  struct Case {
    std::string text;
    std::string literal;
  };
  for (const Case& c : {
           Case{"/opt/carla", "\"/opt/carla\""},
           Case{"C:\\carla", "\"C:\\\\carla\""},
           Case{"a\"b\tc\rd\ne", "\"a\\\"b\\tc\\rd\\ne\""},
           Case{std::string("nul\0x", 5), "\"nul\\x00x\""},
           Case{"\x1b\x7f", "\"\\x1b\\x7f\""},
           Case{"\xc2\x85", "\"\\x85\""},                        // U+0085, a C1 control
           Case{"\xe2\x80\xa8", "\"\\u2028\""},                  // line separator
           Case{"\xee\x80\x80", "\"\\ue000\""},                  // private use
           Case{"\xf3\xb0\x80\x80", "\"\\U000f0000\""},          // private use, plane 15
           Case{"caf\xc3\xa9 \xe6\x97\xa5", "\"caf\xc3\xa9 \xe6\x97\xa5\""},  // printing: kept
           Case{"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},             // U+FFFD itself is kept
           Case{"a\xff\xc3", "\"a\\udcff\\udcc3\""},             // bytes that are not UTF-8
       }) {
    EXPECT_EQ(python_string_literal(c.text), c.literal) << c.literal;
  }
}

TEST(PlacementScript, SunAngles) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(python_real(45.0), "45");
  EXPECT_EQ(python_real(-50.0), "-50");
  EXPECT_EQ(python_real(12.5), "12.5");
  EXPECT_EQ(python_real(1e-7), "0.0000001");
  EXPECT_EQ(python_real(std::nan("")), "float(\"nan\")");
  EXPECT_EQ(python_real(inf), "float(\"inf\")");
  EXPECT_EQ(python_real(-inf), "float(\"-inf\")");
  PlacementValues values;
  values.name = "T";
  values.package = "TPackage";
  values.sun_altitude = inf;
  EXPECT_NE(placement_script(values).find("\nSUN_ALTITUDE = float(\"inf\")\n"),
            std::string::npos);
}

}  // namespace
}  // namespace korvane::carla
