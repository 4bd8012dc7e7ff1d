// What an Alignment object holds.
#pragma once

namespace korvane::module {

struct AlignmentState {};

}  // namespace korvane::module
