/*
 * Lays viaducts and tunnels on the parts of the elevated and sunken stretches that are high or
 * deep enough. Each stretch is shortened at both ends by a trim worked out from its height or
 * depth and the steepest grade. What is left is split into records of the pieces it covers, and
 * these become one structure each or, with a shared deck, grouped ones.
 */
#include "corridors/planner/corridor_structures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corridors/planner/shared_deck.hpp"
#include "corridors/planner/span_records.hpp"

namespace korvane::environment {

namespace {

// Keeps a zero or tiny grade from making the trims infinite or huge.
constexpr double kLeastGrade = 0.02;
constexpr double kShortestEasing = 120.0;  // m, as the corridor's height eases
constexpr double kViaductClearance = 4.5;  // m of lift where a viaduct starts
constexpr double kShortestStructure = 20.0;

double eased_grade(double max_grade) { return std::fmax(max_grade, kLeastGrade); }

using Trim = double (*)(double, double);

void lay_stretches(PlanContext& ctx, const std::vector<Stretch>& stretches, double depth,
                   Trim trim, bool shared,
                   const std::variant<core::BridgeForm, core::TunnelForm>& form) {
  // One trim serves the whole list, so a stretch needs 2d + 20 m to get a structure.
  const double d = trim(depth, ctx.spec.standard.max_grade);
  for (const Stretch& stretch : stretches) {
    const double from = stretch.from + d;
    const double to = stretch.to - d;
    // Written to give a trim that is not a number no structure.
    if (!(to - from >= kShortestStructure)) continue;
    const std::vector<SpanRecord> records = span_records(ctx, from, to);
    if (shared) {
      // The form is not passed on: shared_decks makes viaducts only, so `shared` must stay false
      // for tunnels.
      for (PlanStructure& deck : shared_decks(records)) {
        ctx.plan.structures.push_back(std::move(deck));
      }
      continue;
    }
    for (const SpanRecord& r : records) {
      ctx.plan.structures.push_back(PlanStructure{{road_span(r, r.from, r.to)}, form});
    }
  }
}

}  // namespace

// Inverts a cosine easing whose steepest slope is 0.8 of the grade. Height 9 at grade 0.04 eases
// over about 442 m and reaches 4.5 m halfway, at about 221 m. The fmin keeps acos in its domain:
// at 4.5 m or lower the trim is the whole easing.
double viaduct_trim(double height, double max_grade) {
  const double easing =
      std::fmax(std::numbers::pi * height / (1.6 * eased_grade(max_grade)), kShortestEasing);
  return easing * std::acos(1 - 2 * std::fmin(kViaductClearance / height, 1.0)) /
         std::numbers::pi;
}

// Depth 10 at grade 0.04 gives 3.5 / 0.032, about 109 m.
double tunnel_trim(double depth, double max_grade) {
  return 0.35 * depth / (0.8 * eased_grade(max_grade));
}

void lay_corridor_structures(PlanContext& ctx) {
  const CorridorSpec& spec = ctx.spec;
  lay_stretches(ctx, spec.elevated, spec.elevated_height, viaduct_trim, spec.shared_deck,
                core::BridgeForm::Viaduct);
  lay_stretches(ctx, spec.sunken, spec.sunken_depth, tunnel_trim, false,
                core::TunnelForm::CutAndCover);
}

}  // namespace korvane::environment
