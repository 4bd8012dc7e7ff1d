/*
 * Runs the planning steps over one shared PlanContext and hands back the plan they built in it.
 * Each step works on what earlier ones left in the context, so the order in lay is part of the
 * result. The first refusal ends the run, and the context goes with everything laid so far.
 */
#include "corridors/planner/corridor_planner.hpp"

#include "corridors/interchanges/plan_interchanges.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/plan/plan_limits.hpp"
#include "corridors/planner/carriageway_pieces.hpp"
#include "corridors/planner/corridor_structures.hpp"
#include "corridors/planner/end_transition.hpp"
#include "corridors/planner/lone_ramps.hpp"
#include "corridors/planner/piece_roads.hpp"
#include "corridors/planner/slip_roads.hpp"
#include "corridors/planner/terminal_turns.hpp"

namespace korvane::environment {

namespace {

support::Result<void, CorridorError> lay(PlanContext& ctx,
                                         std::span<const FlyoverNose> flyover_noses) {
  if (auto ok = plan_interchanges(ctx); !ok) return ok;
  if (auto ok = add_lone_ramps(ctx); !ok) return ok;
  add_flyover_noses(ctx, flyover_noses);
  // Interchanges, lone ramps and flyover noses must all have added their requests by now: a later
  // one would get no nose and so no cut in its carriageway.
  collect_noses(ctx);
  if (auto ok = cut_pieces(ctx); !ok) return ok;
  // Needs the cut pieces and must come before their roads, as it shortens an end piece and inserts
  // new ones beside it.
  lay_end_transition(ctx);
  if (auto ok = lay_piece_roads(ctx); !ok) return ok;
  if (auto ok = lay_slip_requests(ctx); !ok) return ok;
  note_tight_terminals(ctx);
  lay_corridor_structures(ctx);
  return {};
}

}  // namespace

support::Result<CorridorPlanData, CorridorError> corridor_planner(
    const CorridorSpec& spec, core::Handedness handedness,
    std::span<const FlyoverNose> flyover_noses) {
  if (auto ok = check_corridor(spec); !ok) return support::fail(std::move(ok).error());
  if (auto ok = check_plan_numbers(spec); !ok) return support::fail(std::move(ok).error());

  PlanContext ctx(spec, handedness);
  ctx.plan_branch = &corridor_planner;
  if (auto ok = begin_plan(ctx); !ok) return support::fail(std::move(ok).error());
  if (auto ok = lay(ctx, flyover_noses); !ok) return support::fail(std::move(ok).error());
  // Moved because a member of a local is not moved out on return by itself.
  return std::move(ctx.plan);
}

}  // namespace korvane::environment
