#include "core/builder/map_builder.hpp"

#include "support/fault.hpp"

namespace korvane::core {

const RoadFrames& road_frames(const MapBuilder& builder, const RoadId& road) {
  const auto found = builder.frames.find(road);
  KORVANE_ASSERT(found != builder.frames.end(), "every road has geometry by now");
  return found->second;
}

BuildResult<void> keep_going(MapBuilder& builder) {
  if (builder.cancellation && builder.cancellation->stop_requested()) {
    return support::fail(support::Stopped{});
  }
  return {};
}

RoadFrames& road_frames_mut(MapBuilder& builder, const RoadId& road) {
  const auto found = builder.frames.find(road);
  KORVANE_ASSERT(found != builder.frames.end(), "every road has geometry by now");
  return found->second;
}

}  // namespace korvane::core
