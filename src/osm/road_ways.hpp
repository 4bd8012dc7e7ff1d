// Stage 2 of the OSM document: one highway way per road piece, a road being cut where a
// bridge or tunnel begins and ends. A way runs along the road's lanes: on the line they are
// laid out from (the reference line moved aside by the lane offset), from where the first
// section starts. Roads inside junctions get no way: the
// junction is one node, put at the front or back of the roads that meet it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/map/road.hpp"
#include "export/export_error.hpp"
#include "osm/osm_builder.hpp"
#include "support/result.hpp"

namespace korvane::osm {

// Samples first to last, both included; on a structure when `span` is set.
struct RoadPiece {
  std::size_t first = 0;
  std::size_t last = 0;
  const core::StructureSpan* span = nullptr;

  friend bool operator==(const RoadPiece&, const RoadPiece&) = default;
};

// The index of the sample whose station is nearest (the lower index on a tie).
std::size_t nearest_sample(std::span<const core::CurveSample> samples, double station);

// The pieces of a road sampled at `samples` (stations ascending, at least one): plain pieces
// between structure spans, a span starting no earlier than the piece before it ended and
// skipped when nothing of it is left; neighbours share their common sample.
std::vector<RoadPiece> cut_road_pieces(std::span<const core::CurveSample> samples,
                                       std::span<const core::StructureSpan> spans);

support::Result<void, exports::ExportError> add_road_ways(OsmBuilder& builder);

}  // namespace korvane::osm
