// A cubic record of the file (an `elevation`, `laneOffset`, `width`, `border` ...) judged by
// what it does over the stretch it holds, not by the size of its coefficients: some editors
// write a record a micrometre long with a `c` of -7.5e11 and a `d` of 5e17, which together
// change the value by a quarter of a metre there.
#pragma once

#include <string_view>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/xml_records.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// A record running this far or less holds nothing of the road.
inline constexpr double kNoRecordLength = 1e-9;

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

}  // namespace korvane::opendrive
