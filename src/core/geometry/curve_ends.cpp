/*
 * Answers questions about a whole curve or its two ends: horizontal length, end points and end
 * tangents. Each query dispatches on the shape held, reading stored points where there are some
 * and evaluating arcs and clothoids at station 0 or at their full length. Composites recurse into
 * their first or last piece, or sum over all pieces for the length. Points are returned directly,
 * whereas tangents may fail and come back as a Result.
 */
#include <cmath>

#include "core/geometry/clothoid_walk.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/overload.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::Result;

namespace {

// Sampling step used to find a Bezier's end tangents.
constexpr double kBezierTangentStep = 2.0;

// A line has one direction throughout, so both end tangents use this. The vector includes z, so
// the tangent carries the grade; ends too close to give a direction yield an error.
Result<Point3, GeometryError> line_direction(const Line3& line) {
  if (const auto d = unit(line.end - line.start)) return *d;
  return support::fail(GeometryError::zero_length_vector());
}

const Curve& first_piece(const CompositeCurve& c) {
  // Calling front() on an empty vector is undefined behaviour, so the assertion has to come first.
  // CompositeCurve is a plain struct and can be built empty without going through
  // Curve::composite.
  KORVANE_ASSERT(!c.pieces.empty(), "a composite curve handed to its ends has pieces");
  return c.pieces.front();
}

const Curve& last_piece(const CompositeCurve& c) {
  KORVANE_ASSERT(!c.pieces.empty(), "a composite curve handed to its ends has pieces");
  return c.pieces.back();
}

const std::vector<Point3>& polyline_points(const Polyline3& p) {
  // Returns a reference into the polyline, so the result is valid only as long as the polyline is.
  KORVANE_ASSERT(!p.points.empty(), "a polyline handed to its ends has points");
  return p.points;
}

// The tangent of the first or last sample of a Bezier sampled at the tangent step.
Result<Point3, GeometryError> bezier_end_tangent(const Curve& curve, bool at_end) {
  // The entire Bezier is sampled even though one tangent is kept, so any sampling error becomes
  // the error of the tangent. Callers needing both ends pay for the sampling twice.
  auto samples = Curve::sample(curve, kBezierTangentStep);
  if (!samples) return support::fail(std::move(samples).error());
  KORVANE_ASSERT(!samples->empty(), "a curve always samples at least its two ends");
  return at_end ? samples->back().tangent : samples->front().tangent;
}

}  // namespace

double Curve::length(const Curve& curve) {
  return std::visit(
      Overload{
          [](const Line3& l) { return plan_distance(l.start, l.end); },
          [](const Arc3& a) { return a.horizontal_length; },
          [](const Clothoid3& c) { return c.horizontal_length; },
          [](const Bezier3& b) { return Bezier3::length(b); },
          [](const Polyline3& p) {
            double total = 0;
            // Counting from 1 keeps an empty polyline or a lone point at length 0 without an
            // assertion. Height is ignored: from (0, 0, 0) to (3, 4, 10) adds 5.
            for (std::size_t i = 1; i < p.points.size(); ++i) {
              total += plan_distance(p.points[i - 1], p.points[i]);
            }
            return total;
          },
          [](const CompositeCurve& c) {
            double total = 0;
            // Small gaps allowed between pieces add nothing, so the total is the sum of the
            // pieces' own lengths. A composite without pieces measures 0.
            for (const Curve& piece : c.pieces) total += length(piece);
            return total;
          },
      },
      curve.shape);
}

// A piece may itself be a composite, in which case the call descends until it reaches a simple
// shape.
Point3 Curve::start(const Curve& curve) {
  return std::visit(Overload{
                        [](const Line3& l) { return l.start; },
                        [](const Arc3& a) { return a.start; },
                        [](const Clothoid3& c) { return c.start; },
                        [](const Bezier3& b) { return b.control()[0]; },
                        [](const Polyline3& p) { return polyline_points(p).front(); },
                        [](const CompositeCurve& c) { return start(first_piece(c)); },
                    },
                    curve.shape);
}

Point3 Curve::end(const Curve& curve) {
  return std::visit(Overload{
                        [](const Line3& l) { return l.end; },
                        [](const Arc3& a) { return Arc3::eval(a, a.horizontal_length).point; },
                        [](const Clothoid3& c) {
                          // Integrates from the start on each call, so a caller that needs this
                          // point repeatedly should keep it. The temporary walk refers to c, which
                          // outlives the expression.
                          return ClothoidWalk(c).advance_to(c.horizontal_length);
                        },
                        [](const Bezier3& b) { return b.control()[3]; },
                        [](const Polyline3& p) { return polyline_points(p).back(); },
                        [](const CompositeCurve& c) { return end(last_piece(c)); },
                    },
                    curve.shape);
}

Result<Point3, GeometryError> Curve::start_tangent(const Curve& curve) {
  using R = Result<Point3, GeometryError>;
  // The handlers spell out R because some produce a plain point and others a Result, and
  // std::visit accepts a single return type. The Bezier handler captures the curve since sampling
  // takes a Curve, not the bare shape.
  return std::visit(
      Overload{
          [](const Line3& l) -> R { return line_direction(l); },
          [](const Arc3& a) -> R { return Arc3::eval(a, 0).tangent; },
          [](const Clothoid3& c) -> R { return Clothoid3::tangent_at(c, 0); },
          [&curve](const Bezier3&) -> R { return bezier_end_tangent(curve, false); },
          [](const Polyline3& p) -> R { return Polyline3::vertex_tangent(polyline_points(p), 0); },
          [](const CompositeCurve& c) -> R { return start_tangent(first_piece(c)); },
      },
      curve.shape);
}

Result<Point3, GeometryError> Curve::end_tangent(const Curve& curve) {
  using R = Result<Point3, GeometryError>;
  // Arcs and clothoids are evaluated at their own horizontal length, which gives the direction of
  // travel on leaving the curve, not one pointing back into it.
  return std::visit(
      Overload{
          [](const Line3& l) -> R { return line_direction(l); },
          [](const Arc3& a) -> R { return Arc3::eval(a, a.horizontal_length).tangent; },
          [](const Clothoid3& c) -> R { return Clothoid3::tangent_at(c, c.horizontal_length); },
          [&curve](const Bezier3&) -> R { return bezier_end_tangent(curve, true); },
          [](const Polyline3& p) -> R {
            const auto& points = polyline_points(p);
            // The subtraction cannot wrap, because polyline_points has already asserted that there
            // is at least one point.
            return Polyline3::vertex_tangent(points, points.size() - 1);
          },
          [](const CompositeCurve& c) -> R { return end_tangent(last_piece(c)); },
      },
      curve.shape);
}

}  // namespace korvane::core
