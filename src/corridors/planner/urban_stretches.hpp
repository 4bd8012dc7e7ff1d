// The stretches of a corridor's centre line that pass through its town, grown by the
// length its lift or dip takes at the corridor's grade.
#pragma once

#include <string>
#include <vector>

#include "environment/records/corridor_error.hpp"
#include "environment/records/corridor_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Sorted by start (equal starts keep their order); a stretch that starts at most `gap`
// beyond the end of the one kept before it (strictly less, for a positive gap) extends it.
std::vector<Stretch> merge_stretches(std::vector<Stretch> stretches, double gap);

// Nothing without `urban`. Otherwise the centre line, sampled (its own notes dropped), is
// walked at equal steps of at most 5 m; a station within half-width + 60 m of a street's
// line, or inside or within 60 m of a pad's outline, is in town. Stations in town no more
// than 7.5 m apart make a run; each run is grown by the lift's ramp length + 20 m either
// side (clamped to the line), with a note when it comes nearer an end than that. The
// stretches are merged with a gap of 200 m. Refuses what the sampling refuses.
support::Result<std::vector<Stretch>, CorridorError> urban_stretches(
    const CorridorSpec& spec, const TownFeatures& town, std::vector<std::string>& notes);

}  // namespace korvane::environment
