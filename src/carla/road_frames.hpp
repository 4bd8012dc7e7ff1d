// The stations every road-surface mesh is built on: a road's reference-line samples, with the
// stations where its pavement changes put in, densified where the ground needs closer points,
// thinned to about one a metre (keeping the stations where a section, structure, pavement,
// width or height changes), each with its frame rolled by the superelevation.
//
//   const std::optional<double> step = densify_step(map, options.surface);  // 20 m by default
//   const auto frames = road_frames(map, road, step);    // none: fewer than two frames
//   frames->front().frame.left                            // unit, rolled by the banking
//
// A point at lateral offset t and height h of a frame is origin + t · left + h · up.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/frames.hpp"
#include "core/map/map.hpp"
#include "core/mesh/surface_options.hpp"

namespace korvane::carla {

struct RoadFrame {
  double station = 0;  // along the reference line
  core::Frame frame;   // rolled about its tangent by the superelevation at `station`

  friend bool operator==(const RoadFrame&, const RoadFrame&) = default;
};

// The largest station spacing allowed between consecutive frames outside structure spans: twice
// the longest plan segment of the TIN's "road_edge" breaklines (or twice `ground_cell` when
// there is none longer than 1e-6) on a map with TIN surfaces; twice `ground_cell` without them
// when `ground_extent` > 0; none otherwise, or when that is not positive.
std::optional<double> densify_step(const core::Map& map, const core::SurfaceOptions& options);

// Whether s lies inside one of the road's structure spans, more than 1e-6 from both its ends.
bool strictly_inside_a_span(const core::Road& road, double s);

// The stations where something along the road changes, sorted ascending (repeats kept): its
// sections, its structure spans' ends, its pavement spans, the width and height knots of every
// lane of the road.
std::vector<double> break_stations(const core::Map& map, const core::Road& road);

// Whether s lies within (strictly) 1e-6 of one of the sorted stations.
bool near_station(std::span<const double> sorted, double s);

// The walk that keeps about one sample a metre (samples in ascending station): the first, those
// within a metre of either end, and those a metre or more past the last kept; a closer break
// station replaces the last kept sample unless that is a break station too, when both stay.
// Without break stations a closer sample is dropped.
std::vector<core::CurveSample> thin_samples(std::span<const core::CurveSample> samples,
                                            std::span<const double> sorted_breaks);

// The road's frames in ascending station; none when its reference line cannot be sampled or
// fewer than two frames can be made. Never densified on a junction road carried by structures
// at both ends (core::linked_road_on_structure) nor inside a structure span.
std::optional<std::vector<RoadFrame>> road_frames(const core::Map& map, const core::Road& road,
                                                  std::optional<double> densify_step);

}  // namespace korvane::carla
