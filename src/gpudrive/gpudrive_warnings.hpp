// What a GPUDrive scene of the map loses and, given a scenario, what of its scene the
// simulator's reader will cut. Never fails: a scenario that cannot be exported is one more
// sentence.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "gpudrive/scenario.hpp"
#include "gpudrive/scene.hpp"

namespace korvane::gpudrive {

// The reader's limits: agents, road elements, points per element, timesteps (the episode
// length) and road segments.
inline constexpr std::size_t kReaderAgents = 515;
inline constexpr std::size_t kReaderRoadElements = 956;
inline constexpr std::size_t kReaderPoints = 1746;
inline constexpr std::size_t kReaderTimesteps = 91;
inline constexpr std::size_t kReaderSegments = 10000;

std::vector<std::string> collect_gpudrive_warnings(const core::Map& map,
                                                   const Scenario* scenario);

std::vector<std::string> gpudrive_reader_limits(const Scene& scene);

}  // namespace korvane::gpudrive
