// The working record of one build: the description being built, the map under construction
// and the per-road tables that later stages read.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/builder/build_error.hpp"
#include "core/builder/section_layout.hpp"
#include "core/description/map_description.hpp"
#include "core/geometry/frames.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "support/cancellation.hpp"

namespace korvane::core {

struct MapBuilder {
  // The build's own copy. Point-road fitting and joint rounding rewrite reference lines and
  // re-station road data in it; the corner stage appends connections. Later stages read it.
  MapDescription description;
  // The map under construction; dropped whole when a stage fails.
  Map map;
  // Every road's sampled reference line, by road. Looked up only, never iterated into output;
  // let go at the end of the connections stage.
  std::unordered_map<RoadId, RoadFrames> frames;
  // Every road's section layouts in section order; a later entry replaces the whole list.
  // Let go at the end of the road objects stage.
  std::unordered_map<RoadId, std::vector<SectionLayout>> section_layouts;
  // The caller's way to stop the build; none: it runs to its end.
  support::Cancellation* cancellation = nullptr;
};

// Stopped when the caller asked to stop: called for every element of a stage's walk (the
// caller's check is asked every so many of them).
BuildResult<void> keep_going(MapBuilder& builder);

// The road's frames; asserts that it has them ("every road has geometry by now").
const RoadFrames& road_frames(const MapBuilder& builder, const RoadId& road);
RoadFrames& road_frames_mut(MapBuilder& builder, const RoadId& road);

}  // namespace korvane::core
