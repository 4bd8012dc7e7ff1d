/*
 * Builds a road's frames in stages that hand one sorted list of samples on: the reference line is
 * sampled, pavement starts are put in, long gaps are cut, the list is thinned, and each sample
 * left becomes a frame rolled by the banking. Both insertions append and then sort, because the
 * next stage compares neighbours. Cut points are thinned too, so a step under a metre does not
 * bring frames that close together away from the road's ends and break stations. Pavement starts
 * count as break stations, which carries them through thinning.
 */
#include "carla/road_frames.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "core/geometry/curve_locator.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/map/queries.hpp"
#include "core/structure/linked_road.hpp"
#include "support/fault.hpp"

namespace korvane::carla {

namespace {

using core::CurveSample;

// Stations within this of one another are one station.
constexpr double kSameStation = 1e-6;
// Samples closer than this to the last kept one are thinned out.
constexpr double kKeptSpacing = 1.0;

bool by_station(const CurveSample& a, const CurveSample& b) { return a.station < b.station; }

// Samples ascending: whether one lies within 1e-6 of s (the added ones scanned too).
bool sampled_near(std::span<const CurveSample> sorted, std::span<const CurveSample> added,
                  double s) {
  // The search opens the window at s - 1e-6 and the loop closes it past s + 1e-6; the strict test
  // inside drops a sample lying on either edge.
  const auto from = std::lower_bound(
      sorted.begin(), sorted.end(), s - kSameStation,
      [](const CurveSample& sample, double value) { return sample.station < value; });
  for (auto it = from; it != sorted.end() && it->station <= s + kSameStation; ++it) {
    if (std::fabs(it->station - s) < kSameStation) return true;
  }
  return std::any_of(added.begin(), added.end(), [&](const CurveSample& sample) {
    return std::fabs(sample.station - s) < kSameStation;
  });
}

// The stations a pair of samples is cut at, each pair's middle off every span; none when the
// road as a whole would pass the curve limit (a step far below the sampling asks for more
// points than any curve may have).
std::vector<double> densified_stations(const core::Road& road,
                                       std::span<const CurveSample> samples, double step) {
  std::vector<double> out;
  double total = 0;
  for (std::size_t k = 1; k < samples.size(); ++k) {
    const double s0 = samples[k - 1].station;
    const double s1 = samples[k].station;
    if (strictly_inside_a_span(road, (s0 + s1) / 2)) continue;
    // The fewest equal parts no longer than the step: samples at 0 and 50 with a step of 20 give
    // ceil(2.5) = 3 parts, cut at 16.67 and 33.33. A pair already within the step gives fewer than
    // 2 and is left alone.
    const std::uint64_t n = core::to_count(std::ceil((s1 - s0) / step));
    if (n < 2) continue;
    total += static_cast<double>(n - 1);
    // Tested before this pair's points are made, so a tiny step cannot fill memory first; the cuts
    // collected from earlier pairs are dropped too.
    if (total > static_cast<double>(core::kMaxCurvePoints)) return {};
    for (std::uint64_t j = 1; j < n; ++j) {
      out.push_back(s0 + static_cast<double>(j) * (s1 - s0) / static_cast<double>(n));
    }
  }
  return out;
}

}  // namespace

bool strictly_inside_a_span(const core::Road& road, double s) {
  return std::any_of(road.structure.spans.begin(), road.structure.spans.end(),
                     [&](const core::StructureSpan& span) {
                       return span.from + kSameStation < s && s < span.to - kSameStation;
                     });
}

std::optional<double> densify_step(const core::Map& map, const core::SurfaceOptions& options) {
  double base = 0;
  if (!map.tin_surfaces.empty()) {
    double longest = 0;
    for (const core::TinBreakline& breakline : map.tin_breaklines) {
      if (breakline.kind != "road_edge") continue;
      const std::vector<core::Point3>& line = breakline.line.points;
      for (std::size_t k = 1; k < line.size(); ++k) {
        const double length = core::plan_distance(line[k - 1], line[k]);
        if (length > longest) longest = length;
      }
    }
    // A longest segment of 10 m gives a step of 20 m. Without a usable edge the ground cell takes
    // its place, whatever ground_extent is.
    base = longest > kSameStation ? longest : options.ground_cell;
  } else if (options.ground_extent > 0) {
    base = options.ground_cell;
  } else {
    return std::nullopt;
  }
  // Negated so that NaN is turned away with zero and negative values; the step is a divisor later.
  if (!(base > 0)) return std::nullopt;
  return 2 * base;
}

std::vector<double> break_stations(const core::Map& map, const core::Road& road) {
  std::vector<double> out;
  for (const core::CrossSection& section : road.sections) out.push_back(section.station);
  for (const core::StructureSpan& span : road.structure.spans) {
    out.push_back(span.from);
    out.push_back(span.to);
  }
  for (const auto& span : road.pavement.spans) out.push_back(span.first);
  for (const core::Lane* lane : core::road_lanes(map, road.id)) {
    for (const core::WidthKnot& knot : lane->width.knots) out.push_back(knot.station);
    for (const core::HeightKnot& knot : lane->height.knots) out.push_back(knot.station);
  }
  // NaN stations match nothing; sorted to the end, they keep the order total.
  std::sort(out.begin(), out.end(), [](double a, double b) {
    // A plain a < b would make NaN equivalent to every number, which is no valid ordering for
    // std::sort and leaves its behaviour undefined.
    return std::isnan(b) ? !std::isnan(a) : a < b;
  });
  return out;
}

bool near_station(std::span<const double> sorted, double s) {
  const auto from = std::lower_bound(sorted.begin(), sorted.end(), s - kSameStation,
                                     [](double station, double value) {
                                       // Must agree with the order break_stations sorts by: NaN
                                       // counts as not below the value, so the binary search still
                                       // finds the range split in two.
                                       return !std::isnan(station) && station < value;
                                     });
  for (auto it = from; it != sorted.end() && *it <= s + kSameStation; ++it) {
    if (std::fabs(*it - s) < kSameStation) return true;
  }
  return false;
}

std::vector<CurveSample> thin_samples(std::span<const CurveSample> samples,
                                      std::span<const double> sorted_breaks) {
  std::vector<CurveSample> kept;
  if (samples.empty()) return kept;
  const double first = samples.front().station;
  const double last = samples.back().station;
  kept.push_back(samples.front());
  // Samples at 0, 3, 3.4, 3.9 and 10 with a break at 3.4: 3 is kept, 3.4 replaces it, 3.9 is
  // dropped as 0.5 past the last kept, and 10 stays as the end, leaving 0, 3.4 and 10.
  for (std::size_t k = 1; k < samples.size(); ++k) {
    const double s = samples[k].station;
    const double p = kept.back().station;
    if (s >= last - kKeptSpacing || s <= first + kKeptSpacing || s - p >= kKeptSpacing) {
      kept.push_back(samples[k]);
      continue;
    }
    if (sorted_breaks.empty() || !near_station(sorted_breaks, s)) continue;
    if (near_station(sorted_breaks, p)) {
      kept.push_back(samples[k]);
    } else {
      // This cannot overwrite the first sample: s is more than a metre past the first station
      // here, yet less than a metre past p.
      kept.back() = samples[k];
    }
  }
  return kept;
}

std::optional<std::vector<RoadFrame>> road_frames(const core::Map& map, const core::Road& road,
                                                  std::optional<double> densify_step) {
  auto sampled = core::road_samples(map, road.id);
  if (!sampled || sampled->empty()) return std::nullopt;
  std::vector<CurveSample> samples = std::move(sampled).value();
  const double first = samples.front().station;
  const double last = samples.back().station;
  const double step = map.metadata.sampling.max_segment_length;
  // Made on the first station asked for: most roads need none.
  std::optional<core::CurveLocator> along;
  const auto sample_at = [&](double s) {
    if (!along) along.emplace(road.reference_line, step);
    return along->sample_at(s);
  };

  std::vector<CurveSample> added;
  for (const auto& span : road.pavement.spans) {
    const double s = span.first;
    // The ends are sampled already, so a span starting at or beyond either adds nothing; the
    // negated test skips a NaN start as well.
    if (!(first + kSameStation < s && s < last - kSameStation)) continue;
    if (sampled_near(samples, added, s)) continue;
    if (auto sample = sample_at(s)) added.push_back(*sample);
  }
  samples.insert(samples.end(), added.begin(), added.end());
  // Densifying measures neighbouring pairs; left at the back, a pavement start would be paired
  // with the road's last sample.
  std::stable_sort(samples.begin(), samples.end(), by_station);

  if (densify_step && samples.size() >= 2 && !core::linked_road_on_structure(map, road.id)) {
    std::vector<CurveSample> extra;
    for (const double s : densified_stations(road, samples, *densify_step)) {
      if (auto sample = sample_at(s)) extra.push_back(*sample);
    }
    if (!extra.empty()) {
      samples.insert(samples.end(), extra.begin(), extra.end());
      // thin_samples takes the front and back elements as the road's ends, so the cuts must not
      // stay at the back.
      std::stable_sort(samples.begin(), samples.end(), by_station);
    }
  }

  const std::vector<double> breaks = break_stations(map, road);
  KORVANE_ASSERT(!road.superelevation.pieces.empty(),
                 "a road's superelevation profile is never empty");
  std::vector<RoadFrame> frames;
  for (const CurveSample& sample : thin_samples(samples, breaks)) {
    auto frame = core::frame_from_tangent(sample.point, sample.tangent);
    // A tangent that gives no frame loses its sample without ending the walk, so the count of
    // frames is tested after the loop.
    if (!frame) continue;
    const double angle = core::Poly3Profile::value_at(road.superelevation, sample.station);
    frames.push_back({sample.station, core::roll_frame(*frame, angle)});
  }
  if (frames.size() < 2) return std::nullopt;
  return frames;
}

}  // namespace korvane::carla
