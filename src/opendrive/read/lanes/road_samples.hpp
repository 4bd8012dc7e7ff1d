// A read road's samples: the points of the file's own reference line (file_plan.hpp) at
// which its lanes are laid out, each with the file's height and grade there, so that every
// vertex of a lane lies where the file's lane does.
//
// The stations: the ends of every line, the pieces of every other curve in equal steps short
// enough for its outer lanes (by its curvature), every elevation record's station and its
// curved stretches every h, every section's start and the road's end, every lane height
// knot, the stretches of widths, banking and lane offset that change, every h, and a
// micrometre either side of every step in a width (lane_widths.hpp) and before every turn of
// the plan view (plan_turns.hpp) and every step of the banking or the lane offset inside a
// section (each evaluated by the record in force, so a step is a step at any h). Then,
// where a lane line between two samples would run longer than h (an outer lane on a tight
// curve, a lane that widens fast), the stretch is cut further, so that nothing draws a chord
// between two of a lane's vertices. Only a line's stretch longer than h, along which every
// lane runs straight, is left whole.
#pragma once

#include <span>
#include <vector>

#include "core/builder/section_layout.hpp"
#include "core/errors/geometry_error.hpp"
#include "core/geometry/frames.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The stations above before any stretch is cut for its chords, and a micrometre before each
// of `turns` (the stations where the plan view's pieces meet turned, ascending: each piece's
// lanes stay on its frame up to there), ascending, each once, within the plan view.
support::Result<std::vector<double>, core::GeometryError> lane_stations(
    const FilePlan& plan, const core::Poly3Profile& superelevation,
    const core::Poly3Profile& lane_offset, const std::vector<SectionRead>& sections,
    std::span<const double> turns, double step);

// The frames at those stations: the file's samples there, two at each of `turns`.
support::Result<core::RoadFrames, core::GeometryError> frames_at(
    const FilePlan& plan, const core::Poly3Profile& superelevation,
    const std::vector<double>& stations, std::span<const double> turns);

// A stretch of stations.
struct Stretch {
  double from = 0;
  double to = 0;
};

// Appends the stations that cut every stretch of the section (its lanes laid out by
// `layout`) along which some lane line runs further than `step` into steps that do not, and
// those stretches to `cut`; only the stretches within `only` (ascending) when it has any.
support::Result<void, core::GeometryError> chord_cuts(const core::RoadFrames& frames,
                                                      const SectionRead& section,
                                                      const core::SectionLayout& layout,
                                                      double step, std::span<const Stretch> only,
                                                      std::vector<double>& cuts,
                                                      std::vector<Stretch>& cut);

// The stations with the cuts among them, ascending, each once, within the plan view.
void add_cuts(std::vector<double>& stations, const std::vector<double>& cuts,
              const FilePlan& plan);

}  // namespace korvane::opendrive
