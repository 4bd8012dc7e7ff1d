/*
 * Finds the straight segment that ends a reference line and shortens the line along it. A segment
 * is handed over pointing outwards, towards the end in question, so trimming needs one formula for
 * both ends. Composites pass the request on to their outermost piece, while arcs, clothoids and
 * Beziers give no segment and refuse trimming. Joint rounding reads end_segment first to learn how
 * much straight road there is, then picks a distance for trim_end, which returns a new curve and
 * leaves its input as it was.
 */
#include "core/builder/fitting/joint_curves.hpp"

#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include "core/geometry/curve_from_points.hpp"
#include "core/geometry/overload.hpp"

namespace korvane::core {

using support::fail;
using support::Result;

namespace {

// `to` moved d metres back towards `from`, in x, y and z.
Point3 pulled_back(const EndSegment& segment, double d) {
  // The fraction is taken in plan and applied to z too, so the point stays on the slope: from (0,
  // 0, 0) to (10, 0, 2) with d = 4 the factor is 0.6 and the result (6, 0, 1.2). d has to stay
  // below the plan length; round_joint keeps its tangent within available_run for this.
  const double length = plan_distance(segment.from, segment.to);
  return segment.from + (segment.to - segment.from) * ((length - d) / length);
}

}  // namespace

std::optional<EndSegment> end_segment(const Curve& curve, End end) {
  return std::visit(
      Overload{
          [&](const Line3& line) -> std::optional<EndSegment> {
            if (end == End::End) return EndSegment{line.start, line.end};
            return EndSegment{line.end, line.start};
          },
          [&](const Polyline3& polyline) -> std::optional<EndSegment> {
            const auto& p = polyline.points;
            if (p.size() < 2) return std::nullopt;
            if (end == End::End) return EndSegment{p[p.size() - 2], p.back()};
            return EndSegment{p[1], p[0]};
          },
          [&](const CompositeCurve& composite) -> std::optional<EndSegment> {
            if (composite.pieces.empty()) return std::nullopt;
            // The same end is asked of the outer piece, as pieces run in the composite's own
            // direction; nested composites recurse further.
            return end_segment(end == End::End ? composite.pieces.back() : composite.pieces.front(),
                               end);
          },
          // Arcs, clothoids and Beziers have no straight end segment.
          [](const Arc3&) -> std::optional<EndSegment> { return std::nullopt; },
          [](const Clothoid3&) -> std::optional<EndSegment> { return std::nullopt; },
          [](const Bezier3&) -> std::optional<EndSegment> { return std::nullopt; },
      },
      curve.shape);
}

Result<Curve, GeometryError> trim_end(const Curve& curve, End end, double distance) {
  return std::visit(
      Overload{
          [&](const Line3& line) -> Result<Curve, GeometryError> {
            Line3 trimmed = line;
            Point3& moved = end == End::End ? trimmed.end : trimmed.start;
            // A line has a segment at both ends, so the optional holds a value here.
            moved = pulled_back(*end_segment(curve, end), distance);
            // The negated comparison also refuses a NaN distance.
            if (!(plan_distance(trimmed.start, trimmed.end) >= kPointEpsilon)) {
              return fail(GeometryError::no_horizontal_extent());
            }
            return Curve{trimmed};
          },
          [&](const Polyline3& polyline) -> Result<Curve, GeometryError> {
            const auto segment = end_segment(curve, end);
            if (!segment) return fail(GeometryError::too_few_points(polyline.points.size()));
            std::vector<Point3> points = polyline.points;
            (end == End::End ? points.back() : points.front()) = pulled_back(*segment, distance);
            return polyline_through(points);
          },
          [&](const CompositeCurve& composite) -> Result<Curve, GeometryError> {
            if (composite.pieces.empty()) return fail(GeometryError::no_horizontal_extent());
            std::vector<Curve> pieces = composite.pieces;
            Curve& piece = end == End::End ? pieces.back() : pieces.front();
            // Only the outer piece is shortened; a distance is not carried over into the next
            // piece.
            auto trimmed = trim_end(piece, end, distance);
            if (!trimmed) return trimmed;
            piece = std::move(*trimmed);
            return Curve::composite(std::move(pieces));
          },
          [](const Arc3&) -> Result<Curve, GeometryError> {
            return fail(GeometryError::no_horizontal_extent());
          },
          [](const Clothoid3&) -> Result<Curve, GeometryError> {
            return fail(GeometryError::no_horizontal_extent());
          },
          [](const Bezier3&) -> Result<Curve, GeometryError> {
            return fail(GeometryError::no_horizontal_extent());
          },
      },
      curve.shape);
}

Point3 end_point(const Curve& curve, End end) {
  return end == End::End ? Curve::end(curve) : Curve::start(curve);
}

}  // namespace korvane::core
