// How long a connecting lane of the builder's making may run.
#pragma once

namespace korvane::core {

// The longest, in plan, that a connecting lane of the builder's making may run between ends
// `apart` metres apart in plan: four times that and 60 m besides, room for any turn a junction
// needs; a longer lane loops far out of its junction, over other roads. The builder lays none
// longer (it refuses the movement) and validation holds a generated map to it.
inline constexpr double longest_connecting_lane(double apart) { return 4 * apart + 60; }

}  // namespace korvane::core
