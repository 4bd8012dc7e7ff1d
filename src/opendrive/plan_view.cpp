#include "opendrive/plan_view.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

#include "core/geometry/overload.hpp"
#include "opendrive/polyline_plan.hpp"
#include "support/fault.hpp"

namespace korvane::opendrive {

namespace {

using core::Point3;

// Polylines whose ends lie this close follow one another: as near as a reader takes pieces of
// a plan view to meet, and walked pieces of one file, whose numbers place each piece's start a
// few nanometres from where the one before ends, lie nearer.
constexpr double kPolylinesMeet = 0.001;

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

// The records of one curve appended to `out`; returns the heading they end on.
class PlanWriter {
 public:
  PlanWriter(double step, double reach, std::vector<PlanRecord>& out)
      : step_(step), reach_(reach), out_(out) {}

  double lanes_moved() const { return moved_; }

  support::Result<Point3, core::GeometryError> curve(const core::Curve& curve,
                                                    std::span<const core::CurveSample> samples,
                                                    double s, const PolylineJoints& joints) {
    KORVANE_ASSERT(!samples.empty(), "a curve samples both ends");
    const core::CurveSample& first = samples.front();
    return std::visit(
        core::Overload{
            [&](const core::Line3& line) -> support::Result<Point3, core::GeometryError> {
              out_.push_back(
                  geometry(s, line.start, heading_of(first.tangent), core::Curve::length(curve)));
              return samples.back().tangent;
            },
            [&](const core::Arc3& arc) -> support::Result<Point3, core::GeometryError> {
              PlanRecord& g =
                  out_.emplace_back(geometry(s, arc.start, arc.heading, arc.horizontal_length));
              g.shape = PlanArc{arc.curvature};
              return samples.back().tangent;
            },
            [&](const core::Clothoid3& clothoid) -> support::Result<Point3, core::GeometryError> {
              PlanRecord& g = out_.emplace_back(
                  geometry(s, clothoid.start, clothoid.heading, clothoid.horizontal_length));
              g.shape = PlanSpiral{clothoid.curvature_start, clothoid.curvature_end};
              return samples.back().tangent;
            },
            [&](const core::Bezier3& bezier) -> support::Result<Point3, core::GeometryError> {
              out_.push_back(param_poly3(bezier, s, first.tangent));
              return samples.back().tangent;
            },
            [&](const core::Polyline3&) { return polyline(samples, s, joints); },
            [&](const core::CompositeCurve& c) { return composite(c, samples, s); },
        },
        curve.shape);
  }

 private:
  // One `line` per chord, or one cubic per chord along the headings at its vertices.
  support::Result<Point3, core::GeometryError> polyline(std::span<const core::CurveSample> samples,
                                                       double s, const PolylineJoints& joints) {
    const PolylineWriting writing = polyline_writing(samples, joints, reach_);
    moved_ = std::fmax(moved_, writing.lanes_moved);
    if (writing.tangents.empty()) {
      for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const Point3& a = samples[i].point;
        const Point3& b = samples[i + 1].point;
        out_.push_back(geometry(s + samples[i].station, a, std::atan2(b.y - a.y, b.x - a.x),
                                samples[i + 1].station - samples[i].station));
      }
      if (samples.size() < 2) return samples.back().tangent;
      return samples.back().point - samples[samples.size() - 2].point;
    }
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
      const auto control = chord_cubic(samples[i].point, samples[i + 1].point,
                                       writing.tangents[i], writing.tangents[i + 1]);
      auto bezier = core::Bezier3::make(control[0], control[1], control[2], control[3], step_);
      if (!bezier) return support::fail(std::move(bezier).error());
      // Stated as long as the chord, the map's stations at its ends, so that each record ends
      // where the next starts (s + length). The cubic runs about its chord times the square of
      // its turn over 24 further: a reader walking it by its length stops that short of the
      // next vertex, one taking p = ds / length walks it whole.
      PlanRecord& g =
          out_.emplace_back(param_poly3(*bezier, s + samples[i].station, writing.tangents[i]));
      g.length = samples[i + 1].station - samples[i].station;
    }
    return writing.tangents.back();
  }

  // Each piece sampled afresh at its own station; a polyline piece meets the pieces beside
  // it on their headings where they are near its own. Polylines that follow one another
  // end to end (kPolylinesMeet) are written as one, from the first one's end on, so that they
  // meet on the heading the line has there (that of the circle through the joint and the
  // points either side) and turn at the joint only as the map's line does.
  support::Result<Point3, core::GeometryError> composite(
      const core::CompositeCurve& c, std::span<const core::CurveSample> samples, double s) {
    std::optional<Point3> written_end;
    const auto& pieces = c.pieces;
    for (std::size_t k = 0; k < pieces.size();) {
      const core::Curve& piece = pieces[k];
      auto piece_samples = core::Curve::sample(piece, step_);
      if (!piece_samples) return support::fail(piece_samples.error());
      double length = core::Curve::length(piece);
      std::size_t next = k + 1;
      if (piece.kind() == core::Curve::Kind::Polyline) {
        std::vector<core::CurveSample>& run = *piece_samples;
        for (; next < pieces.size() && pieces[next].kind() == core::Curve::Kind::Polyline;
             ++next) {
          auto more = core::Curve::sample(pieces[next], step_);
          if (!more) return support::fail(more.error());
          if (more->empty() || run.empty() ||
              !(core::plan_distance(more->front().point, run.back().point) <= kPolylinesMeet)) {
            break;
          }
          for (std::size_t i = 1; i < more->size(); ++i) {
            core::CurveSample sample = (*more)[i];
            sample.station += length;
            run.push_back(sample);
          }
          length += core::Curve::length(pieces[next]);
        }
      }
      PolylineJoints joints;
      if (piece.kind() == core::Curve::Kind::Polyline) {
        joints.before = written_end;
        if (next < pieces.size() && pieces[next].kind() != core::Curve::Kind::Polyline) {
          if (auto after = core::Curve::start_tangent(pieces[next])) joints.after = *after;
        }
      }
      auto end = next == k + 1 ? curve(piece, *piece_samples, s, joints)
                               : polyline(*piece_samples, s, joints);
      if (!end) return end;
      written_end = *end;
      s += length;
      k = next;
    }
    return written_end.value_or(samples.back().tangent);
  }

  double step_;
  double reach_;
  std::vector<PlanRecord>& out_;
  double moved_ = 0;
};

}  // namespace

support::Result<PlanView, core::GeometryError> plan_view_geometries(
    const core::Curve& curve, std::span<const core::CurveSample> samples, double start_station,
    double step, double reach) {
  KORVANE_ASSERT(!samples.empty(), "a curve samples both ends");
  PlanView view;
  PlanWriter writer(step, reach, view.records);
  auto done = writer.curve(curve, samples, start_station, {});
  if (!done) return support::fail(done.error());
  view.lanes_moved = writer.lanes_moved();
  return view;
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
