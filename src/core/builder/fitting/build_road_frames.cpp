// Stage 3: every road's reference line sampled into its frames, at the stations where
// something along it changes.
#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/builder/fitting/road_frames.hpp"
#include "core/builder/stages.hpp"
#include "core/geometry/frames.hpp"
#include "support/page_containers.hpp"
#include "support/threads.hpp"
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

// One road's frames at the stations where something along it changes.
BuildResult<RoadFrames> sample_frames(const RoadEntry& road, std::span<const double> spans,
                                      double step) {
  const std::string_view element = road.id.text();
  KORVANE_TRY_ASSIGN(const auto stations,
                     building(collect_frame_stations(road, spans, step), element));
  KORVANE_TRY_ASSIGN(const auto superelevation,
                     building(Poly3Profile::make(road.spec.superelevation), element));
  return building(sample_road_frames(road.spec.reference_line, superelevation, stations, step),
                  element);
}

// Roads sampled between two asks of the caller's check.
constexpr std::size_t kFrameBlock = 1024;

}  // namespace

BuildResult<void> build_road_frames(MapBuilder& builder) {
  const MapDescription& description = *builder.description;
  const double step = description.metadata.sampling.max_segment_length;
  const auto spans = span_stations_by_road(description);
  const auto& roads = description.roads;
  builder.frames.reserve(roads.size());
  // Roads are sampled on several threads a block at a time and entered in road order; the
  // caller's check is asked between blocks, and the first road that fails is reported.
  support::PageVector<std::optional<BuildResult<RoadFrames>>> sampled;
  for (std::size_t first = 0; first < roads.size(); first += kFrameBlock) {
    KORVANE_TRY(keep_going(builder));
    const std::size_t count = std::min(kFrameBlock, roads.size() - first);
    sampled.clear();
    sampled.resize(count);
    support::run_parallel(count, [&](std::size_t i) {
      const RoadEntry& road = roads[first + i];
      const auto found = spans.find(road.id);
      const std::span<const double> road_spans =
          found == spans.end() ? std::span<const double>{}
                               : std::span<const double>(found->second);
      sampled[i].emplace(sample_frames(road, road_spans, step));
    });
    for (std::size_t i = 0; i < count; ++i) {
      KORVANE_TRY_ASSIGN(auto frames, std::move(*sampled[i]));
      builder.frames.insert_or_assign(roads[first + i].id, std::move(frames));
    }
  }
  return {};
}

}  // namespace korvane::core
