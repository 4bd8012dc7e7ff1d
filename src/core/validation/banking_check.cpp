#include "core/validation/banking_check.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::core {

namespace {

// π/4: beyond this roll a cross-section is no longer a road surface.
constexpr double kBankingLimit = 0.7853981633974483;

bool all_zero(const Poly3Profile& profile) {
  return std::all_of(profile.pieces.begin(), profile.pieces.end(), [](const Poly3Piece& p) {
    return p.a == 0 && p.b == 0 && p.c == 0 && p.d == 0;
  });
}

}  // namespace

void check_banking(const Map& map, std::vector<ValidationIssue>& issues) {
  const double step = map.metadata.sampling.max_segment_length;
  for (const Road& road : map.roads) {
    if (all_zero(road.superelevation)) continue;  // no pieces at all included
    const auto samples = Curve::sample(road.reference_line, step);
    if (!samples || samples->empty()) continue;
    double largest = 0;
    for (const CurveSample& sample : *samples) {
      const double angle = std::fabs(Poly3Profile::value_at(road.superelevation, sample.station));
      if (angle > largest) largest = angle;  // NaN is passed over
    }
    if (largest >= kBankingLimit) issues.push_back(ValidationIssue::ExcessiveBanking{road.id, largest});
  }
}

}  // namespace korvane::core
