// What a Trace object holds: one trace index.
#pragma once

#include "trace/trace_index.hpp"

namespace korvane::module {

struct TraceState {
  trace::Trace index{true};
};

}  // namespace korvane::module
