// Points along a line set off a corridor's centre line, one per sample: a constant lateral
// offset plus a shift eased in and out over 60 m at the ends of a stretch.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/vertical_profile.hpp"
#include "corridors/plan/sampled_line.hpp"
#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

// What every sample of one offset line reads; the line, corridor and profile must outlive it.
struct CorridorPoseCapture {
  double s0 = 0;  // the stations sampled, from s0 to s1 in n steps
  double s1 = 0;
  std::uint64_t n = 1;
  double length = 0;  // L, the centre line's length
  bool along = true;  // the offset line runs with the centre line (else station L − s)
  double offset = 0;  // e, to the left of the line's own direction of travel
  double shift = 0;   // f, eased in over the first and out over the last 60 m of [from, to]
  double shift_from = 0;
  double shift_to = 0;
  double scale = 1;  // g, applied to the shift
  const SampledLine* line = nullptr;
  const CorridorSpec* spec = nullptr;
  const core::VerticalProfile* profile = nullptr;
};

// Appends the point of sample i: at s_lin = s0 + i·(s1 − s0)/n, the centre-line station
// s = s_lin (along) or L − s_lin; the offset e ± g·f·(0.5 − 0.5·cos(π·w)) (+ along, − against),
// w = clamp(min(s_lin − from, to − s_lin)/60, 0, 1) (the first when the second is not a
// number); the centre line's point at s moved that far along its left normal, at the
// corridor's height at s.
void corridor_pose_at_sample(const CorridorPoseCapture& capture, std::uint64_t i,
                             std::vector<core::Point3>& out);

}  // namespace korvane::environment
