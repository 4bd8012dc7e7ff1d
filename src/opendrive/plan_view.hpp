// A reference line as OpenDRIVE plan-view geometry: lines, arcs, spirals and, for a cubic
// Bezier, a normalised paramPoly3; a polyline as lines or as normalised paramPoly3s (see
// polyline_plan.hpp). Heights are left to the elevation profile.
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

// A curve's `geometry` records, and how far lanes beside them lie from the map's.
struct PlanView {
  std::vector<PlanRecord> records;
  // At most, for lanes as far out as the `reach` asked with (polylines only; see
  // polyline_plan.hpp): 0 where every piece is written as the map has it.
  double lanes_moved = 0;
};

// The `geometry` records of `curve`, given its samples (at least one, in station order) and
// the station it begins at; a composite's pieces are sampled afresh with `step`. A polyline
// is written as polyline_writing decides for lanes `reach` metres out.
support::Result<PlanView, core::GeometryError> plan_view_geometries(
    const core::Curve& curve, std::span<const core::CurveSample> samples, double start_station,
    double step, double reach = 0);

// The record as a `geometry` element with its shape inside.
void write_plan_geometry(OdrOut& out, const PlanRecord& geometry);

}  // namespace korvane::opendrive
