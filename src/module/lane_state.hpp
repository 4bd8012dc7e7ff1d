// What a Lane object holds.
#pragma once

namespace korvane::module {

struct LaneState {};

}  // namespace korvane::module
