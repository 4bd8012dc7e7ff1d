#include "opendrive/read/geometry/lateral.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/lane_layers.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/geometry/profile_records.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// The profile's records as the road holds them; none, a constant 0.
support::Result<core::Poly3Profile, OpenDriveReadError> profile_of(
    ReadContext& context, const XmlElement* parent, const ProfileKind& kind,
    std::string_view road_id, double road_end, const SectionStarts& sections) {
  KORVANE_TRY_ASSIGN(std::vector<core::Poly3Piece> pieces,
                     read_profile_records(context, parent, kind, road_id, road_end, sections));
  if (pieces.empty()) return core::Poly3Profile::constant(0);
  KORVANE_TRY_ASSIGN(core::Poly3Profile profile, core::Poly3Profile::make(std::move(pieces)));
  return profile;
}

// A `shape` record whose cubic is 0 everywhere: a, b, c and d each 0 or left out (a value that
// is no number is taken for a shape).
bool flat_shape(const XmlElement& shape) {
  for (const std::string_view coefficient : {"a", "b", "c", "d"}) {
    const std::optional<std::string> text = attribute_text(shape, coefficient);
    if (!text) continue;
    const std::optional<double> value = decimal_number(*text);
    if (!value || *value != 0) return false;
  }
  return true;
}

}  // namespace

support::Result<core::Poly3Profile, OpenDriveReadError> read_lane_offset(
    ReadContext& context, const XmlElement& road, std::string_view road_id, double road_end,
    const SectionStarts& sections) {
  return profile_of(context, own_lanes(road), kLaneOffsetRecords, road_id, road_end, sections);
}

support::Result<core::Poly3Profile, OpenDriveReadError> read_superelevation(
    ReadContext& context, const XmlElement& road, std::string_view road_id, double road_end,
    const SectionStarts& sections) {
  const XmlElement* lateral = road.child("lateralProfile");
  if (lateral == nullptr) return core::Poly3Profile::zero();
  const std::vector<const XmlElement*> shapes = children_named(*lateral, "shape");
  // A shape 0 everywhere leaves the surface as flat across as the map has it.
  if (!std::all_of(shapes.begin(), shapes.end(),
                   [](const XmlElement* shape) { return flat_shape(*shape); })) {
    context.warnings.note_str(
        "the IR has no `<shape>`: the lateral shape of {n} {road|roads} is dropped and {its "
        "surface is|their surfaces are} flat across",
        element_place(road, "road"));
  }
  return profile_of(context, lateral, kSuperelevationRecords, road_id, road_end, sections);
}

}  // namespace korvane::opendrive
