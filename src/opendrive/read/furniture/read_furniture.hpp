// The furniture stage of a read: each road's signals and objects, then the controllers and
// the stop lines they need, then each junction's priorities.
//
//   signals   traffic lights (lamps from "lightBulb" user data) and signs, with the lanes
//             they govern (a light's lanes inside a junction become the approaches)
//   objects   buildings (one part per outline), crosswalks, road-mark stop lines; parapets
//             skipped (the bridge brings them back), every other type counted
//   junction  `priority` elements as right-of-way rules; its own objects counted
//             (junction_objects.hpp)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/map/object.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveReadError> read_furniture(ReadContext& context);

// One "lightBulb" user-data value as the writer puts it ("color=red;arrow=up;x=1;y=2;z=3");
// nothing when it does not say a colour and a finite position that way.
std::optional<core::LightBulb> read_lamp(const std::optional<std::string>& value);

// The sign code of a type and subtype: the type alone for a blank or "-1" subtype.
std::string sign_code(const std::string& type, const std::optional<std::string>& subtype);

}  // namespace korvane::opendrive
