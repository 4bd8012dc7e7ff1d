// Viaduct decks shared by both carriageways where they run over the same stretch.
#pragma once

#include <span>
#include <vector>

#include "corridors/plan/plan_structure.hpp"
#include "corridors/planner/span_records.hpp"

namespace korvane::environment {

// Cuts each record at the ends of the other carriageways' records that overlap it without
// one lying within the other widened by 10 m (cuts under 10 m from an end or from the cut
// before skipped), then groups the pieces longest first: each joins the first group founded
// by another carriageway's piece whose range, widened by 10 m, holds it, or founds one. A
// group is one viaduct with its members' spans in the order they joined.
std::vector<PlanStructure> shared_decks(std::span<const SpanRecord> records);

}  // namespace korvane::environment
