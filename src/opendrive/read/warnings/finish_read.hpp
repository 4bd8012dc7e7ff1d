// The last step of a read: the map validated as a generated map would be, each place where the
// file's geometry does not fit that way said in the read warnings (the map keeps it as the
// file has it), then the warnings finished and the context made the read map.
#pragma once

#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/read_map.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Fails when the caller stops it, when the map holds a number beyond what a map holds, and
// when it has any other issue of validation: a read returns only a map that can be used.
support::Result<ReadMap, OpenDriveReadError> finish_read(ReadContext& context);

}  // namespace korvane::opendrive
