// What a Pit object holds.
#pragma once

namespace korvane::module {

struct PitState {};

}  // namespace korvane::module
