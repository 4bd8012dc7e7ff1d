// Placeholders for kernels not written yet; each raises an internal fault.
#include "core/geometry/alignment.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/vertical_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "support/fault.hpp"

namespace korvane::core {

namespace {
// The condition is constantly false, so control is meant to leave through the assertion. The
// __builtin_unreachable after it tells the compiler that nothing follows, which backs the
// [[noreturn]] promise and lets the functions below end without a return statement. If the
// assertion ever let control through, the behaviour would be undefined.
[[noreturn]] void pending() { KORVANE_ASSERT(false, "this geometry kernel is not written yet"); __builtin_unreachable(); }
}  // namespace

using support::Result;

// These definitions give the linker the symbols that callers of the kernels refer to. Whoever
// writes one of them in another source file must delete its line here in the same change, since
// two non-inline definitions of one function break the one-definition rule.
PointTangent Arc3::eval(const Arc3&, double) { pending(); }
double Arc3::grade(const Arc3&) { pending(); }
std::vector<Point3> Clothoid3::points_at(const Clothoid3&, std::span<const double>) { pending(); }
double Clothoid3::heading_at(const Clothoid3&, double) { pending(); }
Point3 Clothoid3::tangent_at(const Clothoid3&, double) { pending(); }
double Clothoid3::grade(const Clothoid3&) { pending(); }
// The Result return type plays no part here: no GeometryError is made, so a caller that tests the
// result for failure never gets as far as that test.
Result<Bezier3, GeometryError> Bezier3::make(const Point3&, const Point3&, const Point3&,
                                             const Point3&, double) { pending(); }
std::vector<double> Bezier3::segment_lengths(const Bezier3&) { pending(); }
std::optional<Point3> Bezier3::tangent_at(const Bezier3&, double) { pending(); }
Point3 Bezier3::point_at(const Bezier3&, double) { pending(); }
Result<Point3, GeometryError> Polyline3::vertex_tangent(std::span<const Point3>, std::size_t) { pending(); }
double Curve::length(const Curve&) { pending(); }
Point3 Curve::start(const Curve&) { pending(); }
Point3 Curve::end(const Curve&) { pending(); }
Result<Point3, GeometryError> Curve::start_tangent(const Curve&) { pending(); }
Result<Point3, GeometryError> Curve::end_tangent(const Curve&) { pending(); }
Result<std::vector<CurveSample>, GeometryError> Curve::sample(const Curve&, double) { pending(); }
// The fault comes before the vector is touched, so samples already in it stay as they were.
Result<void, GeometryError> Curve::sample_into(const Curve&, double, std::vector<CurveSample>&) { pending(); }
Result<CurveSample, GeometryError> Curve::sample_at(const Curve&, double, double) { pending(); }
Result<std::vector<CurveSample>, GeometryError> Curve::sample_with_stations(const Curve&, double, std::span<const double>) { pending(); }
Result<Polyline3, GeometryError> Curve::to_polyline(const Curve&, double) { pending(); }
Result<Curve, GeometryError> Curve::reversed(const Curve&, double) { pending(); }
Result<Curve, GeometryError> Curve::composite(std::vector<Curve>) { pending(); }
Result<Curve, GeometryError> Curve::join(Curve, Curve) { pending(); }
Alignment Alignment::at(const Point3&, double) { pending(); }
// The alignment passed in is likewise left unchanged, with no piece added.
Result<void, GeometryError> Alignment::line(Alignment&, double, double) { pending(); }
Result<void, GeometryError> Alignment::arc(Alignment&, double, double, double) { pending(); }
Result<void, GeometryError> Alignment::spiral(Alignment&, double, double, double) { pending(); }

}  // namespace korvane::core
