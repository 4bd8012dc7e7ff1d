#include "opendrive/read/lanes/road_samples.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <variant>

namespace korvane::opendrive {

namespace {

// Stations this close to a Bezier's own sample are that sample.
constexpr double kSameStation = 1e-9;

// A Bezier piece of the line: where it starts along the line, and the piece.
struct BezierStretch {
  double start = 0;
  const core::Bezier3* bezier = nullptr;
};

std::vector<BezierStretch> bezier_stretches(const core::Curve& line) {
  std::vector<BezierStretch> out;
  if (const auto* bezier = std::get_if<core::Bezier3>(&line.shape)) {
    out.push_back({0, bezier});
    return out;
  }
  const auto* composite = std::get_if<core::CompositeCurve>(&line.shape);
  if (composite == nullptr) return out;
  double start = 0;
  for (const core::Curve& piece : composite->pieces) {
    if (const auto* bezier = std::get_if<core::Bezier3>(&piece.shape)) {
      out.push_back({start, bezier});
    }
    start += core::Curve::length(piece);
  }
  return out;
}

// Moves the samples strictly between two of the Bezier's own samples onto the curve, at the
// parameter as far between theirs as the station lies between their stations.
void place_on_bezier(const BezierStretch& stretch, std::vector<core::CurveSample>& samples) {
  const core::Bezier3& bezier = *stretch.bezier;
  const std::vector<double> lengths = core::Bezier3::segment_lengths(bezier);
  std::vector<double> stations{stretch.start};
  for (const double length : lengths) stations.push_back(stations.back() + length);
  const auto first = std::lower_bound(
      samples.begin(), samples.end(), stations.front() - kSameStation,
      [](const core::CurveSample& sample, double s) { return sample.station < s; });
  const double n = static_cast<double>(lengths.size());
  for (auto it = first; it != samples.end() && it->station <= stations.back() + kSameStation;
       ++it) {
    const double s = it->station;
    const auto after = std::upper_bound(stations.begin(), stations.end(), s);
    if (after == stations.begin() || after == stations.end()) continue;
    const std::size_t i = static_cast<std::size_t>(after - stations.begin()) - 1;
    const double run = stations[i + 1] - stations[i];
    if (!(run > 0) || s - stations[i] < kSameStation || stations[i + 1] - s < kSameStation) {
      continue;
    }
    const double t = (static_cast<double>(i) + (s - stations[i]) / run) / n;
    const std::optional<core::Point3> tangent = core::Bezier3::tangent_at(bezier, t);
    if (!tangent) continue;
    it->point = core::Bezier3::point_at(bezier, t);
    it->tangent = *tangent;
  }
}

// Where the file's pieces do not meet, the line jumps: after the sample ending one piece, a
// sample at the same station starts the next where the file puts it (the map's sampling
// keeps only the first of the two).
support::Result<void, core::GeometryError> add_jumps(const core::Curve& line,
                                                     std::vector<core::CurveSample>& samples) {
  const auto* composite = std::get_if<core::CompositeCurve>(&line.shape);
  if (composite == nullptr) return {};
  double station = 0;
  std::vector<core::CurveSample> jumps;
  for (std::size_t k = 0; k + 1 < composite->pieces.size(); ++k) {
    station += core::Curve::length(composite->pieces[k]);
    const core::Curve& next = composite->pieces[k + 1];
    const core::Point3 start = core::Curve::start(next);
    if (core::distance(core::Curve::end(composite->pieces[k]), start) <= core::kPointEpsilon) {
      continue;
    }
    auto tangent = core::Curve::start_tangent(next);
    if (!tangent) return support::fail(std::move(tangent).error());
    jumps.push_back({station, start, *tangent});
  }
  for (const core::CurveSample& jump : jumps) {
    // After every sample at the joint's station, the ending one among them.
    const auto at = std::upper_bound(
        samples.begin(), samples.end(), jump.station + kSameStation,
        [](double s, const core::CurveSample& sample) { return s < sample.station; });
    samples.insert(at, jump);
  }
  return {};
}

}  // namespace

support::Result<std::vector<core::CurveSample>, core::GeometryError> road_samples(
    const core::Curve& reference_line, std::span<const double> extras, double step) {
  auto sampled = core::Curve::sample_with_stations(reference_line, step, extras);
  if (!sampled) return sampled;
  std::vector<core::CurveSample> samples = std::move(sampled).value();
  for (const BezierStretch& stretch : bezier_stretches(reference_line)) {
    place_on_bezier(stretch, samples);
  }
  if (auto jumped = add_jumps(reference_line, samples); !jumped) {
    return support::fail(std::move(jumped).error());
  }
  return samples;
}

}  // namespace korvane::opendrive
