/*
 * Plans a corridor's interchanges one after another and stops at the first refusal. Each is
 * located where its crossroad meets the centre line, through one index of samples shared by them
 * all, and then sent on by kind. Directional and stack layouts take over from there; the others
 * first need a crossroad profile, then the crossroad cut at its terminals, and last the ramps that
 * join those pieces.
 */
#include "corridors/interchanges/plan_interchanges.hpp"

#include <vector>

#include "corridors/interchanges/crossroad_pieces.hpp"
#include "corridors/interchanges/crossroad_profile.hpp"
#include "corridors/interchanges/diamond_terminals.hpp"
#include "corridors/interchanges/directional_interchange.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/interchanges/loop_interchange.hpp"
#include "corridors/interchanges/loop_sides.hpp"
#include "corridors/interchanges/stack_interchange.hpp"

namespace korvane::environment {

namespace {

constexpr double kLoopTerminalHalf = 10.0;  // the trumpet's and cloverleaf's ramps meet there

// The terminals of a diamond (both sides) or a half diamond (its side), `terminal` out.
std::vector<WantedTerminal> diamond_terminals(const InterchangeSpec& spec) {
  std::vector<WantedTerminal> wanted;
  for (const core::Side side : {core::Side::Left, core::Side::Right}) {
    // A half diamond with no side named falls on the left; the other kinds that come here keep
    // both sides, left first.
    if (spec.kind == InterchangeKind::HalfDiamond && side != spec.side.value_or(core::Side::Left)) {
      continue;
    }
    wanted.push_back({side, spec.terminal, false, diamond_terminal_half(spec.kind)});
  }
  return wanted;
}

std::vector<WantedTerminal> loop_terminals(const std::vector<LoopSide>& sides) {
  std::vector<WantedTerminal> wanted;
  for (const LoopSide& side : sides) {
    for (const RampTerminal& terminal : side.terminals) {
      // These distances come out of the finished side layouts, so the sides must be laid before
      // the crossroad can be cut.
      wanted.push_back({side.side, terminal.distance, terminal.crossroad_ends, kLoopTerminalHalf});
    }
  }
  return wanted;
}

support::Result<void, CorridorError> plan_interchange(PlanContext& ctx,
                                                      const SampledLineIndex& index,
                                                      const InterchangeSpec& spec) {
  auto crossing = find_crossing(ctx, index, spec);
  if (!crossing) return support::fail(std::move(crossing).error());
  const InterchangeCrossing& x = *crossing;
  if (spec.kind == InterchangeKind::Directional) return directional_interchange(ctx, index, x);
  if (spec.kind == InterchangeKind::Stack) return stack_interchange(ctx, index, x);

  auto profile = crossroad_profile(ctx, x);
  if (!profile) return support::fail(std::move(profile).error());
  // The record starts with only the name and kind; it passes through the crossroad step before the
  // ramp step takes it.
  PlanInterchange record{spec.name, spec.kind, {}, {}};
  const bool loops =
      spec.kind == InterchangeKind::Trumpet || spec.kind == InterchangeKind::Cloverleaf;
  if (!loops) {
    auto pieces = lay_crossroad(ctx, x, *profile, diamond_terminals(spec), record);
    if (!pieces) return support::fail(std::move(pieces).error());
    return lay_diamond_terminals(ctx, index, x, *profile, *pieces, record);
  }
  auto sides = loop_sides(ctx, x, *profile);
  if (!sides) return support::fail(std::move(sides).error());
  auto pieces = lay_crossroad(ctx, x, *profile, loop_terminals(*sides), record);
  if (!pieces) return support::fail(std::move(pieces).error());
  return assemble_loop_interchange(ctx, x, *profile, *pieces, *sides, std::move(record));
}

}  // namespace

support::Result<void, CorridorError> plan_interchanges(PlanContext& ctx) {
  if (ctx.spec.interchanges.empty()) return {};
  // Built once, after the early return, so a corridor without interchanges does not pay for it.
  const SampledLineIndex index(ctx.alignment.line);
  for (const InterchangeSpec& spec : ctx.spec.interchanges) {
    // What earlier interchanges put into the context stays there when a later one is refused.
    if (auto ok = plan_interchange(ctx, index, spec); !ok) return ok;
  }
  return {};
}

}  // namespace korvane::environment
