// The records of one of a road's profiles (its `elevation`, `superelevation` or `laneOffset`
// records), as the road holds them: each a cubic from its station to the next record's, the
// last to where the road's plan view ends.
//
// Out of station order, they are read in it (a warning names them as written). A record that
// starts where the road ends or past it, and one of no length (the next starts within 1e-9 m,
// as some editors write a record with huge coefficients), hold nothing of the road and are
// left out with a warning; the later of two at one station holds from there on. A record's
// coefficients are judged by what they do over its length: a term that reaches beyond what a
// map holds refuses the read, naming the record and the coefficient; a lane offset carrying
// the lanes further than any road's lie leaves the road out (an error of kind RoadLeftOut,
// for the road's reader to take). Where a record starts at
// another height or banking than the one before ends at, the step is the file's own and is
// said in a warning with the road, the station and its size.
//
// As converters round their stations: a record that stands a millimetre or less past the
// record written after it is read in the file's order (overridden where it starts, and left
// out), and one that stands within a millimetre of a lane section's start is read from that
// start (section_steps.hpp); each is named where it moves anything by more than a millimetre
// (the first always, as the file's order is not its stations').
#pragma once

#include <string_view>
#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/geometry/section_steps.hpp"
#include "opendrive/xml_records.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Which profile, and what the map makes of it.
struct ProfileKind {
  std::string_view element;  // "elevation", "superelevation", "laneOffset"
  // Whether the map keeps the records' coefficients (as a Poly3Profile), so that each must
  // be a number a map holds; the elevation's become the reference line's heights.
  bool keeps_coefficients = true;
  // The counted warning of a step, the unit its size is given in and the least step said;
  // none: steps are not the file's defect (a lane offset steps where a lane section starts).
  std::string_view step_warning;
  std::string_view step_unit;
  double least_step = 0;
  // Whether the records carry the lanes aside: one carrying them further than any road's
  // lanes lie leaves the road out (record_reach.hpp).
  bool carries_lanes = false;
  // Whether the records tilt the lanes (radians): a move of the record moves them by as much
  // times how far they reach.
  bool tilts_lanes = false;
};

inline constexpr ProfileKind kElevationRecords{
    "elevation", false,
    "{n} `<elevation>` {record starts|records start} at another height than the record before "
    "ends at, and the road is read to climb each such step on a grade that ends where the "
    "record starts",
    "m", 1e-3};
inline constexpr ProfileKind kSuperelevationRecords{
    "superelevation", true,
    "{n} `<superelevation>` {record starts|records start} at another banking than the record "
    "before ends at, "
    "and the road is read to tilt through each such step on a stretch that ends where the "
    "record starts",
    "rad", 1e-3, false, true};
inline constexpr ProfileKind kLaneOffsetRecords{"laneOffset", true, {}, {}, 0, true};

// The records named `kind.element` among `parent`'s children (none without a parent), by
// station, as above; `road_end` is where the road's plan view ends, `sections` where its lane
// sections start. Empty when none is left.
support::Result<std::vector<core::Poly3Piece>, OpenDriveReadError> read_profile_records(
    ReadContext& context, const XmlElement* parent, const ProfileKind& kind,
    std::string_view road_id, double road_end, const SectionStarts& sections);

}  // namespace korvane::opendrive
