// A movement through a junction, built as a one-lane connecting road between two lane ends.
#pragma once

#include "core/builder/map_builder.hpp"
#include "core/ids/id.hpp"
#include "core/map/lane.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// Builds the connecting road from lane `a` at end `a_end` to lane `b` at end `b_end` inside
// the junction, enters it and the two lane connections into and out of it.
EditResult<void> connect_through_junction(MapBuilder& builder, const JunctionId& junction,
                                          const Lane& a, End a_end, const Lane& b, End b_end);

}  // namespace korvane::core
