// Small Lanelet2 records built in code for the lanelet2 tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "lanelet2/lanelet.hpp"
#include "lanelet2/lanelet_point.hpp"
#include "lanelet2/line_string.hpp"

namespace korvane::lanelet2::fixtures {

struct XYZ {
  double x = 0;
  double y = 0;
  double z = 0;
};

inline LaneletPoint point(double x, double y, double z = 0, PrimitiveId id = 0) {
  return LaneletPoint::create(id, {}, x, y, z);
}

inline std::vector<LaneletPoint> points(std::initializer_list<XYZ> xyz) {
  std::vector<LaneletPoint> out;
  for (const XYZ& p : xyz) out.push_back(point(p.x, p.y, p.z));
  return out;
}

inline LineString line(std::initializer_list<XYZ> xyz, PrimitiveId id = 0) {
  return LineString::create(id, points(xyz), {});
}

// A lanelet 10 m long along +x between y = 1 and y = -1, every record with id 0.
inline Lanelet straight_lanelet() {
  return Lanelet::create(0, line({{0, 1}, {10, 1}}), line({{0, -1}, {10, -1}}), {});
}

}  // namespace korvane::lanelet2::fixtures
