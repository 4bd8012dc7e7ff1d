// The document's bridges and tunnels re-laid from the roads they lie on: each `bridge` and
// `tunnel` is one stretch of its road; named stretches of one kind and name on different
// roads are one structure, the rest one each. Never fails: a structure the map refuses is
// left out with a warning. Then the grade separations of the roads that pass over others.
#pragma once

#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Fails only on an attribute that is not a number (`s`, `length`, `lighting`).
support::Result<void, OpenDriveReadError> read_structures(ReadContext& context);

}  // namespace korvane::opendrive
