// A profile's records as a reader must find them: the first starting where its road or lane
// does, and none that says nothing new (a cubic piece that continues the one before it, a `line`
// that runs on along the line before it). What a reader finds is the same within 10
// micrometres, or the same to a reader that compares records as equations.
#pragma once

#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/plan_view.hpp"

namespace korvane::opendrive {

// How far a merged record may stray from the records it replaces, in metres (radians for a
// superelevation).
inline constexpr double kMergeTolerance = 1e-5;
// Two cubics whose coefficients in powers of the station (not of the distance from their
// start) differ by less than this, or two lines whose headings do, are one to a reader.
inline constexpr double kSameEquation = 1e-6;

// `p` rewritten about ds = u: the same cubic, its station moved on by u.
core::Poly3Piece shifted_piece(const core::Poly3Piece& p, double u);

// The pieces of a profile whose stations count from the start of its road or lane, from that
// start on: the piece in force there (the last one starting no more than kAtStart after it)
// first, re-expanded about the start when it begins before it, the pieces before it left out;
// when every piece starts later, a constant piece at the first one's value first, since a
// profile holds that value before its first piece (core::Poly3Profile::value_at).
std::vector<core::Poly3Piece> pieces_from_start(std::vector<core::Poly3Piece> pieces);

// The pieces of one profile (each running to the next one's station, the last to `end`) less
// every piece that the last piece kept already describes: its value at the piece's start, end
// and two points between lies within kMergeTolerance of the piece's own, or the two are one
// equation (kSameEquation).
std::vector<core::Poly3Piece> without_continuations(std::vector<core::Poly3Piece> pieces,
                                                    double end);

// Plan-view geometry records with every `line` that runs on along the `line` before it (its
// station where that line ends, its start within kMergeTolerance of that line's extension, and
// its end within kMergeTolerance of it too or its heading within kSameEquation of that line's)
// folded into it.
std::vector<PlanRecord> with_lines_joined(std::vector<PlanRecord> geometries);

}  // namespace korvane::opendrive
