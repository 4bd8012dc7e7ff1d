// The document's controllers as traffic-light rules: the lights each switches, the lanes they
// govern and the stop lines traffic waits at; a junction mouth with lights and no stop line
// of the file gets one drawn across the end of its lanes.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// `placed_signals`: document signal id -> its object; `read_stop_lines`: the stop lines read
// from the file, in reading order. Fails only on a geometry error of a drawn stop line.
support::Result<void, OpenDriveReadError> read_stop_lines_and_controllers(
    ReadContext& context, const std::unordered_map<std::string, core::ObjectId>& placed_signals,
    const std::vector<core::ObjectId>& read_stop_lines);

}  // namespace korvane::opendrive
