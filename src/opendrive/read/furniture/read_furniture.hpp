// The furniture stage of a read: the document's signals and objects on the read map.
#pragma once

#include "opendrive/read/read_context.hpp"
#include "opendrive/read/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Signals and objects are not read yet: the stage keeps its place in the order of a read
// and adds nothing.
support::Result<void, OpenDriveReadError> read_furniture(ReadContext& context);

}  // namespace korvane::opendrive
