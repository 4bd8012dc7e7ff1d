// The rules shared by corners inside a road given by points and joints between roads.
#pragma once

#include <numbers>

namespace korvane::core {

inline constexpr double kCornerLeastDeflection = 0.001;  // below this there is no corner
// The same for points sampled from a designed curve, whose gentlest bends are rounded too.
inline constexpr double kSampledCornerLeastDeflection = 1e-6;
inline constexpr double kCornerMostDeflection = 5.0 * std::numbers::pi / 6.0;
inline constexpr double kCornerRadiusMargin = 6.0;    // room beyond the inner lanes
inline constexpr double kCornerLeastClearance = 1.0;  // least room beyond them once reduced
inline constexpr double kCornerArcMiss = 0.001;       // how far a fitted arc may miss its end

}  // namespace korvane::core
