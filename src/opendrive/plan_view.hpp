// A reference line as OpenDRIVE plan-view geometry: lines, arcs, spirals and, for a cubic
// Bezier, a normalised paramPoly3. Heights are left to the elevation profile.
#pragma once

#include <span>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "opendrive/document.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The `geometry` records of `curve`, given its samples (at least one, in station order) and
// the station it begins at; a composite's pieces are sampled afresh with `step`.
support::Result<std::vector<OdrElement>, core::GeometryError> plan_view_geometries(
    const core::Curve& curve, std::span<const core::CurveSample> samples, double start_station,
    double step);

}  // namespace korvane::opendrive
