#include "core/builder/fitting/station_map.hpp"

#include <algorithm>
#include <cstddef>

#include "support/fault.hpp"

namespace korvane::core {

double remap_station(const StationMap& map, double s) {
  const auto& pairs = map.pairs;
  KORVANE_ASSERT(pairs.size() >= 2, "a station map holds at least two pairs");
  // The last pair whose old station is at or before s (the first when none is).
  const auto after = std::partition_point(pairs.begin(), pairs.end(),
                                          [s](const auto& pair) { return pair.first <= s; });
  std::size_t j = after == pairs.begin() ? 0 : static_cast<std::size_t>(after - pairs.begin()) - 1;
  j = std::min(j, pairs.size() - 2);
  const auto [p0, c0] = pairs[j];
  const auto [p1, c1] = pairs[j + 1];
  double t = 0;
  if (p1 > p0) t = std::clamp((s - p0) / (p1 - p0), 0.0, 1.0);
  return std::clamp(c0 + t * (c1 - c0), 0.0, map.length);
}

}  // namespace korvane::core
