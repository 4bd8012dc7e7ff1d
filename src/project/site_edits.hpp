// The parts of the land a caller adds to a project: pits, heaps, hills, rivers and pads join
// the environment lists in the order they are added and are never changed there.
//
// Each operation checks the item first (its own checks at the spacing land is generated at,
// then its name); the module runs the same check before it refuses a read map, so that a
// bad item is reported first. The environment stage checks every item again on each build.
#pragma once

#include "core/ids/id.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/sites/heap.hpp"
#include "environment/sites/hill.hpp"
#include "environment/sites/pad.hpp"
#include "environment/sites/pit.hpp"
#include "environment/sites/river.hpp"
#include "project/project.hpp"
#include "support/result.hpp"

namespace korvane::core {

template <class T>
using SiteEditResult = support::Result<T, environment::EnvironmentError>;

// Each returns the land cover the part becomes once the map is built.
SiteEditResult<LandCoverId> add_pit(Project& project, environment::PitSpec pit);
SiteEditResult<LandCoverId> add_heap(Project& project, environment::HeapSpec heap);
SiteEditResult<LandCoverId> add_river(Project& project, environment::RiverSpec river);
// The pad's building rules are already resolved (`pad_building_rules`).
SiteEditResult<LandCoverId> add_pad(Project& project, environment::PadSpec pad);
SiteEditResult<void> add_hill(Project& project, environment::HillSpec hill);

}  // namespace korvane::core
