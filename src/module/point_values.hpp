// Points as Python values: (x, y, z) tuples, and lists of them in order.
#pragma once

#include <vector>

#include "core/geometry/point.hpp"
#include "module/bind/values.hpp"

namespace korvane::module {

inline bind::PyResult point_tuple(const core::Point3& p) { return bind::tuple(p.x, p.y, p.z); }

inline bind::PyResult point_tuples(const std::vector<core::Point3>& points) {
  return bind::list(points, point_tuple);
}

}  // namespace korvane::module
