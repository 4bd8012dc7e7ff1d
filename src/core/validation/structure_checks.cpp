/*
 * Checks that structures and the roads they carry agree with each other, that land and gradients
 * suit each bridge or tunnel, and that grade separations and interchanges name things on the map.
 * The first TIN surface is indexed once and shared by all structures for the land checks. Carried
 * stretches are compared from both sides, first from the structure and then from the road, as are
 * interchanges and their junctions. A walk along a span ends at its first finding, while the other
 * checks go on and may report one element several times.
 */
#include "core/validation/structure_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "core/geometry/count.hpp"
#include "core/geometry/curve_locator.hpp"
#include "core/validation/clearance_checks.hpp"
#include "core/terrain/terrain_grid.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::core {

using support::format;

namespace {

// Metres: both the spacing of the stations walked and the length over which a grade is measured.
constexpr double kLandStep = 5.0;
// One millimetre, so that land just touching a deck or a tunnel top is not a finding.
constexpr double kLandAllowance = 0.001;
// Rise over run, so 12 %.
constexpr double kSteepest = 0.12;
// A walk along a span that would take more steps than this is not made.
constexpr double kMaxSteps = 1'000'000;

using Issues = std::vector<ValidationIssue>;

void invalid(Issues& issues, std::string_view feature, std::string detail) {
  issues.push_back(ValidationIssue::FeatureInvalid{std::string(feature), std::move(detail)});
}

// Guards the loops below: an infinite end would never be reached. The longest span walked is
// 1,000,000 steps of 5 m, or 5,000 km. A reversed span passes, but the loops then make no step.
bool walkable(double from, double to) {
  return std::isfinite(from) && std::isfinite(to) && (to - from) / kLandStep <= kMaxSteps;
}

// The land under the deck or round the tunnel along the span, until its first finding.
void check_land(const Map& map, const Structure& s, const Road& road, const RoadSpan& span,
                const TerrainGrid& grid, Issues& issues) {
  if (!walkable(span.from, span.to)) return;
  const double step = map.metadata.sampling.max_segment_length;
  // Leaves out both ends of the span, 15 m each or a third of a span shorter than 45 m. A span
  // from 100 to 130 has an inset of 10 and is looked at at 110, 115 and 120.
  const double inset = std::min((span.to - span.from) / 3, 15.0);
  const Tin& tin = *grid.tin;
  const CurveLocator along(road.reference_line, step);
  for (double at = span.from + inset; at <= span.to - inset; at += kLandStep) {
    auto sample = along.sample_at(at);
    // No point on the road ends the walk, whereas no land at a point, just below, skips that
    // station only.
    if (!sample) return;
    const auto hit = tin_locate(grid, sample->point.x, sample->point.y);
    if (!hit) continue;
    const TinTriangle& t = tin.triangles[hit->triangle];
    // Height of the land inside the triangle, weighted by its corners: weights 0.5, 0.25 and 0.25
    // on heights 10, 12 and 14 give 11.5.
    const double h = (hit->w0 * tin.nodes[t[0]].z + hit->w1 * tin.nodes[t[1]].z) +
                     hit->w2 * tin.nodes[t[2]].z;
    const double z = sample->point.z;
    if (const auto* bridge = std::get_if<Bridge>(&s.kind)) {
      // With the road at 20 m and a deck 1.5 m deep the underside is at 18.5 m, so land at 18.6 m
      // is reported as 0.10 m above it.
      const double underside = z - bridge->deck_depth;
      if (h > underside + kLandAllowance) {
        invalid(issues, s.id.text(),
                format("the land at {:.1} m stands {:.2} m above the underside of the deck "
                       "carrying {} at {} m",
                       h, h - underside, span.road, at));
        return;
      }
    } else {
      const auto& tunnel = std::get<Tunnel>(s.kind);
      // The reverse of the bridge: land must cover the tunnel. A road at 10 m with 5 m clear and
      // 0.5 m of lining needs land up to 15.5 m.
      const double top = z + tunnel.clear_height + tunnel.lining;
      if (h < top - kLandAllowance) {
        invalid(issues, s.id.text(),
                format("the land at {:.1} m lies {:.2} m below the top of the tunnel round {} "
                       "at {} m",
                       h, top - h, span.road, at));
        return;
      }
    }
  }
}

// The grade of the carried road over each 5 m, until its first finding.
void check_grade(const Map& map, const Structure& s, const Road& road, const RoadSpan& span,
                 Issues& issues) {
  if (!walkable(span.from, span.to)) return;
  const double step = map.metadata.sampling.max_segment_length;
  const CurveLocator along(road.reference_line, step);
  // Only whole 5 m lengths are measured: on a span from 0 to 12 these are 0–5 and 5–10, and the
  // last 2 m are left out.
  for (double at = span.from; at + kLandStep <= span.to; at += kLandStep) {
    auto here = along.sample_at(at);
    auto ahead = along.sample_at(at + kLandStep);
    if (!here || !ahead) continue;
    // The sign is dropped, so a descent counts like a climb: 0.7 m over 5 m is 0.14, reported as
    // 14 %.
    const double slope = std::fabs(ahead->point.z - here->point.z) / kLandStep;
    if (slope > kSteepest) {
      invalid(issues, s.id.text(),
              format("{} climbs {} % at {} m on it; no road is that steep", span.road,
                     slope * 100, at));
      return;
    }
  }
}

// Whether the road has a span that names this structure and matches at both ends within `t`. Both
// ends must match in the same entry: with `t` at 0.01, 10–50 matches 10.005–49.995, but not 10–30
// followed by 30–50.
bool lists(const Road& road, const StructureId& id, const RoadSpan& span, double t) {
  return std::any_of(road.structure.spans.begin(), road.structure.spans.end(),
                     [&](const StructureSpan& s) {
                       return s.structure == id && std::fabs(s.from - span.from) <= t &&
                              std::fabs(s.to - span.to) <= t;
                     });
}

// A null `grid` means there is no land to compare with, and only the land check is left out. A
// missing road skips the rest of its own span, not the other spans.
void check_structure(const Map& map, const Structure& s, const TerrainGrid* grid, double t,
                     Issues& issues) {
  if (s.carries.empty()) invalid(issues, s.id.text(), "carries no road");
  for (const RoadSpan& span : s.carries) {
    const Road* road = map.roads.get(span.road);
    if (!road) {
      issues.push_back(ValidationIssue::MissingRoad{s.id.str(), span.road});
      continue;
    }
    const double length = Curve::length(road->reference_line);
    // Allows `t` beyond either end but no empty or reversed span: on a road of 100 m with `t` at
    // 0.01, 0–100.005 passes, while 0–100.02 and 40–40 do not.
    if (span.from < -t || span.to > length + t || span.from >= span.to) {
      invalid(issues, s.id.text(),
              format("carries {} {:.3}–{:.3}, which is not a stretch of it", span.road, span.from,
                     span.to));
    }
    // Independent of the test above, so one span can give both issues.
    if (!lists(*road, s.id, span, t)) {
      invalid(issues, s.id.text(),
              format("carries {} {:.1}–{:.1}, which does not say it is on it", span.road,
                     span.from, span.to));
    }
    if (grid) check_land(map, s, *road, span, *grid, issues);
    check_grade(map, s, *road, span, issues);
  }
  if (const auto* bridge = std::get_if<Bridge>(&s.kind)) {
    // An infinite depth would pass the comparison with zero, hence the separate test for a finite
    // one.
    if (!(std::isfinite(bridge->deck_depth) && bridge->deck_depth > 0)) {
      invalid(issues, s.id.text(), "a deck with no depth");
    }
    for (const Support& support : bridge->supports) {
      if (!support.base) continue;
      KORVANE_ASSERT(!support.footprint.ring.empty(), "every support has a footprint");
      // The height of the ring's first point stands for the top of the whole support. The
      // assertion above is what makes front() valid.
      const double top = support.footprint.ring.front().z;
      const double base = *support.base;
      if (!std::isfinite(base) || base > top + t) {
        invalid(issues, s.id.text(),
                format("a {} stands from {:.2} m up to {:.2} m",
                       support.kind == SupportKind::Abutment ? "abutment" : "pier", base, top));
      }
    }
    // Needed before the std::get below, which throws for a bridge.
    return;
  }
  const auto& tunnel = std::get<Tunnel>(s.kind);
  // Written as a negation so that NaN fails along with zero and negative values.
  if (!(tunnel.clear_height > 0 && tunnel.lining > 0)) {
    invalid(issues, s.id.text(), "a tunnel needs a positive clear height and lining");
  }
  for (const Portal& portal : tunnel.portals) {
    // A portal may sit at either end of any carried span of its road. With 100–300 carried, one at
    // 300.005 passes when `t` is 0.01, and one at 200 does not.
    const bool at_end = std::any_of(s.carries.begin(), s.carries.end(), [&](const RoadSpan& span) {
      return span.road == portal.road && (std::fabs(portal.station - span.from) <= t ||
                                          std::fabs(portal.station - span.to) <= t);
    });
    if (!at_end) {
      invalid(issues, s.id.text(),
              format("has a portal at {} {:.1}, which is not an end of what it carries",
                     portal.road, portal.station));
    }
  }
}

// The other direction of `lists`: starts from what the roads say, so it finds a road claiming a
// structure that does not carry it. The issue is put on the road.
void check_road_profiles(const Map& map, double t, Issues& issues) {
  for (const Road& road : map.roads) {
    for (const StructureSpan& span : road.structure.spans) {
      const Structure* s = map.structures.get(span.structure);
      if (!s) {
        issues.push_back(ValidationIssue::MissingFeature{road.id.str(), span.structure.str()});
        continue;
      }
      const bool carried = std::any_of(s->carries.begin(), s->carries.end(), [&](const RoadSpan& c) {
        return c.road == road.id && std::fabs(c.from - span.from) <= t &&
               std::fabs(c.to - span.to) <= t;
      });
      if (!carried) {
        invalid(issues, road.id.text(),
                format("says {:.1}–{:.1} is on {}, which does not carry it", span.from, span.to,
                       span.structure));
      }
    }
  }
}

// The structure, the road above and whatever is below are tested independently, so one separation
// can give three issues.
void check_grade_separations(const Map& map, Issues& issues) {
  for (const GradeSeparation& g : map.grade_separations) {
    if (!map.structures.contains(g.via)) {
      issues.push_back(ValidationIssue::MissingFeature{g.id.str(), g.via.str()});
    }
    if (!map.roads.contains(g.over.road)) {
      issues.push_back(ValidationIssue::MissingRoad{g.id.str(), g.over.road});
    }
    // What lies below is either a stretch of road or a land cover, and only the alternative held
    // is looked up.
    if (const auto* road = std::get_if<RoadSpan>(&g.under)) {
      if (!map.roads.contains(road->road)) {
        issues.push_back(ValidationIssue::MissingRoad{g.id.str(), road->road});
      }
    } else if (const auto& cover = std::get<LandCoverId>(g.under); !map.land_covers.contains(cover)) {
      issues.push_back(ValidationIssue::MissingFeature{g.id.str(), cover.str()});
    }
  }
}

void check_interchanges(const Map& map, Issues& issues) {
  for (const Interchange& interchange : map.interchanges) {
    for (const JunctionId& id : interchange.junctions) {
      const Junction* junction = map.junctions.get(id);
      if (!junction) {
        issues.push_back(ValidationIssue::MissingJunction{interchange.id.str(), id});
      } else if (junction->interchange != interchange.id) {
        invalid(issues, id.text(), format("listed by {} but does not name it", interchange.id));
      }
    }
    for (const RoadId& road : interchange.roads) {
      if (!map.roads.contains(road)) {
        issues.push_back(ValidationIssue::MissingRoad{interchange.id.str(), road});
      }
    }
    for (const StructureId& structure : interchange.structures) {
      if (!map.structures.contains(structure)) {
        issues.push_back(ValidationIssue::MissingFeature{interchange.id.str(), structure.str()});
      }
    }
  }
  // The pass above meets only junctions that some interchange lists; this one finds those that
  // name an interchange which does not list them.
  for (const Junction& junction : map.junctions) {
    if (!junction.interchange) continue;
    const Interchange* named = map.interchanges.get(*junction.interchange);
    // An interchange that is not on the map counts as not listing the junction, so both cases give
    // the same issue.
    const bool listed = named && std::find(named->junctions.begin(), named->junctions.end(),
                                           junction.id) != named->junctions.end();
    if (!listed) {
      invalid(issues, junction.id.text(),
              format("names {}, which does not list it", *junction.interchange));
    }
  }
}

}  // namespace

void check_structures(const Map& map, std::optional<double> clearance, Issues& issues, double t) {
  // The land under the structures: none to look up without one.
  std::optional<TerrainGrid> grid;
  // The index is built only when there is both land and a structure to compare. Only the first
  // surface is used.
  if (!map.tin_surfaces.empty() && !map.structures.empty()) {
    grid = terrain_grid(map.tin_surfaces[0].tin);
  }
  for (const Structure& s : map.structures) {
    check_structure(map, s, grid ? &*grid : nullptr, t, issues);
  }
  check_road_profiles(map, t, issues);
  check_grade_separations(map, issues);
  check_interchanges(map, issues);
  check_crossings_and_clearances(map, clearance, issues);
}

}  // namespace korvane::core
