/*
 * Finds where a road passes over another road or over water by means of a structure, and replaces
 * the map's grade separations with the result. Candidates are gathered from road crossings first,
 * then from bridges whose outline meets water; a second pass numbers and stores them. The
 * structures and the roads' span profiles are only read, so they must be in place beforehand. The
 * crossing queries share one rule for which road is the upper one.
 */
#include "core/structure/grade_separations.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/rings.hpp"
#include "core/ids/names.hpp"
#include "core/structure/linked_road.hpp"
#include "core/structure/span_frames.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

// The first span of the road containing s names a structure on the map: that structure.
const Structure* structure_at(const Map& map, const RoadId& road, double s) {
  // Null when the road, a span at s or the named structure is missing.
  const Road* found = map.roads.get(road);
  if (!found) return nullptr;
  const StructureSpan* span = structure_span_at(*found, s);
  return span ? map.structures.get(span->structure) : nullptr;
}

// The lanes' half-width of the road at s, plus a metre; 6 m where it cannot be had.
double reach_across(const Map& map, const RoadId& road, double s) {
  // Edges at 5 and −3 give half of 8 plus 1, so 5 m.
  const auto edges = road_edge_offsets_at(map, road, s);
  return edges ? (edges->left - edges->right) * 0.5 + 1.0 : 6.0;
}

// Clamped to the road: s = 3 with a reach of 5 gives 0–8. For a road not on the map the far end
// stays unclamped.
RoadSpan span_across(const Map& map, const RoadId& road, double s, double reach) {
  const Road* found = map.roads.get(road);
  const double length = found ? Curve::length(found->reference_line) : std::nan("");
  const double to = std::isnan(length) ? s + reach : std::min(s + reach, length);
  return RoadSpan{road, std::max(s - reach, 0.0), to};
}

// What lies under is either a stretch of road or a land cover.
struct Candidate {
  RoadSpan over;
  GradeSeparationUnder under;
  StructureId via;
};

bool is_water(const std::string& kind) {
  return kind == "water" || kind == "river" || kind == "canal";
}

}  // namespace

// At equal heights the first road counts as the upper one. The result points into the crossing,
// which must outlive it.
CrossingLevels crossing_levels(const RoadCrossing& c) {
  if (c.first_height >= c.second_height) {
    return {&c.first_road, c.first_station, c.first_height, &c.second_road, c.second_station,
            c.second_height};
  }
  return {&c.second_road, c.second_station, c.second_height, &c.first_road, c.first_station,
          c.first_height};
}

// A bridge under the upper road wins over a tunnel round the lower one. The reverse pairing, an
// upper road in a tunnel or a lower road on a bridge, does not count.
std::optional<StructureId> grade_separation_structure(const RoadCrossing& crossing,
                                                      const Map& map) {
  const CrossingLevels levels = crossing_levels(crossing);
  const Structure* upper = structure_at(map, *levels.upper, levels.upper_station);
  if (upper && std::holds_alternative<Bridge>(upper->kind)) return upper->id;
  const Structure* lower = structure_at(map, *levels.lower, levels.lower_station);
  if (lower && std::holds_alternative<Tunnel>(lower->kind)) return lower->id;
  return std::nullopt;
}

// One qualifying road is enough; a road missing from the map does not qualify.
bool crossing_needs_separation(const RoadCrossing& crossing, const Map& map) {
  const auto needs = [&](const RoadId& id, double s) {
    const Road* road = map.roads.get(id);
    if (!road) return false;
    return road->form == RoadForm::Motorway || road->form == RoadForm::SlipRoad ||
           structure_span_at(*road, s) != nullptr;
  };
  return needs(crossing.first_road, crossing.first_station) ||
         needs(crossing.second_road, crossing.second_station);
}

void build_grade_separations(Map& map) {
  // Clearing first keeps repeated runs from adding up, and leaves the list empty when the map has
  // no structures.
  map.grade_separations = {};
  if (map.structures.empty()) return;
  std::vector<Candidate> candidates;
  for (const RoadCrossing& crossing : find_road_crossings(map)) {
    auto via = grade_separation_structure(crossing, map);
    if (!via) continue;
    const CrossingLevels levels = crossing_levels(crossing);
    // The reaches are swapped on purpose: the stretch along one road has to span the width of the
    // other. With lower edges at 5 and −5 the reach is 6, so an upper station of 100 gives 94–106.
    const double lower_reach = reach_across(map, *levels.lower, levels.lower_station);
    const double upper_reach = reach_across(map, *levels.upper, levels.upper_station);
    candidates.push_back(Candidate{
        span_across(map, *levels.upper, levels.upper_station, lower_reach),
        span_across(map, *levels.lower, levels.lower_station, upper_reach), std::move(*via)});
  }
  // Every span a bridge carries becomes a candidate once its outline meets the water, without
  // testing the spans one by one.
  for (const Structure& structure : map.structures) {
    if (!std::holds_alternative<Bridge>(structure.kind)) continue;
    for (const LandCover& cover : map.land_covers) {
      if (!is_water(cover.kind)) continue;
      if (!rings_intersect(std::span<const Point3>(structure.outline.ring), cover.area.ring)) continue;
      for (const RoadSpan& span : structure.carries) {
        candidates.push_back(Candidate{span, cover.id, structure.id});
      }
    }
  }

  // Counters are looked up by key only; the separations follow the candidates' order.
  std::map<std::string, std::uint64_t> counters;
  for (Candidate& candidate : candidates) {
    std::string key(strip_prefix(candidate.over.road.text(), "road/"));
    key += '/';
    if (const auto* road = std::get_if<RoadSpan>(&candidate.under)) {
      key += strip_prefix(road->road.text(), "road/");
    } else {
      std::string cover(strip_prefix(std::get<LandCoverId>(candidate.under).text(), "landcover/"));
      // Slashes become underscores so that the cover adds a single segment to the key:
      // "landcover/park/lake" ends as park_lake.
      std::replace(cover.begin(), cover.end(), '/', '_');
      key += cover;
    }
    // A new key starts at 0, so a road "main" passing over "side" twice gives main/side/0 and
    // main/side/1.
    std::uint64_t& counter = counters[key];
    GradeSeparationId id = GradeSeparationId::named(support::format("{}/{}", key, counter));
    ++counter;
    // The number is used up even when the identifier is taken, and that candidate is dropped.
    if (map.grade_separations.contains(id)) continue;
    GradeSeparationId key_id = id;
    (void)map.grade_separations.insert(
        std::move(key_id), GradeSeparation{std::move(id), std::move(candidate.over),
                                           std::move(candidate.under), std::move(candidate.via)});
  }
}

}  // namespace korvane::core
