/*
 * Splits the slope samples of one pavement edge into maximal runs of a single kind and appends an
 * area, a land cover and a breakline for each cut or fill run. The scan passes over the samples
 * once and hands matching slices of edge and samples to the helper, which only adds to the
 * caller's output.
 */
#include "environment/motorway/slope_runs.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

void append_run(std::string_view base, std::uint64_t number, SlopeKind kind,
                std::span<const core::Point3> edge, std::span<const SlopeSample> samples,
                const core::RoadId& road, MotorwayEarthworks& out) {
  const bool cut = kind == SlopeKind::Cut;
  const std::string_view word = cut ? "cut_crest" : "fill_toe";
  std::vector<core::Point3> line;
  line.reserve(samples.size());
  for (const SlopeSample& sample : samples) line.push_back(sample.point);

  std::vector<core::Point3> outline(edge.begin(), edge.end());
  // The slope points go in backwards, so the ring runs out along the edge and returns along the
  // slope.
  outline.insert(outline.end(), line.rbegin(), line.rend());
  // Taken before the outline is moved into the land cover below.
  out.areas.push_back(plan_ring(outline));
  out.land_covers.push_back({cut ? "cutting" : "embankment", std::move(outline), road});
  out.breaklines.push_back(
      {support::format("{}/{}/{}", base, word, number), std::move(line), std::string(word), false});
}

}  // namespace

void append_slope_runs(std::string_view base, std::span<const core::Point3> edge,
                       std::span<const SlopeSample> samples, const core::RoadId& road,
                       MotorwayEarthworks& out) {
  KORVANE_ASSERT(edge.size() == samples.size(), "one slope sample per edge point");
  std::uint64_t number = 0;
  std::size_t start = 0;
  while (start < samples.size()) {
    const SlopeKind kind = samples[start].kind;
    std::size_t end = start + 1;
    while (end < samples.size() && samples[end].kind == kind) ++end;
    // A lone sample forms no line and uses up no number: Cut, Fill, Fill gives only fill_toe/0,
    // while Cut, Cut, Fill, Fill gives cut_crest/0 and fill_toe/1.
    if (kind != SlopeKind::None && end - start >= 2) {
      append_run(base, number++, kind, edge.subspan(start, end - start),
                 samples.subspan(start, end - start), road, out);
    }
    start = end;
  }
}

}  // namespace korvane::environment
