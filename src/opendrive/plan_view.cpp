#include "opendrive/plan_view.hpp"

#include <cmath>
#include <variant>

#include "core/geometry/overload.hpp"
#include "support/fault.hpp"

namespace korvane::opendrive {

namespace {

using core::Point3;

PlanRecord geometry(double s, const Point3& start, double hdg, double length) {
  return PlanRecord{.s = s, .x = start.x, .y = start.y, .hdg = hdg, .length = length,
                      .shape = PlanLine{}};
}

double heading_of(const Point3& tangent) { return std::atan2(tangent.y, tangent.x); }

PlanRecord param_poly3(const core::Bezier3& bezier, double s, const Point3& first_tangent) {
  const double length = core::Bezier3::length(bezier);
  const double hdg = heading_of(first_tangent);
  const double co = std::cos(hdg);
  const double si = std::sin(hdg);
  const Point3& p0 = bezier.control()[0];
  double u[4] = {0, 0, 0, 0};
  double v[4] = {0, 0, 0, 0};
  for (int k = 1; k < 4; ++k) {
    const Point3 d = bezier.control()[k] - p0;
    u[k] = d.x * co + d.y * si;
    v[k] = d.y * co - d.x * si;
  }
  PlanRecord g = geometry(s, p0, hdg, length);
  g.shape = PlanParamPoly3{.b_u = 3 * u[1],
                           .b_v = 3 * v[1],
                           .c_u = 3 * u[2] - 6 * u[1],
                           .c_v = 3 * v[2] - 6 * v[1],
                           .d_u = u[3] - 3 * u[2] + 3 * u[1],
                           .d_v = v[3] - 3 * v[2] + 3 * v[1]};
  return g;
}

}  // namespace

support::Result<std::vector<PlanRecord>, core::GeometryError> plan_view_geometries(
    const core::Curve& curve, std::span<const core::CurveSample> samples, double start_station,
    double step) {
  KORVANE_ASSERT(!samples.empty(), "a curve samples both ends");
  const core::CurveSample& first = samples.front();
  std::vector<PlanRecord> out;
  auto composite = [&](const core::CompositeCurve& c)
      -> support::Result<void, core::GeometryError> {
    double s = start_station;
    for (const core::Curve& piece : c.pieces) {
      auto piece_samples = core::Curve::sample(piece, step);
      if (!piece_samples) return support::fail(piece_samples.error());
      auto records = plan_view_geometries(piece, *piece_samples, s, step);
      if (!records) return support::fail(records.error());
      for (PlanRecord& record : *records) out.push_back(record);
      s += core::Curve::length(piece);
    }
    return {};
  };
  auto done = std::visit(
      core::Overload{
          [&](const core::Line3& line) -> support::Result<void, core::GeometryError> {
            out.push_back(geometry(start_station, line.start, heading_of(first.tangent),
                                   core::Curve::length(curve)));
            return {};
          },
          [&](const core::Arc3& arc) -> support::Result<void, core::GeometryError> {
            PlanRecord& g = out.emplace_back(
                geometry(start_station, arc.start, arc.heading, arc.horizontal_length));
            g.shape = PlanArc{arc.curvature};
            return {};
          },
          [&](const core::Clothoid3& clothoid) -> support::Result<void, core::GeometryError> {
            PlanRecord& g = out.emplace_back(geometry(start_station, clothoid.start,
                                                        clothoid.heading,
                                                        clothoid.horizontal_length));
            g.shape = PlanSpiral{clothoid.curvature_start, clothoid.curvature_end};
            return {};
          },
          [&](const core::Bezier3& bezier) -> support::Result<void, core::GeometryError> {
            out.push_back(param_poly3(bezier, start_station, first.tangent));
            return {};
          },
          [&](const core::Polyline3&) -> support::Result<void, core::GeometryError> {
            for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
              const Point3& a = samples[i].point;
              const Point3& b = samples[i + 1].point;
              out.push_back(geometry(start_station + samples[i].station, a,
                                     std::atan2(b.y - a.y, b.x - a.x),
                                     samples[i + 1].station - samples[i].station));
            }
            return {};
          },
          composite,
      },
      curve.shape);
  if (!done) return support::fail(done.error());
  return out;
}

void write_plan_geometry(OdrOut& out, const PlanRecord& g) {
  out.open("geometry");
  out.real("hdg", g.hdg).real("length", g.length).station("s", g.s);
  out.real("x", g.x).real("y", g.y);
  std::visit(core::Overload{
                 [&](const PlanLine&) { out.open("line"); },
                 [&](const PlanArc& arc) { out.open("arc"); out.real("curvature", arc.curvature); },
                 [&](const PlanSpiral& spiral) {
                   out.open("spiral");
                   out.real("curvEnd", spiral.curv_end).real("curvStart", spiral.curv_start);
                 },
                 [&](const PlanParamPoly3& poly) {
                   out.open("paramPoly3");
                   out.real("aU", 0).real("aV", 0);
                   out.real("bU", poly.b_u).real("bV", poly.b_v);
                   out.real("cU", poly.c_u).real("cV", poly.c_v);
                   out.real("dU", poly.d_u).real("dV", poly.d_v);
                   out.text("pRange", "normalized");
                 },
             },
             g.shape);
  out.close();
  out.close();
}

}  // namespace korvane::opendrive
