// The working record of one build: the description being built, the map under construction
// and the per-road tables that later stages read.
#pragma once

#include <memory>
#include <vector>

#include "core/builder/build_error.hpp"
#include "core/builder/section_layout.hpp"
#include "core/description/map_description.hpp"
#include "core/geometry/frames.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "support/cancellation.hpp"
#include "support/page_containers.hpp"

namespace korvane::core {

// The builder's lists and tables, and the stages' large working lists, keep their large
// blocks in whole pages of their own (support/page_containers.hpp): they are let go during
// and at the end of the build, and the C allocator would otherwise serve the map's and the
// exports' later large blocks from memory the process keeps.
using CornerConnections = support::PageVector<ConnectionSpec>;

struct MapBuilder {
  // The description being built, read through this: the caller's, which the build does not
  // change, until point-road fitting or joint rounding has a road to rewrite; from then on
  // `edited`, the build's own copy with the rewritten reference lines and re-stationed road
  // data. Later stages read it.
  const MapDescription* description = nullptr;
  std::unique_ptr<MapDescription> edited;
  // The pedestrian corner connections the corner stage made, built after the described ones.
  CornerConnections corner_connections;
  // The map under construction; dropped whole when a stage fails.
  Map map;
  // Every road's sampled reference line, by road. Looked up only, never iterated into output;
  // let go at the end of the connections stage.
  support::PageHashMap<RoadId, RoadFrames> frames;
  // Every road's section layouts in section order; a later entry replaces the whole list.
  // Let go at the end of the road objects stage.
  support::PageHashMap<RoadId, std::vector<SectionLayout>> section_layouts;
  // The caller's way to stop the build; none: it runs to its end.
  support::Cancellation* cancellation = nullptr;
};

// A builder reading `description`, which must outlive it, and starting `map` from it.
MapBuilder start_builder(const MapDescription& description, Map map,
                         support::Cancellation* cancellation = nullptr);

// The build's own copy of the description, made the first time a stage asks for it; the
// builder reads it from then on.
MapDescription& edited_description(MapBuilder& builder);

// Stopped when the caller asked to stop: called for every element of a stage's walk (the
// caller's check is asked every so many of them).
BuildResult<void> keep_going(MapBuilder& builder);

// The road's frames; asserts that it has them ("every road has geometry by now").
const RoadFrames& road_frames(const MapBuilder& builder, const RoadId& road);
RoadFrames& road_frames_mut(MapBuilder& builder, const RoadId& road);

}  // namespace korvane::core
