// A read road's samples: its reference line sampled at the step and at every extra station,
// each sample a point of the file's curve with its tangent there. The map's own sampling
// puts an extra station that falls between two samples of a cubic piece on the chord between
// them; here it is put on the cubic itself, so that the lanes laid out on the samples have
// every vertex where the file's lanes are. Where two pieces do not meet, both ends are
// samples of the joint's station, so the lanes jump there as the file's do.
#pragma once

#include <span>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<std::vector<core::CurveSample>, core::GeometryError> road_samples(
    const core::Curve& reference_line, std::span<const double> extras, double step);

}  // namespace korvane::opendrive
