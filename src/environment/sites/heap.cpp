/*
 * Checks a rock heap and lays it out as two level circles, the toe on the ground and the smaller
 * crest at the top. The crest radius follows from height and repose, and the point counts from
 * radius and spacing. check_heap has to pass with the same spacing before heap_shape runs, since
 * heap_circle asserts its point count instead of returning an error.
 */
#include "environment/sites/heap.hpp"

#include <cmath>
#include <numbers>

#include "core/geometry/count.hpp"
#include "environment/sites/part_limits.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/utf8.hpp"

namespace korvane::environment {

namespace {

// Horizontal distance the slope covers from toe to crest: 10 m high at 45 degrees runs 10 m, so a
// 25 m toe leaves a 15 m crest.
double repose_run(const HeapSpec& heap) {
  return heap.height / std::tan(heap.repose * std::numbers::pi / 180.0);
}

double circle_vertex_count(double radius, double spacing) {
  return ring_vertex_count(2 * std::numbers::pi * radius, spacing);
}

EnvironmentError refusal(std::string text) {
  return EnvironmentError::message_text(std::move(text));
}

}  // namespace

double heap_crest_radius(const HeapSpec& heap) { return heap.radius - repose_run(heap); }

support::Result<void, EnvironmentError> check_heap(const HeapSpec& heap, double spacing) {
  // The negated comparison also refuses NaN, which compares false with everything.
  if (!(heap.radius > 0) || !std::isfinite(heap.radius)) {
    return support::fail(refusal(support::format("{}: a radius of {} m", heap.name, heap.radius)));
  }
  if (!(heap.height > 0) || !std::isfinite(heap.height)) {
    return support::fail(refusal(support::format("{}: a height of {} m", heap.name, heap.height)));
  }
  // Within these bounds the tangent is positive and finite, so the run computed next is too.
  if (!(heap.repose >= 5 && heap.repose < 80)) {
    return support::fail(
        refusal(support::format("{}: a repose of {} degrees", heap.name, heap.repose)));
  }
  // Keeps the crest radius above zero; a heap that would come to a point is refused as well.
  if (!(heap.radius > repose_run(heap))) {
    return support::fail(
        refusal(support::format(
            "{}: {} m high at {} degrees needs a wider toe than a radius of {} m", heap.name,
            heap.height, heap.repose, heap.radius)));
  }
  if (!core::is_finite(heap.centre)) {
    return support::fail(refusal(support::format("{}: the centre must be finite", heap.name)));
  }
  if (support::trim_white_space(heap.kind).empty()) {
    return support::fail(refusal(support::format("{}: a heap is a heap of something", heap.name)));
  }
  PointTally tally;
  tally.add(circle_vertex_count(heap.radius, spacing));
  tally.add(circle_vertex_count(heap_crest_radius(heap), spacing));
  if (tally.over()) return support::fail(too_large_to_lay_out(heap.name, spacing));
  return {};
}

std::vector<core::Point3> heap_circle(const HeapSpec& heap, double radius, double z,
                                      double spacing) {
  const double count = circle_vertex_count(radius, spacing);
  KORVANE_ASSERT(count <= kMostLinePoints, "a heap circle within the point limit");
  const std::uint64_t n = core::to_count(count);
  std::vector<core::Point3> circle;
  circle.reserve(n);
  // Starts at +x and goes anticlockwise without repeating the first point: four points fall at 0,
  // 90, 180 and 270 degrees. The closed flag on the breakline joins the ends.
  for (std::uint64_t i = 0; i < n; ++i) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    circle.push_back(
        {heap.centre.x + radius * std::cos(angle), heap.centre.y + radius * std::sin(angle), z});
  }
  return circle;
}

SiteOutput heap_shape(const HeapSpec& heap, std::string_view identifier, double spacing) {
  const double top = heap.centre.z + heap.height;
  std::vector<core::Point3> toe = heap_circle(heap, heap.radius, heap.centre.z, spacing);
  std::vector<core::Point3> crest = heap_circle(heap, heap_crest_radius(heap), top, spacing);
  SiteOutput out;
  out.breaklines.push_back({support::format("{}/toe", identifier), toe, "toe", true});
  out.breaklines.push_back({support::format("{}/crest", identifier), crest, "crest", true});
  // The empty profile makes the fill use the level, giving a flat top.
  out.fill_areas.push_back({plan_ring(crest), {}, top});
  out.holes.push_back(plan_ring(toe));
  // The toe is moved last because the breakline and the hole above still read it.
  out.height_points = std::move(toe);
  return out;
}

}  // namespace korvane::environment
