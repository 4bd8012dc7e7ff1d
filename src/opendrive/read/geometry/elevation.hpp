// A road's elevation records: the height along its reference line, by the record in force.
#pragma once

#include <string_view>
#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/geometry/section_steps.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// a + b·t + c·t² + d·t³ with t measured from the record's station.
using ElevationRecord = core::Poly3Piece;

// A record begins to hold this far before its station.
inline constexpr double kStationSlack = 1e-9;

struct Elevation {
  std::vector<ElevationRecord> records;  // by station, stably; never empty

  // The last record whose station ≤ x + 1e-9, else the first; by bisection.
  const ElevationRecord& in_force(double x) const;
  double height(double x) const;
  // Whether a record starts strictly between `from` and `to`.
  bool starts_within(double from, double to) const;
  // The stations of the records strictly between from + 1e-9 and to - 1e-9, in order.
  std::vector<double> stations_within(double from, double to) const;
};

// The `elevation` records of the road's `elevationProfile` as profile_records.hpp reads them
// (`road_end` where its plan view ends, `sections` where its lane sections start); one flat
// record at 0 when none is left.
support::Result<Elevation, OpenDriveReadError> read_elevation(ReadContext& context,
                                                              const XmlElement& road,
                                                              std::string_view road_id,
                                                              double road_end,
                                                              const SectionStarts& sections);

}  // namespace korvane::opendrive
