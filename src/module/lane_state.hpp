// What a Lane object holds: one lane of a cross-section, checked and normalised when it
// was made and never changed afterwards.
#pragma once

#include "core/description/road_desc.hpp"

namespace korvane::module {

struct LaneState {
  core::LaneSpec description;
};

}  // namespace korvane::module
