#include "corridors/interchanges/stack_interchange.hpp"

#include <cmath>
#include <numbers>
#include <unordered_map>
#include <variant>

#include "corridors/plan/corridor_alignment.hpp"
#include "corridors/ramps/plan_crossing.hpp"
#include "corridors/ramps/stack_flyovers.hpp"
#include "corridors/ramps/viaduct_span.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using support::format;

namespace {

constexpr double kZoneBeyond = 5.0;  // m beyond the corridor's edge round the crossing
constexpr double kLevelStep = 7.5;
constexpr double kLeastLift = 0.5;
constexpr double kLeastGrade = 0.02;  // as the corridor's heights ease a lift
constexpr double kShortestEasing = 120.0;
constexpr double kLiftBeyond = 10.0;  // of the lift beyond the zone
constexpr double kOnBranch = 1.0;     // m the crossing may lie off the branch
constexpr double kFarthestReach = 5000.0;
constexpr double kReachStep = 10.0;
constexpr double kKeptBeyond = 5.0;  // of a branch structure beyond the corridor's zone
constexpr double kSunkenDepth = 10.0;

CorridorError refusal(std::string text) { return CorridorError::message_text(text); }

CorridorSpec branch_of(const PlanContext& ctx, const InterchangeCrossing& x) {
  CorridorSpec branch;
  branch.name = format("{}_branch", x.slug);
  branch.centre = x.spec->crossroad;
  branch.standard = ctx.spec.standard;
  branch.lanes = ctx.spec.lanes;
  branch.explicit_structures = ctx.spec.explicit_structures;
  branch.shared_deck = ctx.spec.shared_deck;
  branch.sunken_depth = kSunkenDepth;
  branch.handedness = ctx.handedness;
  return branch;
}

// Of every span of every branch structure, the part over the corridor: from 5 m before the
// first point of its road within the zone to 5 m after the last. Structures left without
// a span are dropped.
std::vector<PlanStructure> kept_structures(const PlanContext& ctx, const SampledLineIndex& index,
                                           const CorridorPlanData& branch) {
  std::unordered_map<std::string, const PlanRoad*> roads;
  for (const PlanRoad& road : branch.roads) roads.emplace(road.name, &road);
  const double zone = ctx.edge + kZoneBeyond;
  std::vector<PlanStructure> kept;
  for (const PlanStructure& structure : branch.structures) {
    PlanStructure part{{}, structure.form};
    for (const PlanSpan& span : structure.spans) {
      const auto found = roads.find(span.road);
      if (found == roads.end()) continue;
      const std::vector<core::Point3>& points = found->second->points;
      const std::vector<double> stations = plan_stations(points);
      std::optional<double> first;
      double last = 0;
      for (std::size_t k = 0; k < points.size(); ++k) {
        if (!(stations[k] >= span.from && stations[k] <= span.to)) continue;
        if (!(std::fabs(index.nearest({points[k].x, points[k].y}).offset) <= zone)) continue;
        if (!first) first = stations[k];
        last = stations[k];
      }
      if (!first) continue;
      part.spans.push_back({span.road, std::fmax(*first - kKeptBeyond, span.from),
                            std::fmin(last + kKeptBeyond, span.to)});
    }
    if (!part.spans.empty()) kept.push_back(std::move(part));
  }
  return kept;
}

template <class T>
void append(std::vector<T>& to, std::vector<T>&& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The lift over the corridor's highest point round the crossing, a level up at least 0.5 m,
// and the half-length of the branch's elevated stretch that carries it.
struct Lift {
  double h_main = 0;  // the corridor's greatest height round the crossing
  double height = 0;  // e
  double half = 0;    // D_b
};

Lift lift_of(const PlanContext& ctx, const InterchangeCrossing& x, const CorridorSpec& branch,
             const core::VerticalProfile& branch_profile, double s_b) {
  const double zone = ctx.edge + kZoneBeyond;
  Lift lift;
  lift.h_main =
      max_over_range(corridor_height(ctx.spec, ctx.alignment.profile), x.s - zone, x.s + zone);
  const double h_branch =
      -max_over_range(negated_profile_height(branch_profile), s_b - zone, s_b + zone);
  lift.height = std::fmax(lift.h_main + kLevelStep - h_branch, kLeastLift);
  const double easing =
      lift.height * std::numbers::pi / (std::fmax(branch.standard.max_grade, kLeastGrade) * 1.6);
  lift.half = std::fmax(easing, kShortestEasing) + ctx.edge + kLiftBeyond;
  return lift;
}

// The least workable reach from the one given, 10 m at a time; a stack is built only at the
// reach given. Counted, so that a reach too far below the limit to step from ends too.
support::Result<std::vector<StackRamp>, CorridorError> ramps_at_reach(const StackSite& site,
                                                                      double given) {
  const auto trials = static_cast<std::uint64_t>(kFarthestReach / kReachStep);
  for (std::uint64_t k = 0;; ++k) {
    const double reach = given + static_cast<double>(k) * kReachStep;
    if (!(reach <= kFarthestReach) || k > trials) {
      return support::fail(refusal(
          format("{}: the flyovers of the stack cannot be laid out at an easy grade", site.name)));
    }
    auto layout = stack_flyovers(site, reach);
    if (!layout) return support::fail(std::move(layout).error());
    if (std::holds_alternative<MoreRoom>(*layout)) continue;
    if (k > 0) {
      return support::fail(refusal(format(
          "{}: the flyovers of a stack need room to climb; give it a reach of {:.0} m or more",
          site.name, reach)));
    }
    return std::get<std::vector<StackRamp>>(std::move(*layout));
  }
}

// Every ramp a slip road of the corridor and a nose on the branch; a flyover also its
// viaduct. The ramps' names, in order.
std::vector<std::string> hand_over(PlanContext& ctx, std::vector<StackRamp> ramps,
                                   std::vector<FlyoverNose>& noses) {
  std::vector<std::string> names;
  for (StackRamp& ramp : ramps) {
    if (ramp.flyover) {
      ctx.plan.structures.push_back(
          viaduct_span(ramp.name, ramp.points, ramp.deck_from, ramp.deck_to));
    }
    noses.push_back({ramp.name, ramp.branch_station, ramp.branch_side, !ramp.on});
    SlipRequest request;
    request.kind = SlipKind::StackFlyover;
    request.points = std::move(ramp.points);
    request.name = ramp.name;
    request.carriageway = ramp.carriageway;
    request.station = ramp.station;
    request.on = ramp.on;
    ctx.requests.push_back(std::move(request));
    names.push_back(std::move(ramp.name));
  }
  return names;
}

// The branch's plan into the corridor's, with the stack's record.
void merge_branch(PlanContext& ctx, const SampledLineIndex& index, const InterchangeSpec& spec,
                  CorridorPlanData b, std::vector<std::string> ramp_names,
                  const std::vector<std::string>& sampling_notes) {
  PlanInterchange record{spec.name, spec.kind, b.junctions, {}};
  for (const PlanRoad& road : b.roads) record.roads.push_back(road.name);
  append(record.roads, std::move(ramp_names));

  std::vector<PlanStructure> kept = kept_structures(ctx, index, b);
  // The branch plan opens with the sampling notes of the same line: those stay with it.
  auto notes = b.notes.begin();
  for (const std::string& dropped : sampling_notes) {
    if (notes == b.notes.end() || *notes != dropped) break;
    ++notes;
  }
  b.notes.erase(b.notes.begin(), notes);

  append(ctx.plan.roads, std::move(b.roads));
  append(ctx.plan.junctions, std::move(b.junctions));
  append(ctx.plan.connections, std::move(b.connections));
  append(ctx.plan.signals, std::move(b.signals));
  append(ctx.plan.structures, std::move(kept));
  append(ctx.plan.crossroads, std::move(b.crossroads));
  append(ctx.plan.ground_points, std::move(b.ground_points));
  append(ctx.plan.notes, std::move(b.notes));
  ctx.plan.interchanges.push_back(std::move(record));
}

}  // namespace

support::Result<void, CorridorError> stack_interchange(PlanContext& ctx,
                                                       const SampledLineIndex& index,
                                                       const InterchangeCrossing& x) {
  const InterchangeSpec& spec = *x.spec;
  CorridorSpec branch = branch_of(ctx, x);
  // The branch's own sampling notes are the crossroad's business, not the corridor's.
  std::vector<std::string> sampling_notes;
  auto alignment = corridor_alignment(branch, sampling_notes);
  if (!alignment) return support::fail(std::move(alignment).error());
  const SampledLine& line = alignment->line;
  const SampledLineIndex branch_index(line);
  const StationOffset on_branch = branch_index.nearest(x.centre);
  if (!(std::fabs(on_branch.offset) <= kOnBranch)) {
    return support::fail(
        refusal(format("{}: the crossroad does not cross the corridor", spec.name)));
  }
  const double s_b = on_branch.station;
  const Lift lift = lift_of(ctx, x, branch, alignment->profile, s_b);
  branch.elevated = {{s_b - lift.half, s_b + lift.half}};
  branch.elevated_height = lift.height;

  StackSite site;
  site.name = spec.name;
  site.slug = x.slug;
  site.corridor = {&ctx.alignment.line, &index, corridor_height(ctx.spec, ctx.alignment.profile)};
  site.branch = {&line, &branch_index, corridor_height(branch, alignment->profile)};
  site.carriageways = ctx.carriageways;
  site.width = ctx.width;
  site.edge = ctx.edge;
  site.sigma = ctx.sigma;
  site.station = x.s;
  site.origin = x.centre;
  site.heading = x.heading;
  site.branch_station = s_b;
  site.handedness = ctx.handedness;
  site.half_median = ctx.spec.standard.median / 2;
  site.measures = stack_measures(ctx.spec.standard, ctx.edge);
  site.h_main = lift.h_main;
  site.level_step = kLevelStep;
  site.ramp_standard = ctx.ramp_standard;
  site.lift_half_length = lift.half;
  auto ramps = ramps_at_reach(site, spec.reach);
  if (!ramps) return support::fail(std::move(ramps).error());

  std::vector<FlyoverNose> noses;
  std::vector<std::string> ramp_names = hand_over(ctx, std::move(ramps).value(), noses);
  KORVANE_ASSERT(ctx.plan_branch != nullptr, "a stack planned outside corridor_planner");
  auto planned = ctx.plan_branch(branch, ctx.handedness, noses);
  if (!planned) return support::fail(std::move(planned).error());
  merge_branch(ctx, index, spec, std::move(planned).value(), std::move(ramp_names), sampling_notes);
  return {};
}

}  // namespace korvane::environment
