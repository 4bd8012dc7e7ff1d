// The camera rig's JSON text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipgt/camera_rig.hpp"

namespace korvane::clipgt {
namespace {

// Holds the camera rig's JSON to exact strings, and checks that camera_numbers_finite turns away
// numbers JSON cannot carry. Both tests build on the camera from front() and alter copies of it,
// so its values reappear in the expected texts and a change here has to be made there too. The
// serializer does not refuse a number that is not finite but writes null or "NaN"; the separate
// check is what refuses it.
ClipCamera front() {
  ClipCamera c;
  c.name = "camera:front";
  c.position = {1.5, 0, 1.4};
  c.roll_pitch_yaw = {0, 1e-7, -0.5};
  c.width = 1920;
  c.height = 1080;
  c.cx = 960.0;
  c.cy = 540.5;
  c.polynomial = {0, 0.5, -0.001};
  // 0.0000001 equals the 1e-7 in roll_pitch_yaw: the pair shows that a JSON array writes "1e-7"
  // where a property string writes plain decimals.
  c.linear = {1, 0.0000001, -2};
  return c;
}

TEST(ClipGtCameraRig, Texts) {
  EXPECT_EQ(camera_rig_json({}), "{\"rig\":{\"sensors\":[]}}");

  const std::string front_text =
      "{\"name\":\"camera:front\",\"nominalSensor2Rig_FLU\":{\"roll-pitch-yaw\":[0.0,1e-7,-0.5],"
      "\"t\":[1.5,0.0,1.4]},\"properties\":{\"cx\":\"960\",\"cy\":\"540.5\",\"height\":\"1080\","
      "\"linear-c\":\"1\",\"linear-d\":\"0.0000001\",\"linear-e\":\"-2\",\"polynomial\":\"0 0.5 "
      "-0.001\",\"polynomial-type\":\"angle-to-pixeldistance\",\"width\":\"1920\"},"
      "\"protocol\":\"camera.virtual\"}";
  const std::vector<ClipCamera> one = {front()};
  EXPECT_EQ(camera_rig_json(one), "{\"rig\":{\"sensors\":[" + front_text + "]}}");

  ClipCamera rear = front();
  rear.name = "camera:rear";
  // An infinite array entry becomes a bare null, while the NaN in cx, a property string, becomes
  // the text "NaN".
  rear.position = {-1, 0, std::numeric_limits<double>::infinity()};
  rear.cx = std::numeric_limits<double>::quiet_NaN();
  rear.polynomial = {};
  rear.polynomial_type = PolynomialType::PixeldistanceToAngle;
  const std::string rear_text =
      "{\"name\":\"camera:rear\",\"nominalSensor2Rig_FLU\":{\"roll-pitch-yaw\":[0.0,1e-7,-0.5],"
      "\"t\":[-1.0,0.0,null]},\"properties\":{\"cx\":\"NaN\",\"cy\":\"540.5\",\"height\":\"1080\","
      "\"linear-c\":\"1\",\"linear-d\":\"0.0000001\",\"linear-e\":\"-2\",\"polynomial\":\"\","
      "\"polynomial-type\":\"pixeldistance-to-angle\",\"width\":\"1920\"},"
      "\"protocol\":\"camera.virtual\"}";
  // rear goes first, so the expected text shows that sensors keep the order given instead of being
  // sorted by name.
  const std::vector<ClipCamera> two = {rear, front()};
  EXPECT_EQ(camera_rig_json(two), "{\"rig\":{\"sensors\":[" + rear_text + "," + front_text + "]}}");
}

// What the text above writes null or "NaN" the export refuses, camera by camera in the order
// of the keys.
TEST(ClipGtCameraRig, ANumberThatIsNotFiniteRefusesTheRig) {
  const std::vector<ClipCamera> finite = {front(), front()};
  EXPECT_TRUE(camera_numbers_finite(finite));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    void (*spoil)(ClipCamera&, double, double);
    const char* sentence;
  } cases[] = {
      {[](ClipCamera& c, double n, double i) {
         // cx and t are both spoilt, yet the sentence names t, because nominalSensor2Rig_FLU
         // precedes properties in the text.
         c.cx = n;
         c.position[2] = i;
       },
       "the ClipGT camera rig cannot be written: the t of camera:rear is inf, and every number "
       "of the clip must be finite"},
      {[](ClipCamera& c, double n, double) { c.cy = n; },
       "the ClipGT camera rig cannot be written: the cy of camera:rear is NaN, and every number "
       "of the clip must be finite"},
      {[](ClipCamera& c, double, double i) { c.polynomial.back() = -i; },
       "the ClipGT camera rig cannot be written: the polynomial of camera:rear is -inf, and "
       "every number of the clip must be finite"},
  };
  for (const auto& c : cases) {
    ClipCamera rear = front();
    rear.name = "camera:rear";
    c.spoil(rear, nan, inf);
    // The finite camera comes first, so the check has to go on to the second and name that one.
    const std::vector<ClipCamera> cameras = {front(), rear};
    const auto checked = camera_numbers_finite(cameras);
    ASSERT_FALSE(checked) << c.sentence;
    EXPECT_EQ(checked.error().message(), c.sentence);
  }
}

}  // namespace
}  // namespace korvane::clipgt
