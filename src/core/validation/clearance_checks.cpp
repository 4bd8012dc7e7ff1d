/*
 * Finds places where roads cross with too little height between them. For a crossing that needs
 * separating, check_crossings_and_clearances asks in turn whether a grade separation is recorded,
 * whether the height difference is enough and, where grade_separation_structure finds a structure,
 * whether there is room under the upper road. The first failure gives the crossing's issue and
 * ends its checks. The last question goes to clearance_shortfall, which compares the crossing
 * itself with nearby places that search_pass gathers along the lane edges of both roads, and
 * describes the worst.
 */
#include "core/validation/clearance_checks.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/geometry/frames.hpp"
#include "core/map/road_frame.hpp"
#include "core/structure/centre_projection.hpp"
#include "core/structure/grade_separations.hpp"
#include "core/structure/linked_road.hpp"
#include "core/structure/road_crossings.hpp"
#include "core/structure/span_frames.hpp"
#include "support/format.hpp"

namespace korvane::core {

using support::format;

namespace {

constexpr double kSearchReach = 60;   // metres either way of a crossing
constexpr double kAllowance = 0.01;   // shortfall tolerated, metres
// Least height difference in metres, which applies even where neither road is on a structure and
// both depths are 0.
constexpr double kMinSeparation = 0.5;

// Null when the road, a span at s or the structure itself is not found; structure_depth_at then
// answers 0 and vertical_gap_between uses the plain clearance.
const Structure* structure_at(const Map& map, const RoadId& road, double s) {
  const Road* found = map.roads.get(road);
  if (!found) return nullptr;
  const StructureSpan* span = structure_span_at(*found, s);
  return span ? map.structures.get(span->structure) : nullptr;
}

// One place to measure: a station and centre height on the upper road, then the same on the lower.
struct Candidate {
  double s_up, z_up, s_low, z_low;
};

// The ends are widened by 1e-6 so that a station computed a rounding error past an end still
// counts.
bool in_span(const RoadSpan& span, const RoadId& road, double s) {
  return span.road == road && span.from - 1e-6 <= s && s <= span.to + 1e-6;
}

// One record must hold both roads, each at its crossing station and in the right role. Records
// whose under side is not a road span are passed over.
const GradeSeparation* recorded_separation(const Map& map, const CrossingLevels& c) {
  for (const GradeSeparation& g : map.grade_separations) {
    const auto* under = std::get_if<RoadSpan>(&g.under);
    if (in_span(g.over, *c.upper, c.upper_station) && under &&
        in_span(*under, *c.lower, c.lower_station)) {
      return &g;
    }
  }
  return nullptr;
}

// A road of a crossing made ready for both passes of the search: its centre samples, and
// lookups of its frames and of the nearest point of its centre. Stays where it is made (the
// projector refers to the samples).
struct SearchRoad {
  SearchRoad(const Map& map, const RoadId& id, const Road& road)
      : id(id),
        centre(road_centre_samples(map, id)),
        frames(road, map.metadata.sampling.max_segment_length),
        projector(centre) {}
  SearchRoad(const SearchRoad&) = delete;
  SearchRoad& operator=(const SearchRoad&) = delete;

  // Members are initialised in this order, so centre is filled before projector is built on it. id
  // is a reference, and the RoadId passed in must outlive this object.
  const RoadId& id;
  const std::vector<StationPoint> centre;
  const RoadFrameLocator frames;
  const CentreProjector projector;
};

// One pass of the search: points of X's outer lane edges within 60 m of s0 that lie on Y.
void search_pass(const Map& map, const SearchRoad& road_x, const SearchRoad& road_y,
                 bool x_is_upper, double s0, std::vector<Candidate>& out) {
  const RoadId& x = road_x.id;
  const RoadId& y = road_y.id;
  // Fewer than two samples make no line to project on, and value() below takes a projection for
  // granted.
  if (road_y.centre.size() < 2) return;
  const double last_x = road_x.centre.empty() ? 0.0 : road_x.centre.back().station;
  const RoadFrameLocator& frames_x = road_x.frames;
  const RoadFrameLocator& frames_y = road_y.frames;
  const CentreProjector& centre_y = road_y.projector;
  // Stations 1 m apart: around s0 = 100 they run from 40 to 160, less those that fall off the
  // road's ends.
  for (int k = -static_cast<int>(kSearchReach); k <= static_cast<int>(kSearchReach); ++k) {
    const double s = s0 + k;
    if (!(s >= 0 && s <= last_x)) continue;
    auto frame = frames_x.frame_at(s);
    const auto edges = road_edge_offsets_at(map, x, s);
    if (!frame || !edges) continue;
    for (const double e : {edges->left, edges->right}) {
      const Point3 p = frame->origin + frame->left * e;
      const auto [s_y, z_y] = centre_y.project(p.x, p.y).value();
      auto frame_y = frames_y.frame_at(s_y);
      const auto edges_y = road_edge_offsets_at(map, y, s_y);
      if (!frame_y || !edges_y) continue;
      const Point3 d = p - frame_y->origin;
      const double across = dot(frame_y->left, d);
      // Offsets grow to the left, so with edges at −3.5 and 7 a point at −2 lies on Y. The tangent
      // test drops points beyond the ends of Y, whose nearest centre point is an end lying more
      // than 0.5 m back along the road.
      if (!(std::fabs(dot(frame_y->tangent, d)) <= 0.5 && edges_y->right <= across &&
            across <= edges_y->left)) {
        continue;
      }
      // Both heights are taken on the centres, not at the edge point p. The stations and heights
      // are swapped as needed so that the upper road comes first whichever road was walked.
      const double z_x = frame->origin.z;
      out.push_back(x_is_upper ? Candidate{s, z_x, s_y, z_y} : Candidate{s_y, z_y, s, z_x});
    }
  }
}

std::optional<std::string> clearance_shortfall(const Map& map, const CrossingLevels& c,
                                               double clearance) {
  const RoadId& upper = *c.upper;
  const RoadId& lower = *c.lower;
  // The crossing itself is the first candidate, so there is a result even when the search finds
  // nothing; another place replaces it on a strictly larger shortfall.
  Candidate worst{c.upper_station, c.upper_height, c.lower_station, c.lower_height};
  double shortfall = vertical_gap_between(map, upper, lower, clearance, worst.s_up, worst.z_up,
                                          worst.s_low, worst.z_low);
  std::vector<Candidate> candidates;
  const Road* upper_road = map.roads.get(upper);
  const Road* lower_road = map.roads.get(lower);
  if (upper_road && lower_road) {
    const SearchRoad up(map, upper, *upper_road);
    const SearchRoad low(map, lower, *lower_road);
    // Both passes are needed: an edge of one road can lie on the other at places where no edge of
    // the other lies on the first.
    search_pass(map, low, up, false, c.lower_station, candidates);
    search_pass(map, up, low, true, c.upper_station, candidates);
  }
  for (const Candidate& k : candidates) {
    const double gap = vertical_gap_between(map, upper, lower, clearance, k.s_up, k.z_up, k.s_low, k.z_low);
    if (gap > shortfall) {
      shortfall = gap;
      worst = k;
    }
  }
  if (!(shortfall > kAllowance)) return std::nullopt;
  const Structure* deck = structure_at(map, upper, worst.s_up);
  const std::string subject = deck && std::holds_alternative<Bridge>(deck->kind)
                                  ? format("the underside of {} under {}", deck->id, upper)
                                  : std::string(upper.text());
  const Structure* roof = structure_at(map, lower, worst.s_low);
  if (roof && std::holds_alternative<Tunnel>(roof->kind)) {
    return format("{} at {:.1} m comes {:.2} m down into the roof of {} round {} at {:.1} m",
                  subject, worst.s_up, shortfall, roof->id, lower, worst.s_low);
  }
  // The figure given is the free height from the lower road to the upper road's underside, whereas
  // the tunnel message above gives the overlap.
  return format("{} at {:.1} m clears {} at {:.1} m by only {:.2} m, not {:.1} m", subject,
                worst.s_up, lower, worst.s_low,
                worst.z_up - structure_depth_at(map, upper, worst.s_up) - worst.z_low, clearance);
}

// A cheap test that spares a map with no structures, motorways or slip roads the search for
// crossings.
bool separation_may_be_needed(const Map& map) {
  if (!map.structures.empty()) return true;
  return std::any_of(map.roads.begin(), map.roads.end(), [](const Road& road) {
    return road.form == RoadForm::Motorway || road.form == RoadForm::SlipRoad;
  });
}

}  // namespace

double structure_depth_at(const Map& map, const RoadId& road, double s) {
  const Structure* structure = structure_at(map, road, s);
  if (!structure) return 0;
  if (const auto* bridge = std::get_if<Bridge>(&structure->kind)) return bridge->deck_depth;
  // Whatever is not a bridge is taken for a tunnel; a further kind in the variant would make
  // std::get throw here.
  return std::get<Tunnel>(structure->kind).lining;
}

double vertical_gap_between(const Map& map, const RoadId& upper, const RoadId& lower,
                            double clearance, double s_up, double z_up, double s_low,
                            double z_low) {
  // Positive when space is lacking. An upper road at 106 with a 1.5 m deck has its underside at
  // 104.5; over a lower road at 100 with clearance 5 the result is 0.5. If the lower road is in a
  // tunnel 5 m clear with 0.6 m lining, its top is 105.6 and the result 1.1, and the clearance is
  // not used.
  const double underside = z_up - structure_depth_at(map, upper, s_up);
  const Structure* below = structure_at(map, lower, s_low);
  const auto* tunnel = below ? std::get_if<Tunnel>(&below->kind) : nullptr;
  const double top = tunnel ? z_low + tunnel->clear_height + tunnel->lining : z_low + clearance;
  return top - underside;
}

void check_crossings_and_clearances(const Map& map, std::optional<double> clearance,
                                    std::vector<ValidationIssue>& issues) {
  if (!separation_may_be_needed(map)) return;
  // With no clearance given, the upper structure need just stay above the lower road's surface or
  // tunnel roof.
  const double room = clearance.value_or(0.0);
  for (const RoadCrossing& crossing : find_road_crossings(map)) {
    if (!crossing_needs_separation(crossing, map)) continue;
    const CrossingLevels c = crossing_levels(crossing);
    const double need = std::max(structure_depth_at(map, *c.upper, c.upper_station),
                                 structure_depth_at(map, *c.lower, c.lower_station));
    // A 1.2 m deck over a road without a structure asks for 1.2 m; without any structure it is 0.5
    // m.
    const double limit = std::max(need, kMinSeparation);
    const double dz = c.upper_height - c.lower_height;
    const auto only_above = [&] {
      return format("{} at {:.1} m is only {:.2} m above {} at {:.1} m", *c.upper,
                    c.upper_station, dz, *c.lower, c.lower_station);
    };
    // A missing record is an issue however large dz is; the height merely chooses the wording.
    if (!recorded_separation(map, c)) {
      const std::string detail =
          dz >= limit ? format("{} at {:.1} m crosses {} at {:.1} m with nothing carrying one "
                               "over the other",
                               *c.upper, c.upper_station, *c.lower, c.lower_station)
                      : only_above();
      issues.push_back(ValidationIssue::UnseparatedCrossing{*c.upper, *c.lower, detail});
      continue;
    }
    if (dz < limit) {
      issues.push_back(ValidationIssue::UnseparatedCrossing{*c.upper, *c.lower, only_above()});
      continue;
    }
    if (!grade_separation_structure(crossing, map)) continue;
    if (auto detail = clearance_shortfall(map, c, room)) {
      issues.push_back(ValidationIssue::InsufficientClearance{*c.upper, *c.lower, std::move(*detail)});
    }
  }
}

}  // namespace korvane::core
