// A `speed` record's `max` in metres per second, by its `unit`.
#pragma once

#include <optional>

#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// "km/h" divided by 3.6, "mph" times 0.44704, "m/s" or no unit as it is. Nothing when the
// `max` says there is no limit ("no limit", "undefined") or the unit is none of those; the
// document model's fault when `max` is absent or another text that is not a number.
support::Result<std::optional<double>, OpenDriveReadError> stated_speed(const XmlElement& speed);

}  // namespace korvane::opendrive
