#include "opendrive/read/context/record_reach.hpp"

#include "core/errors/map_range.hpp"
#include "opendrive/document_values.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveReadError> check_record_reach(const XmlElement& element,
                                                             std::string_view name,
                                                             const core::Poly3Piece& piece,
                                                             double length,
                                                             const FilePlace& place) {
  const struct {
    const char* name;
    double coefficient;
    double term;
  } terms[] = {{"a", piece.a, piece.a},
               {"b", piece.b, piece.b * length},
               {"c", piece.c, piece.c * length * length},
               {"d", piece.d, piece.d * length * length * length}};
  for (const auto& [coefficient_name, coefficient, term] : terms) {
    if (core::in_map_range(term)) continue;
    // A coefficient no map holds is refused as the number it is.
    if (!core::in_map_range(coefficient)) KORVANE_TRY(number_or(element, coefficient_name, 0));
    return support::fail(
        OpenDriveReadError::message(
            support::format("the `{}` of the `<{}>` record at s={} is {}, which over the "
                            "record's {} m makes {}, beyond what a map holds (finite, within "
                            "±{})",
                            coefficient_name, name, piece.station, coefficient, length, term,
                            core::kMapRange))
            .at(place));
  }
  return {};
}

}  // namespace korvane::opendrive
