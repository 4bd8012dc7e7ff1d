// What a Trace object holds.
#pragma once

namespace korvane::module {

struct TraceState {};

}  // namespace korvane::module
