/*
 * Sets up the record that the build stages share and gives them access to its description, frames
 * and stop signal.
 */
#include "core/builder/map_builder.hpp"

#include <utility>

#include "support/fault.hpp"

namespace korvane::core {

MapBuilder start_builder(const MapDescription& description, Map map,
                         support::Cancellation* cancellation) {
  MapBuilder builder;
  builder.description = &description;
  builder.map = std::move(map);
  builder.cancellation = cancellation;
  return builder;
}

MapDescription& edited_description(MapBuilder& builder) {
  if (!builder.edited) {
    // Happens once; later calls return the same copy. References taken from the description before
    // this point still lead to the caller's one and do not see the edits.
    builder.edited = std::make_unique<MapDescription>(*builder.description);
    builder.description = builder.edited.get();
  }
  return *builder.edited;
}

const RoadFrames& road_frames(const MapBuilder& builder, const RoadId& road) {
  const auto found = builder.frames.find(road);
  KORVANE_ASSERT(found != builder.frames.end(), "every road has geometry by now");
  return found->second;
}

BuildResult<void> keep_going(MapBuilder& builder) {
  // Without a cancellation object the build cannot be stopped here.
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
