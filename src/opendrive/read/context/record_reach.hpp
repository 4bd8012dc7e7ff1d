// A cubic record of the file (an `elevation`, `laneOffset`, `width`, `border` ...) judged by
// what it does over the stretch it holds, not by the size of its coefficients: some editors
// write a record a micrometre long with a `c` of -7.5e11 and a `d` of 5e17, which together
// change the value by a quarter of a metre there.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/xml_records.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// A record running this far or less holds nothing of the road.
inline constexpr double kNoRecordLength = 1e-9;

// No road's lanes lie further than this from its reference line: a record of a lane offset,
// width or border whose cubic carries them further (one running away over a long stretch)
// leaves its road out, so that nothing is laid or exported that far out.
inline constexpr double kFarthestLanes = 10000;

// Where over t from `from` to `to` the cubic a + b·t + c·t² + d·t³ of `piece` (t from its
// station) may be at its most or least: both ends and its turning points between, ascending
// (an end repeated where there are fewer turning points).
std::array<double, 4> cubic_turns(const core::Poly3Piece& piece, double from, double to);

// Each term of the record's cubic over its `length` (a, b·L, c·L², d·L³) a number a map holds;
// otherwise the read fails at `place`, naming the coefficient, the record's element (`name`,
// "width") and station, and what it makes there. A coefficient that is no number a map holds
// itself, with a term that is none either, is refused as that number. `piece` holds the
// record's station and coefficients as read (each finite).
support::Result<void, OpenDriveReadError> check_record_reach(const XmlElement& element,
                                                             std::string_view name,
                                                             const core::Poly3Piece& piece,
                                                             double length,
                                                             const FilePlace& place);

// How far out, in km, as a warning says it: to 100 m, or to the metre where that would not
// tell it from the limit ("12.5", "10.003").
std::string km_shown(double metres);

// The road left out for what `what` says carries its lanes further than kFarthestLanes out:
// "{what}, further from the reference line than the 10 km any road's lanes keep within".
OpenDriveReadError lanes_beyond_reach(std::string_view what);

// The road left out (an OpenDriveReadError::road_left_out at `place`, naming the record's
// element `name`, station and how far out it runs) when the record's cubic, over its
// `length`, goes further than kFarthestLanes from zero; a width (`width`) only where it is
// wider, a width below zero being held at zero.
support::Result<void, OpenDriveReadError> check_lanes_within_reach(std::string_view name,
                                                                   const core::Poly3Piece& piece,
                                                                   double length, bool width,
                                                                   const FilePlace& place);

}  // namespace korvane::opendrive
