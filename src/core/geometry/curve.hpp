// Curves: the reference lines of roads and the boundaries and centre lines of lanes.
//
// Stations are horizontal (x, y) distances from a curve's start; z never adds to a station.
// Headings are anticlockwise from +x; curvature is positive when the curve turns left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"
#include "support/shared_block.hpp"

namespace korvane::core {

// Most points one sampling may derive from a curve's own parameters (arc and clothoid steps,
// Bezier segments); a request for more is refused with TooManyPoints.
inline constexpr std::size_t kMaxCurvePoints = 1'000'000;
// Largest gap between consecutive pieces of a composite.
inline constexpr double kCompositeGap = 0.001;

// A point of a curve with the unit tangent there.
struct PointTangent {
  Point3 point;
  Point3 tangent;

  friend bool operator==(const PointTangent&, const PointTangent&) = default;
};

struct CurveSample {
  double station = 0;  // horizontal distance from the curve's start
  Point3 point;
  Point3 tangent;  // unit; its z part carries the grade

  friend bool operator==(const CurveSample&, const CurveSample&) = default;
};

// A straight line; z is interpolated between the ends.
struct Line3 {
  Point3 start;
  Point3 end;

  friend bool operator==(const Line3&, const Line3&) = default;
};

// A circular arc rising linearly with station from start.z to end_z.
struct Arc3 {
  Point3 start;
  double heading = 0;    // direction of travel at the start
  double curvature = 0;  // signed
  double horizontal_length = 0;
  double end_z = 0;

  // Point and tangent at station s; s is not clamped (the circle continues).
  static PointTangent eval(const Arc3& arc, double s);
  // (end_z - start.z) / horizontal_length
  static double grade(const Arc3& arc);

  friend bool operator==(const Arc3&, const Arc3&) = default;
};

// A clothoid: curvature changes linearly with station from curvature_start to curvature_end.
struct Clothoid3 {
  Point3 start;
  double heading = 0;
  double curvature_start = 0;
  double curvature_end = 0;
  double horizontal_length = 0;
  double end_z = 0;

  // One point per station, integrated in a single forward pass; stations are meant to
  // ascend (one at or before the previous gets the previous plan position).
  static std::vector<Point3> points_at(const Clothoid3& clothoid,
                                       std::span<const double> stations);
  // θ(s) = heading + curvature_start·s + ½·(curvature_end − curvature_start)/L·s²
  static double heading_at(const Clothoid3& clothoid, double s);
  // (cos θ(s), sin θ(s), grade) normalised.
  static Point3 tangent_at(const Clothoid3& clothoid, double s);
  static double grade(const Clothoid3& clothoid);

  friend bool operator==(const Clothoid3&, const Clothoid3&) = default;
};

// A shape of a few numbers kept in a block of its own, shared by every copy and never changed,
// so that a curve holding it takes no more room than one holding a polyline. It reads as the
// shape itself: visitors taking `const Line3&` and the like are handed it as they were.
template <class T>
class Shared {
 public:
  // The default shape (T{}), which takes no block.
  Shared() = default;
  Shared(const T& value)  // NOLINT(google-explicit-constructor): a curve is made from its shape
      : block_(Block::make(0, [&value](std::span<char>) { return value; })) {}

  // Copies share the block; a move copies too, so no shape is ever without one.
  Shared(const Shared&) = default;
  Shared& operator=(const Shared&) = default;

  const T& get() const { return block_ ? block_.head() : kDefault; }
  operator const T&() const { return get(); }  // NOLINT(google-explicit-constructor)
  const T* operator->() const { return &get(); }

  friend bool operator==(const Shared& a, const Shared& b) {
    return a.block_.same(b.block_) || a.get() == b.get();
  }

 private:
  using Block = support::SharedBlock<T, char>;
  static constexpr T kDefault{};

  Block block_;  // none: the default shape
};

// A cubic Bezier measured and sampled in `segments` equal parameter steps. Its control points,
// segment count and the segment lengths measured on them are one immutable block shared by
// every copy.
class Bezier3 {
 public:
  // NonFiniteCoordinate for a coordinate that is not finite; TooManyPoints when the step
  // asks for more segments than a curve may have.
  static support::Result<Bezier3, GeometryError> make(const Point3& p0, const Point3& p1,
                                                      const Point3& p2, const Point3& p3,
                                                      double step);
  // The Bezier with its lengths measured once (segments < kMaxCurvePoints).
  static Bezier3 measured(const std::array<Point3, 4>& control, std::uint32_t segments);
  // The Bezier without lengths kept: they are measured again whenever asked for.
  static Bezier3 unmeasured(const std::array<Point3, 4>& control, std::uint32_t segments);

  // Copies share the block; a move copies too, so no Bezier is ever without one.
  Bezier3(const Bezier3&) = default;
  Bezier3& operator=(const Bezier3&) = default;

  const std::array<Point3, 4>& control() const { return shape_.head().control; }
  // At least 8 when made, fixed when built.
  std::uint32_t segments() const { return shape_.head().segments; }

  // The lengths kept with the Bezier (one per segment), none when it was not measured.
  static std::span<const double> kept_lengths(const Bezier3& bezier);
  // Horizontal length of each segment (8-point Gauss–Legendre).
  static std::vector<double> segment_lengths(const Bezier3& bezier);
  // Entry i of segment_lengths.
  static double segment_length(const Bezier3& bezier, std::uint32_t i);
  // The segment lengths summed from the first.
  static double length(const Bezier3& bezier);
  // Horizontal length from parameter a to b (8-point Gauss–Legendre), as segment_length
  // measures a segment.
  static double plan_length(const Bezier3& bezier, double a, double b);
  // Unit derivative direction at t (clamped to [0, 1]), nudged by 1e-6 where it vanishes.
  static std::optional<Point3> tangent_at(const Bezier3& bezier, double t);
  static Point3 point_at(const Bezier3& bezier, double t);

  // The same curve: the lengths kept follow from control and segments.
  friend bool operator==(const Bezier3& a, const Bezier3& b) {
    return a.shape_.same(b.shape_) ||
           (a.control() == b.control() && a.segments() == b.segments());
  }

 private:
  struct Shape {
    std::array<Point3, 4> control;
    std::uint32_t segments = 0;
    bool measured = false;  // the segment lengths follow the shape
    double total = 0;       // their sum, first to last
  };
  using Block = support::SharedBlock<Shape, double>;

  explicit Bezier3(Block shape) : shape_(std::move(shape)) {}

  Block shape_;
};

// Points joined by straight segments; z is carried at the vertices.
struct Polyline3 {
  std::vector<Point3> points;

  // Unit tangent at vertex i (< points.size()): the bisector of the two segments there.
  static support::Result<Point3, GeometryError> vertex_tangent(std::span<const Point3> points,
                                                               std::size_t i);

  friend bool operator==(const Polyline3&, const Polyline3&) = default;
};

struct Curve;

// Pieces each starting within 0.001 m of where the one before ends.
struct CompositeCurve {
  std::vector<Curve> pieces;

  friend bool operator==(const CompositeCurve&, const CompositeCurve&) = default;
};

struct Curve {
  enum class Kind : std::uint8_t { Line, Arc, Clothoid, Bezier, Polyline, Composite };

  // Lines, arcs and clothoids are shared blocks: a curve is a polyline's size (lanes hold three).
  std::variant<Shared<Line3>, Shared<Arc3>, Shared<Clothoid3>, Bezier3, Polyline3,
               CompositeCurve>
      shape;

  Kind kind() const { return static_cast<Kind>(shape.index()); }

  // Horizontal length.
  static double length(const Curve& curve);
  static Point3 start(const Curve& curve);
  static Point3 end(const Curve& curve);
  static support::Result<Point3, GeometryError> start_tangent(const Curve& curve);
  static support::Result<Point3, GeometryError> end_tangent(const Curve& curve);

  // Stationed samples from 0 ascending; `step` is the maximum segment length.
  static support::Result<std::vector<CurveSample>, GeometryError> sample(const Curve& curve,
                                                                         double step);
  // As sample, appended to `out` (which may hold samples already; they are left alone).
  static support::Result<void, GeometryError> sample_into(const Curve& curve, double step,
                                                          std::vector<CurveSample>& out);
  // The sample at station s (not clamped); its station is s.
  static support::Result<CurveSample, GeometryError> sample_at(const Curve& curve, double s,
                                                               double step);
  // The samples plus one at each extra station strictly inside the curve and not within
  // 1e-9 of a sample already there, in station order.
  static support::Result<std::vector<CurveSample>, GeometryError> sample_with_stations(
      const Curve& curve, double step, std::span<const double> extras);
  static support::Result<Polyline3, GeometryError> to_polyline(const Curve& curve, double step);

  // The curve run backwards, checked by sampling it with `step`.
  static support::Result<Curve, GeometryError> reversed(const Curve& curve, double step);
  // Pieces within 0.001 m of each other; one piece comes back as it is.
  static support::Result<Curve, GeometryError> composite(std::vector<Curve> pieces);
  // A composite of exactly these two.
  static support::Result<Curve, GeometryError> join(Curve first, Curve second);

  friend bool operator==(const Curve&, const Curve&) = default;
};

// The curve's shape when it is a T (one of Line3 ... CompositeCurve), else nullptr.
template <class T>
const T* shape_if(const Curve& curve) {
  if constexpr (std::is_same_v<T, Line3> || std::is_same_v<T, Arc3> ||
                std::is_same_v<T, Clothoid3>) {
    const auto* shared = std::get_if<Shared<T>>(&curve.shape);
    return shared != nullptr ? &shared->get() : nullptr;
  } else {
    return std::get_if<T>(&curve.shape);
  }
}

}  // namespace korvane::core
