#include "opendrive/read/geometry/lateral.hpp"

#include <utility>
#include <vector>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/places.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// The named records of `parent` as cubic pieces: finite, by station stably; none, a
// constant 0.
support::Result<core::Poly3Profile, OpenDriveReadError> cubic_records(const XmlElement* parent,
                                                                      std::string_view name) {
  std::vector<core::Poly3Piece> pieces;
  if (parent != nullptr) {
    for (const XmlElement* record : children_named(*parent, name)) {
      core::Poly3Piece piece;
      KORVANE_TRY_ASSIGN(piece.station, number_or(*record, "s", 0));
      KORVANE_TRY_ASSIGN(piece.a, number_or(*record, "a", 0));
      KORVANE_TRY_ASSIGN(piece.b, number_or(*record, "b", 0));
      KORVANE_TRY_ASSIGN(piece.c, number_or(*record, "c", 0));
      KORVANE_TRY_ASSIGN(piece.d, number_or(*record, "d", 0));
      pieces.push_back(piece);
    }
  }
  if (pieces.empty()) return core::Poly3Profile::constant(0);
  KORVANE_TRY_ASSIGN(core::Poly3Profile profile, core::Poly3Profile::make(std::move(pieces)));
  return profile;
}

}  // namespace

support::Result<core::Poly3Profile, OpenDriveReadError> read_lane_offset(const XmlElement& road) {
  return cubic_records(road.child("lanes"), "laneOffset");
}

support::Result<core::Poly3Profile, OpenDriveReadError> read_superelevation(
    ReadContext& context, const XmlElement& road) {
  const XmlElement* lateral = road.child("lateralProfile");
  if (lateral == nullptr) return core::Poly3Profile::zero();
  if (lateral->child("shape")) {
    context.warnings.note_str(
        "the IR has no `<shape>`: the lateral shape of {n} roads is dropped and their surfaces "
        "are flat across",
        element_place(road, "road"));
  }
  return cubic_records(lateral, "superelevation");
}

}  // namespace korvane::opendrive
