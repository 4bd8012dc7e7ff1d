/*
 * Adds the stretches found in the town to a copy of the corridor and plans that copy; a corridor
 * without an urban form goes straight to the planner. Stretches given by hand win over the town's.
 * A refusal at any step loses the notes gathered so far.
 */
#include "corridors/planner/plan_corridor.hpp"

#include <algorithm>
#include <utility>

#include "corridors/plan/corridor_words.hpp"
#include "corridors/planner/corridor_planner.hpp"
#include "corridors/planner/urban_stretches.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::environment {

support::Result<CorridorPlanData, CorridorError> plan_corridor(const CorridorSpec& spec,
                                                               core::Handedness handedness,
                                                               const TownFeatures& town) {
  if (!spec.urban) return corridor_planner(spec, handedness, {});
  KORVANE_TRY(check_corridor(spec));
  std::vector<std::string> notes;
  KORVANE_TRY_ASSIGN(const std::vector<Stretch> stretches, urban_stretches(spec, town, notes));

  CorridorSpec copy = spec;
  // The planner expects this cleared; the form lives on in the stretches added below.
  copy.urban.reset();
  const bool elevated = *spec.urban == UrbanForm::Elevated;
  std::vector<Stretch>& same = elevated ? copy.elevated : copy.sunken;
  const std::vector<Stretch>& other = elevated ? copy.sunken : copy.elevated;
  for (const Stretch& s : stretches) {
    const bool crossed = std::any_of(other.begin(), other.end(), [&](const Stretch& o) {
      // Strict, so stretches that only touch do not clash: 100–300 passes beside 300–500. One that
      // does overlap is dropped whole, not trimmed.
      return s.from < o.to && s.to > o.from;
    });
    if (crossed) {
      notes.push_back(support::format(
          "{}: the town at {:.0}\u2013{:.0} m is not {}: a stretch given by hand is the other way",
          spec.name, s.from, s.to, urban_word(*spec.urban)));
    } else {
      same.push_back(s);
    }
  }
  // Structures are trimmed at both ends of each stretch, so with a 221 m trim two touching 400 m
  // stretches would get no viaduct, while the merged 800 m gets one.
  same = merge_stretches(std::move(same), 0);

  KORVANE_TRY_ASSIGN(CorridorPlanData plan, corridor_planner(copy, handedness, {}));
  notes.insert(notes.end(), std::make_move_iterator(plan.notes.begin()),
               std::make_move_iterator(plan.notes.end()));
  plan.notes = std::move(notes);
  return plan;
}

}  // namespace korvane::environment
