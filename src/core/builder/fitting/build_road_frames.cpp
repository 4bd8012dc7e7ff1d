// Stage 3: every road's reference line sampled into its frames, at the stations where
// something along it changes.
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/builder/fitting/road_frames.hpp"
#include "core/builder/stages.hpp"
#include "core/geometry/frames.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

// Every road's span stations (from, to), in structure order and span order.
std::unordered_map<RoadId, std::vector<double>> span_stations_by_road(
    const MapDescription& description) {
  std::unordered_map<RoadId, std::vector<double>> stations;
  for (const StructureSpec& structure : description.structures) {
    for (const RoadSpan& span : structure.spans) {
      auto& list = stations[span.road];
      list.push_back(span.from);
      list.push_back(span.to);
    }
  }
  return stations;
}

}  // namespace

BuildResult<void> build_road_frames(MapBuilder& builder) {
  const MapDescription& description = builder.description;
  const double step = description.metadata.sampling.max_segment_length;
  const auto spans = span_stations_by_road(description);
  builder.frames.reserve(description.roads.size());
  for (const RoadEntry& road : description.roads) {
    const auto found = spans.find(road.id);
    const std::span<const double> road_spans =
        found == spans.end() ? std::span<const double>{} : std::span<const double>(found->second);
    const std::string_view element = road.id.text();
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY_ASSIGN(const auto stations,
                       building(collect_frame_stations(road, road_spans, step), element));
    KORVANE_TRY_ASSIGN(const auto superelevation,
                       building(Poly3Profile::make(road.spec.superelevation), element));
    KORVANE_TRY_ASSIGN(auto frames,
                       building(sample_road_frames(road.spec.reference_line, superelevation,
                                                   stations, step),
                                element));
    builder.frames.insert_or_assign(road.id, std::move(frames));
  }
  return {};
}

}  // namespace korvane::core
