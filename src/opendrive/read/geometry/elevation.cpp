#include "opendrive/read/geometry/elevation.hpp"

#include <algorithm>
#include <cmath>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

bool before(double station, const ElevationRecord& record) { return station < record.station; }

}  // namespace

const ElevationRecord& Elevation::in_force(double x) const {
  const auto after = std::upper_bound(records.begin(), records.end(), x + kStationSlack, before);
  return after == records.begin() ? records.front() : *(after - 1);
}

double Elevation::height(double x) const {
  const ElevationRecord& r = in_force(x);
  const double t = x - r.station;
  return r.a + r.b * t + r.c * t * t + r.d * t * t * t;
}

bool Elevation::starts_within(double from, double to) const {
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

support::Result<Elevation, OpenDriveReadError> read_elevation(const XmlElement& road) {
  Elevation elevation;
  if (const XmlElement* profile = road.child("elevationProfile")) {
    for (const XmlElement* record : children_named(*profile, "elevation")) {
      ElevationRecord r;
      KORVANE_TRY_ASSIGN(r.station, number_or(*record, "s", 0));
      KORVANE_TRY_ASSIGN(r.a, number_or(*record, "a", 0));
      KORVANE_TRY_ASSIGN(r.b, number_or(*record, "b", 0));
      KORVANE_TRY_ASSIGN(r.c, number_or(*record, "c", 0));
      KORVANE_TRY_ASSIGN(r.d, number_or(*record, "d", 0));
      for (const double v : {r.station, r.a, r.b, r.c, r.d}) {
        if (!std::isfinite(v)) return support::fail(core::GeometryError::non_finite_coordinate());
      }
      elevation.records.push_back(r);
    }
  }
  if (elevation.records.empty()) elevation.records.push_back(ElevationRecord{});
  std::stable_sort(elevation.records.begin(), elevation.records.end(),
                   [](const ElevationRecord& a, const ElevationRecord& b) { return a.station < b.station; });
  return elevation;
}

}  // namespace korvane::opendrive
