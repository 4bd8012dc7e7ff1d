/*
 * Turns a corridor's description into a sampled plan line and a vertical profile that share one
 * station axis. The line is sampled first, because both the heights taken from vertices and the
 * fallback level profile are measured along it. The points are then sorted and thinned before any
 * grade is taken, since a grade divides by the station difference of neighbours. A failure at any
 * step ends the call with that step's error, while a grade that is too steep only adds a note
 * after those of the centre line.
 */
#include "corridors/plan/corridor_alignment.hpp"

#include <algorithm>
#include <cmath>

#include "corridors/plan/centre_line.hpp"
#include "corridors/plan/sampled_line_index.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using core::GeometryError;
using core::ProfilePoint;

namespace {

// Profile points closer than this in station are one point.
constexpr double kSameStation = 1e-6;
// A grade this far above the standard's is not worth a note.
constexpr double kGradeTolerance = 1e-9;

// Arcs cut the corners, so an interior vertex may lie off the sampled line; its height is put at
// the nearest station. Those stations may coincide or run out of order, which ordered() settles
// afterwards.
std::vector<ProfilePoint> vertex_heights(const CorridorSpec& spec, const SampledLine& line) {
  const SampledLineIndex index(line);
  std::vector<ProfilePoint> points;
  points.reserve(spec.centre.size());
  for (const core::Point3& vertex : spec.centre) {
    points.push_back({index.nearest({vertex.x, vertex.y}).station, vertex.z});
  }
  return points;
}

// Sorted by station (equal stations keep their order), each point within 1e-6 of the one
// kept before it dropped. NonFiniteCoordinate for a station that is not a number among
// two or more points, which no ordering could place.
support::Result<std::vector<ProfilePoint>, GeometryError> ordered(
    std::vector<ProfilePoint> points) {
  if (points.size() >= 2 && std::any_of(points.begin(), points.end(), [](const ProfilePoint& p) {
        return std::isnan(p.station);
      })) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  std::stable_sort(points.begin(), points.end(), [](const ProfilePoint& a, const ProfilePoint& b) {
    return a.station < b.station;
  });
  std::vector<ProfilePoint> kept;
  kept.reserve(points.size());
  // The distance is measured from the last point kept, not the last one seen: of stations 0,
  // 0.6e-6 and 1.2e-6 the second is dropped and the third stays.
  for (const ProfilePoint& p : points) {
    if (!kept.empty() && std::fabs(p.station - kept.back().station) < kSameStation) continue;
    kept.push_back(p);
  }
  return kept;
}

double chord_grade(const ProfilePoint& a, const ProfilePoint& b) {
  return (b.elevation - a.elevation) / (b.station - a.station);
}

support::Result<core::VerticalProfile, GeometryError> build_profile(
    std::vector<ProfilePoint> points, const DesignStandard& standard) {
  std::vector<double> radii(points.size(), 0);
  // The end points keep radius 0, as they have a chord on one side only. With heights 0, 2 and 1
  // at stations 0, 100 and 200 the grade falls from 0.02 to -0.01, so the middle point is a crest;
  // equal grades count as a sag.
  for (std::size_t k = 1; k + 1 < points.size(); ++k) {
    const bool crest =
        chord_grade(points[k], points[k + 1]) < chord_grade(points[k - 1], points[k]);
    radii[k] = crest ? standard.crest_radius : standard.sag_radius;
    if (!std::isfinite(radii[k])) return support::fail(GeometryError::non_finite_coordinate());
  }
  // The points are moved away here, so the radii that depend on their chords must be worked out
  // beforehand. They then replace the single radius of 0 given to make.
  auto profile = core::VerticalProfile::make(std::move(points), 0);
  if (!profile) return profile;
  profile->radii = std::move(radii);
  return profile;
}

}  // namespace

support::Result<CorridorAlignment, CorridorError> corridor_alignment(
    const CorridorSpec& spec, std::vector<std::string>& notes) {
  auto line = sample_centre_line(spec.centre, spec.standard.min_radius, notes);
  if (!line) return support::fail(std::move(line).error());

  auto points = ordered(spec.profile.empty() ? vertex_heights(spec, *line) : spec.profile);
  if (!points) return support::fail(CorridorError::from(points.error()));
  // One point cannot give a grade, so its height is held over the whole line: a lone pair at
  // height 12 gives 12 from station 0 to the end, whatever its own station.
  if (points->size() < 2) {
    const double z = points->empty() ? 0 : points->front().elevation;
    *points = {{0, z}, {SampledLine::length(*line), z}};
  }
  auto profile = build_profile(std::move(points).value(), spec.standard);
  if (!profile) return support::fail(CorridorError::from(profile.error()));

  const double steepest = core::VerticalProfile::max_grade(*profile);
  if (steepest > spec.standard.max_grade + kGradeTolerance) {
    notes.push_back(support::format(
        "the profile climbs {:.1} %, steeper than the {:.1} % the design speed allows",
        100 * steepest, 100 * spec.standard.max_grade));
  }
  return CorridorAlignment{std::move(line).value(), std::move(profile).value()};
}

}  // namespace korvane::environment
