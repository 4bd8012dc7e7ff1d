// A reference line as OpenDRIVE plan-view geometry: lines, arcs, spirals and, for a cubic
// Bezier, a normalised paramPoly3. Heights are left to the elevation profile.
#pragma once

#include <span>
#include <variant>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "opendrive/record_out.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

struct PlanLine {};
struct PlanArc {
  double curvature = 0;
};
struct PlanSpiral {
  double curv_start = 0;
  double curv_end = 0;
};
// u and v as cubics of p in [0, 1], both starting at 0.
struct PlanParamPoly3 {
  double b_u = 0, b_v = 0, c_u = 0, c_v = 0, d_u = 0, d_v = 0;
};

// One `geometry` record as written.
struct PlanRecord {
  double s = 0;
  double x = 0;
  double y = 0;
  double hdg = 0;
  double length = 0;
  std::variant<PlanLine, PlanArc, PlanSpiral, PlanParamPoly3> shape;
};

// The `geometry` records of `curve`, given its samples (at least one, in station order) and
// the station it begins at; a composite's pieces are sampled afresh with `step`.
support::Result<std::vector<PlanRecord>, core::GeometryError> plan_view_geometries(
    const core::Curve& curve, std::span<const core::CurveSample> samples, double start_station,
    double step);

// The record as a `geometry` element with its shape inside.
void write_plan_geometry(OdrOut& out, const PlanRecord& geometry);

}  // namespace korvane::opendrive
