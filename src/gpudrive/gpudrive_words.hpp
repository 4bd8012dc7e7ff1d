// The words of the GPUDrive scene and scenario.
#pragma once

#include "gpudrive/scene.hpp"
#include "support/word_table.hpp"

namespace korvane::gpudrive {

// A scenario's agent types, ASCII capitals folded and nothing trimmed; a type is written with
// its first word.
inline constexpr auto kAgentTypeWords = support::word_table<AgentType>(
    "agent type", support::WordMatch::Folded, support::WordRefusal::Unknown,
    {{"vehicle", AgentType::Vehicle},
     {"car", AgentType::Vehicle},
     {"pedestrian", AgentType::Pedestrian},
     {"cyclist", AgentType::Cyclist},
     {"bicycle", AgentType::Cyclist}});

inline constexpr auto kRoadElementTypeWords = support::word_table<RoadElementType>(
    "road element type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"lane", RoadElementType::Lane},
     {"road_line", RoadElementType::RoadLine},
     {"road_edge", RoadElementType::RoadEdge},
     {"crosswalk", RoadElementType::Crosswalk},
     {"speed_bump", RoadElementType::SpeedBump},
     {"stop_sign", RoadElementType::StopSign}});

}  // namespace korvane::gpudrive
