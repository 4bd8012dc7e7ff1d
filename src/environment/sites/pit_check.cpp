/*
 * Derives a pit's measures from its benches and checks that the pit can be laid out. The rim is
 * the fixed height: the floor is found by going down from the centre by the full depth, and the
 * rim offset by going out from the floor edge. check_pit tests the plain fields first, because the
 * point count in pit_fits divides by the tangent of the face angle and needs sizes that are finite
 * and positive.
 */
#include <cmath>
#include <numbers>
#include <string_view>

#include "environment/sites/part_limits.hpp"
#include "environment/sites/pit.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::environment {

double pit_face_run(const PitSpec& pit) {
  // At 45 degrees a 10 m bench runs 10 m; a steeper face runs less.
  return pit.bench_height / std::tan(pit.face_angle * std::numbers::pi / 180.0);
}

double pit_depth(const PitSpec& pit) { return static_cast<double>(pit.benches) * pit.bench_height; }

double pit_floor_height(const PitSpec& pit) { return pit.centre.z - pit_depth(pit); }

double pit_rim_offset(const PitSpec& pit) {
  // The top face ends at the rim, so one width is taken off: two benches with a run of 5 and a
  // width of 4 give 2 × 9 − 4 = 14.
  return static_cast<double>(pit.benches) * (pit_face_run(pit) + pit.bench_width) - pit.bench_width;
}

namespace {

// Whether the floor, every bench toe and crest and the rim fit the point limits.
bool pit_fits(const PitSpec& pit, double spacing) {
  const double a = pit.floor_length / 2;
  const double b = pit.floor_width / 2;
  const double run = pit_face_run(pit);
  const double rim = pit_rim_offset(pit);
  // A depth or rim offset beyond the doubles has no rings to lay out.
  if (!std::isfinite(rim) || !std::isfinite(pit_depth(pit))) return false;
  PointTally tally;
  // The floor and the rim are counted besides the bench rings they coincide with, as pit_benches
  // lays them out separately.
  tally.add(pit_ring_vertex_count(a, b, 0, spacing));
  tally.add(pit_ring_vertex_count(a, b, rim, spacing));
  // Every ring has at least 12 points, so the loop ends within a few hundred thousand benches.
  for (std::uint64_t i = 0; i < pit.benches && !tally.over(); ++i) {
    const double toe = static_cast<double>(i) * (run + pit.bench_width);
    // With at least 24 points a bench, the part limit of 4,000,000 stops the loop after 166,666
    // benches at the latest.
    tally.add(pit_ring_vertex_count(a, b, toe, spacing));
    tally.add(pit_ring_vertex_count(a, b, toe + run, spacing));
  }
  return !tally.over();
}

}  // namespace

support::Result<void, EnvironmentError> check_pit(const PitSpec& pit, double spacing) {
  const struct {
    std::string_view field;
    double value;
  } sizes[] = {{"floor_length", pit.floor_length},
               {"floor_width", pit.floor_width},
               {"bench_height", pit.bench_height},
               {"bench_width", pit.bench_width}};
  // The order of the table decides which field is named when several are bad.
  for (const auto& s : sizes) {
    if (!(s.value > 0) || !std::isfinite(s.value)) {
      return support::fail(EnvironmentError::message_text(
          support::format("{}: {} must be a positive number, not {}", pit.name, s.field, s.value)));
    }
  }
  // Without a bench the rim offset would be minus the bench width, a rim inside the floor.
  if (pit.benches < 1) {
    return support::fail(EnvironmentError::message_text(
        support::format("{}: a pit has at least one bench", pit.name)));
  }
  // The negated range also refuses NaN, and it keeps the tangent well away from zero, where the
  // run would grow without bound.
  if (!(pit.face_angle >= 10 && pit.face_angle < 89)) {
    return support::fail(EnvironmentError::message_text(support::format(
        "{}: a face_angle of {} degrees is not one a bench stands at", pit.name,
        pit.face_angle)));
  }
  if (!core::is_finite(pit.centre) || !std::isfinite(pit.heading)) {
    return support::fail(EnvironmentError::message_text(
        support::format("{}: the centre and heading must be finite", pit.name)));
  }
  if (!pit_fits(pit, spacing)) {
    return support::fail(EnvironmentError::message_text(support::format(
        "{}: {} round a floor of {} m by {} m {} too large to lay out at a spacing of {} m",
        pit.name, support::counted(pit.benches, "bench", "benches"), pit.floor_length,
        pit.floor_width, support::of_count(pit.benches, "is", "are"), spacing)));
  }
  return {};
}

}  // namespace korvane::environment
