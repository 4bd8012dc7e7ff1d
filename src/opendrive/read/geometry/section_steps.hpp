// Where a road's lane sections start, for the records of its profiles (elevation,
// superelevation, lane offset) that converters write at stations rounded to the millimetre: a
// record that stands within a millimetre of a lane section's start (0.27 mm before it, say)
// belongs to that section, and is read from its start, so that the step it makes falls where
// the section's lanes begin and end and not a hair inside a lane. The record's cubic is kept
// as written, re-based to start there; what moving it does over the stretch between is
// measured, for the warning that names a move of more than a millimetre.
//
//   const SectionStarts starts = section_starts(road);   // the road's `road` element
//   if (auto to = starts.rounded_to(s)) piece = started_at(piece, *to);
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/xml_records.hpp"

namespace korvane::opendrive {

// A record this close to a lane section's start (and not on it) is that section's.
inline constexpr double kRoundedStation = 1e-3;  // m
// A move of what a profile carries past this is named.
inline constexpr double kNamedMove = 1e-3;  // m

struct SectionStart {
  double station = 0;
  // How far the lanes about it reach from the reference line, near enough: the larger of
  // the sums of the widest record of each lane on either side, in the sections either side.
  double reach = 0;
};

struct SectionStarts {
  std::vector<SectionStart> starts;  // after the road's first, ascending
  std::optional<double> first;       // the road's first section's start

  // The start within kRoundedStation of `station`, not on it (the nearest); none else, and
  // none where `station` is a section's start itself (the first's included).
  std::optional<SectionStart> rounded_to(double station) const;
};

// The `laneSection` starts of the road's own `lanes`, after the first by station; a `s` that
// is no number is passed over (the sections' own reading names it).
SectionStarts section_starts(const XmlElement& road);

// The record's cubic, the same along, re-based to start at `to`.
core::Poly3Piece started_at(const core::Poly3Piece& piece, double to);

// How far the profile's value moves when `piece` starts at `to` instead of its station, over
// the stretch between, `before` being the record in force before it (none: nothing moves, the
// first record holding from the road's start).
double moved_by(const core::Poly3Piece* before, const core::Poly3Piece& piece, double to);

}  // namespace korvane::opendrive
