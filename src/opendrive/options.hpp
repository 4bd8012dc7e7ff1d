// What a caller may add to an OpenDRIVE export: a georeference text of its own, where
// particular traffic lights and signs stand, and a way to stop it. The plain export passes none.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "support/cancellation.hpp"

namespace korvane::opendrive {

// Catalogue codes that replace a signal's default type and subtype.
struct SignalCatalogue {
  std::string type;
  std::string subtype;
  std::optional<std::string> country;
  std::optional<double> value;  // written with unit "km/h"
};

struct SignalPlacement {
  // Projected for `s` (and for `t` and `zOffset` when `position` does not project); absent:
  // the object's centre.
  std::optional<core::Point3> anchor;
  std::optional<double> heading;  // absolute heading of the face, radians from +x
  std::optional<SignalCatalogue> catalogue;
  core::Point3 position;  // where the signal stands
};

struct OpenDriveOptions {
  // Written as the geoReference unchanged; nothing is computed from the map's origin.
  std::optional<std::string> georeference;
  std::unordered_map<core::ObjectId, SignalPlacement> signal_placements;
  // Asked road by road; told to stop, the export ends with the stop's sentence.
  support::Cancellation* cancellation = nullptr;
};

}  // namespace korvane::opendrive
