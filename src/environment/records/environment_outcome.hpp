// What the environment stage reports of a build. The build keeps only the notes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "environment/records/land_summary.hpp"

namespace korvane::environment {

struct EnvironmentOutcome {
  std::optional<LandSummary> land;  // present when the land was built
  std::vector<std::string> notes;   // where generating the map's places departed from a rule
  std::uint64_t buildings_added = 0;
  std::uint64_t land_covers_added = 0;
  std::uint64_t sites_added = 0;
  std::uint64_t structure_count = 0;  // structures on the map once the corridors' were added
  std::uint64_t foundations_added = 0;

  friend bool operator==(const EnvironmentOutcome&, const EnvironmentOutcome&) = default;
};

}  // namespace korvane::environment
