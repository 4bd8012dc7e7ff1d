// The town a corridor captures when it is added with `urban`: the streets of the map's
// description and the outlines of its pads with buildings, as they stand at that moment.
#pragma once

#include "core/description/map_description.hpp"
#include "environment/records/corridor_records.hpp"
#include "environment/records/environment_desc.hpp"

namespace korvane::environment {

// Every town street, in the order the description's roads were added, then the outline in
// plan of every pad with buildings, in order. A town street is a road tied to no site and no
// corridor and no crossroad of an applied plan, whose reference line samples (every 5 m at
// most) in plan, with the half-width of its wider side (the largest over its cross sections;
// a lane counts its largest width knot, NaN knots ignored, on its stated side or the side its
// direction takes). Does not fail. The corridor is not looked at: every street is kept, near
// or far.
TownFeatures find_town_stretches(const core::MapDescription& description,
                                 const EnvironmentSpec& environment);

}  // namespace korvane::environment
