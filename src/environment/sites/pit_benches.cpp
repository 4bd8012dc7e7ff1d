/*
 * Lays out a pit's rings from the floor up: a toe and a crest per bench, then the floor and the
 * rim.
 */
#include "environment/sites/pit.hpp"
#include "support/format.hpp"

namespace korvane::environment {

SiteOutput pit_benches(const PitSpec& pit, std::string_view identifier, double spacing) {
  const double run = pit_face_run(pit);
  const double floor = pit_floor_height(pit);
  std::vector<core::Point3> rim = pit_rim(pit, pit_rim_offset(pit), pit.centre.z, spacing);

  SiteOutput out;
  out.breaklines.reserve(2 * pit.benches);
  for (std::uint64_t i = 0; i < pit.benches; ++i) {
    const double step = static_cast<double>(i);
    // Bench 0 starts at the floor edge. With a run of 5, a width of 4 and a height of 10, bench 1
    // has its toe at offset 9, 10 above the floor, and its crest at 14, 20 above it.
    const double toe = step * (run + pit.bench_width);
    out.breaklines.push_back({support::format("{}/bench/{}/toe", identifier, i),
                              pit_rim(pit, toe, floor + step * pit.bench_height, spacing), "toe",
                              true});
    out.breaklines.push_back(
        {support::format("{}/bench/{}/crest", identifier, i),
         pit_rim(pit, toe + run, floor + (step + 1) * pit.bench_height, spacing), "crest", true});
  }
  out.fill_areas.push_back({plan_ring(pit_rim(pit, 0, floor, spacing)), {}, floor});
  out.holes.push_back(plan_ring(rim));
  // Moved only after the hole has been taken from it.
  out.height_points = std::move(rim);
  return out;
}

}  // namespace korvane::environment
