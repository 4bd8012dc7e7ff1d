/*
 * Sorts a road's lane sections by length alone into those that become edges and those that
 * neighbours stand in for; carrier_sections searches by halves, so it needs the ascending list
 * that written_sections builds.
 */
#include "sumo/short_sections.hpp"

#include <algorithm>

#include "core/geometry/curve.hpp"
#include "core/map/junction.hpp"

namespace korvane::sumo {

double section_end(const core::Road& road, std::uint64_t k) {
  return k + 1 < road.sections.size() ? road.sections[k + 1].station
                                      : core::Curve::length(road.reference_line);
}

bool short_section(const core::Road& road, std::uint64_t k) {
  return section_end(road, k) - road.sections[k].station < core::kJointTolerance;
}

std::vector<std::uint64_t> written_sections(const core::Road& road) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t k = 0; k < road.sections.size(); ++k) {
    if (!short_section(road, k)) out.push_back(k);
  }
  // Keeps a road made up wholly of short sections from losing all its edges.
  if (out.empty()) {
    for (std::uint64_t k = 0; k < road.sections.size(); ++k) out.push_back(k);
  }
  return out;
}

std::vector<std::uint64_t> carrier_sections(const std::vector<std::uint64_t>& written,
                                            std::uint64_t k) {
  // With {0, 2} written and k = 3 the search runs off the end, so section 2 alone is returned.
  const auto after = std::lower_bound(written.begin(), written.end(), k);
  if (after != written.end() && *after == k) return {};
  std::vector<std::uint64_t> out;
  if (after != written.begin()) out.push_back(*(after - 1));
  if (after != written.end()) out.push_back(*after);
  return out;
}

}  // namespace korvane::sumo
