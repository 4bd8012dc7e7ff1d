/*
 * Samples each road's reference line and records, in parallel lists, the position, direction,
 * ground, width, water and structure state at each station. The corridor settings are consulted
 * first, to drop roads with explicit structures and to pick up the shared deck flag. Roads that
 * cannot be profiled are skipped without a note, so an index into the result is not an index into
 * the roads passed in. Name lookup and water regions are prepared once for all roads.
 */
#include "environment/motorway/corridor_profile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "core/structure/linked_road.hpp"
#include "core/structure/span_frames.hpp"
#include "core/terrain/land_regions.hpp"
#include "environment/motorway/plan_direction.hpp"

namespace korvane::environment {

using core::CurveSample;

namespace {

// Samples further apart than this along the line are refined into pieces of at most 5 m.
constexpr double kLongestGap = 5.5;
// Shorter than the gap that triggers refining, so a gap between 5 and 5.5 m is left whole.
constexpr double kRefinedPiece = 5.0;

// The first setting of each corridor name.
std::unordered_map<std::string_view, const CorridorSetting*> settings_by_name(
    std::span<const CorridorSetting> settings) {
  // Keys and pointers refer into the settings, which must stay in place while the lookup is used.
  std::unordered_map<std::string_view, const CorridorSetting*> out;
  // try_emplace leaves an existing entry alone, so a later setting with the same name has no
  // effect.
  for (const CorridorSetting& setting : settings) out.try_emplace(setting.name, &setting);
  return out;
}

// The stations that split every gap of more than 5.5 m into ⌈gap / 5⌉ equal parts; none when
// there would be more than a curve may have samples.
std::optional<std::vector<double>> refining_stations(std::span<const CurveSample> samples) {
  std::vector<double> extras;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double a = samples[i - 1].station;
    const double g = samples[i].station - a;
    // Written as a negation so that a gap that is not a number is skipped too.
    if (!(g > kLongestGap)) continue;
    const std::uint64_t n = core::to_count(std::ceil(g / kRefinedPiece));
    // Compares with the room left instead of adding to the count, so a huge number of parts cannot
    // overflow the sum.
    if (n > core::kMaxCurvePoints - extras.size()) return std::nullopt;
    for (std::uint64_t k = 1; k < n; ++k) {
      // Only the inner stations are added, as both ends are samples already. A 12 m gap from
      // station 100 has ⌈12 / 5⌉ = 3 parts and gains 104 and 108.
      extras.push_back(a + g * static_cast<double>(k) / static_cast<double>(n));
    }
  }
  return extras;
}

// The first sampling shows where the gaps are; the second runs only if there are any. A failure in
// either, or too many extra stations, gives nullopt and the caller skips the road.
std::optional<std::vector<CurveSample>> profile_samples(const core::Curve& line, double step) {
  auto samples = core::Curve::sample(line, step);
  if (!samples) return std::nullopt;
  const auto extras = refining_stations(*samples);
  if (!extras) return std::nullopt;
  if (extras->empty()) return std::move(samples).value();
  auto refined = core::Curve::sample_with_stations(line, step, *extras);
  if (!refined) return std::nullopt;
  return std::move(refined).value();
}

// Together with the shared deck flag, this form test decides whether a road's bridges may join a
// common deck.
bool carriageway_form(core::RoadForm form) {
  return form == core::RoadForm::Motorway || form == core::RoadForm::MultipleCarriageway;
}

}  // namespace

std::vector<CorridorProfile> sample_corridor_profiles(std::span<const ProfileRoad> roads,
                                                      std::span<const CorridorSetting> settings,
                                                      const core::Map& map,
                                                      const GroundModel& ground,
                                                      std::span<const PlanRing> water) {
  const auto by_name = settings_by_name(settings);
  const core::LandRegions water_regions = core::build_land_regions(water);
  const double step = map.metadata.sampling.max_segment_length;
  std::vector<CorridorProfile> out;
  for (const ProfileRoad& item : roads) {
    bool shared_deck = false;
    if (item.corridor) {
      const auto found = by_name.find(*item.corridor);
      // A corridor name without a setting is treated as automatic, with no shared deck.
      if (found != by_name.end()) {
        if (found->second->structures_explicit) continue;
        shared_deck = found->second->shared_deck;
      }
    }
    const core::Road* road = map.roads.get(item.road);
    if (!road || road->junction) continue;
    auto samples = profile_samples(road->reference_line, step);
    if (!samples) continue;

    CorridorProfile profile;
    const std::size_t n = samples->size();
    profile.stations.reserve(n);
    profile.points.reserve(n);
    for (const CurveSample& sample : *samples) {
      profile.stations.push_back(sample.station);
      profile.points.push_back(sample.point);
    }
    profile.tangents.reserve(n);
    profile.ground.reserve(n);
    profile.half_widths.reserve(n);
    profile.over_water.reserve(n);
    profile.on_structure.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double s = profile.stations[i];
      const core::Point3& p = profile.points[i];
      // Reads the points on both sides of sample i, which is why the points are filled in a loop
      // of their own beforehand.
      const PlanDirection t = plan_direction_at(profile.points, i);
      profile.tangents.emplace_back(t.x, t.y);
      profile.ground.push_back(ground_height_at(ground, p.x, p.y));
      const auto edges = core::road_edge_offsets_at(map, road->id, s);
      // The right offset is negative to the right of the line, so it is negated before comparing:
      // left 7.5 and right −4 give 7.5. The wider side then stands for both sides of a lopsided
      // road.
      profile.half_widths.push_back(edges ? std::max(edges->left, -edges->right) : 0.0);
      profile.over_water.push_back(
          core::region_containing_point(water_regions, p.x, p.y).has_value());
      // Marks samples on structures already on the map; the classification reports them as
      // OnStructure and takes no earthwork from them.
      profile.on_structure.push_back(core::structure_span_at(*road, s) != nullptr);
    }
    profile.corridor = item.corridor;
    profile.road = road->id;
    profile.shared_deck = shared_deck;
    profile.carriageway = carriageway_form(road->form);
    out.push_back(std::move(profile));
  }
  return out;
}

}  // namespace korvane::environment
