// The checks a part of the land passes when a caller adds it, before it joins the map's
// environment lists: the part's own checks at the spacing land is generated at, then (for
// pits, heaps, rivers and pads) whether its outline encloses an area (check_outline_area) and
// its name. The environment stage checks every part again on
// each build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "buildings/building_rules_error.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/sites/heap.hpp"
#include "environment/sites/hill.hpp"
#include "environment/sites/pad.hpp"
#include "environment/sites/pit.hpp"
#include "environment/sites/river.hpp"
#include "support/result.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> check_new_pit(const PitSpec& pit);
support::Result<void, EnvironmentError> check_new_heap(const HeapSpec& heap);
support::Result<void, EnvironmentError> check_new_hill(const HillSpec& hill);
support::Result<void, EnvironmentError> check_new_river(const RiverSpec& river);
support::Result<void, EnvironmentError> check_new_pad(const PadSpec& pad);

// A pad's buildings argument (a built-in set's name or rule text) as the rule text the pad
// keeps: resolved, and compiled once so that a faulty grammar is refused now. None stays none.
support::Result<std::optional<std::string>, buildings::BuildingRulesError> pad_building_rules(
    const std::optional<std::string>& argument);

}  // namespace korvane::environment
