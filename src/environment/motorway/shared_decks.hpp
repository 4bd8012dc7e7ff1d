// Bridge ranges of carriageways that run side by side, joined onto shared decks.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "environment/motorway/structure_ranges.hpp"
#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

// The samples of one corridor profile: plan points and their classification, one each.
struct DeckLine {
  std::span<const core::Point3> points;
  std::span<const ClassifiedSample> samples;
};

// A bridge range of a carriageway whose corridor shares its decks.
struct DeckCandidate {
  std::string corridor;  // empty when the road names none
  core::RoadId road;
  Stretch range;          // after snapping
  bool over_water = false;  // a water sample lies within the range
  std::size_t line = 0;     // the DeckLine of its profile
};

// The candidates joined into groups, each group in candidate order, the groups by their first
// candidate; a candidate that joined none is a group of one. Two candidates of one corridor
// on different roads join when, at some sample of the later one inside its range, the nearest
// sample of the earlier one lies inside its own range, 0.5 to 30 m across its line, within
// half a sample spacing plus 0.5 m along it, and the two lines run within about 20° of
// parallel or antiparallel (|u · v| ≥ 0.94).
std::vector<std::vector<std::size_t>> deck_groups(std::span<const DeckCandidate> candidates,
                                                  std::span<const DeckLine> lines);

// The span each member of a group carries on the shared deck: its own range grown sample by
// sample towards the ends of the other members (taken across to its line where they lie
// within 30 m of it), while the samples are not on a structure, clear the ground by more than
// 2.5 m and lie in no other candidate's range on the same road. One per member, in order.
std::vector<Stretch> member_spans(std::span<const std::size_t> group,
                                  std::span<const DeckCandidate> candidates,
                                  std::span<const DeckLine> lines);

}  // namespace korvane::environment
