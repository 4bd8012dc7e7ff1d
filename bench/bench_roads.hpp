// What the benchmarks share: the sizes to run, the roads they are made of, and the timing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/description/map_description.hpp"

namespace korvane::bench {

// The road counts named on the command line, else 1000, 2000, 5000 and 10000.
inline std::vector<std::size_t> road_counts(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {1000, 2000, 5000, 10000};
  return sizes;
}

inline core::LaneSpec lane(core::Direction direction, core::Side side) {
  core::LaneSpec spec;
  spec.width = core::WidthProfile::constant(3.5);
  spec.direction = direction;
  spec.side = side;
  return spec;
}

// A road of 100 m from (x, y) along x, straight or gently curved, with two lanes each way in
// two cross sections (so every road also gets its section links).
inline core::RoadSpec hundred_metre_road(double x, double y, bool curved) {
  using namespace core;
  const std::vector<LaneSpec> lanes{lane(Direction::Forward, Side::Right),
                                    lane(Direction::Forward, Side::Right),
                                    lane(Direction::Backward, Side::Left),
                                    lane(Direction::Backward, Side::Left)};
  const Curve line = curved ? Curve{Arc3{Point3{x, y, 0}, 0, 0.002, 100, 0}}
                            : Curve{Line3{Point3{x, y, 0}, Point3{x + 100, y, 0}}};
  RoadSpec spec = road_cross_sections(line, lanes);
  spec.cross_sections.push_back(SectionSpec{lanes, 50});
  return spec;
}

// The best wall time of `repeats` calls of `run`; `check` is handed each outcome once the
// clock has stopped.
template <class Run, class Check>
double best_seconds(int repeats, Run run, Check check) {
  double best = 1e300;
  for (int r = 0; r < repeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    auto outcome = run();
    const auto stop = std::chrono::steady_clock::now();
    check(outcome);
    best = std::min(best, std::chrono::duration<double>(stop - start).count());
  }
  return best;
}

}  // namespace korvane::bench
