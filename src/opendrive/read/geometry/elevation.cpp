/*
 * Evaluates a road's height along its reference line by binary search over records sorted by
 * station, and builds those records from the road's XML, so the searches rely on the order and
 * non-emptiness that reading sets up.
 */
#include "opendrive/read/geometry/elevation.hpp"

#include <algorithm>
#include <cmath>

#include "opendrive/read/geometry/profile_records.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

bool before(double station, const ElevationRecord& record) { return station < record.station; }

}  // namespace

const ElevationRecord& Elevation::in_force(double x) const {
  // The search finds the first record beyond x + 1e-9 and steps back one, so of records sharing a
  // station the last wins. With stations 0 and 10, x = 9.9999999999 already takes the record at
  // 10.
  const auto after = std::upper_bound(records.begin(), records.end(), x + kStationSlack, before);
  return after == records.begin() ? records.front() : *(after - 1);
}

double Elevation::height(double x) const {
  const ElevationRecord& r = in_force(x);
  // Negative when x lies before the first record, whose cubic is then extended backwards.
  const double t = x - r.station;
  return r.a + r.b * t + r.c * t * t + r.d * t * t * t;
}

bool Elevation::starts_within(double from, double to) const {
  // No slack is applied here; straight_between narrows the bounds itself before calling.
  const auto first = std::upper_bound(records.begin(), records.end(), from, before);
  return first != records.end() && first->station < to;
}

std::vector<double> Elevation::stations_within(double from, double to) const {
  std::vector<double> out;
  for (auto it = std::upper_bound(records.begin(), records.end(), from + kStationSlack, before);
       it != records.end() && it->station < to - kStationSlack; ++it) {
    out.push_back(it->station);
  }
  return out;
}

support::Result<Elevation, OpenDriveReadError> read_elevation(ReadContext& context,
                                                              const XmlElement& road,
                                                              std::string_view road_id,
                                                              double road_end,
                                                              const SectionStarts& sections) {
  Elevation elevation;
  KORVANE_TRY_ASSIGN(elevation.records,
                     read_profile_records(context, road.child("elevationProfile"),
                                          kElevationRecords, road_id, road_end, sections));
  // in_force takes front() unconditionally, so an empty list would be undefined behaviour.
  if (elevation.records.empty()) elevation.records.push_back(ElevationRecord{});
  return elevation;
}

}  // namespace korvane::opendrive
