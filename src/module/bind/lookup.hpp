// Interpreter objects looked up once, on first use, and kept for the life of the process.
#pragma once

#include "module/bind/error.hpp"
#include "support/result.hpp"

namespace korvane::module::bind {

// collections.abc.Sequence: what a list parameter accepts besides list and tuple.
support::Result<PyObject*, PyError> sequence_type();
// pathlib.Path: the type of path results.
support::Result<PyObject*, PyError> path_type();

}  // namespace korvane::module::bind
