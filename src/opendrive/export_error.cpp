/*
 * Builds the errors and sentences the OpenDRIVE writers report. OpenDriveExportError carries
 * either its own text or a shared error, and message() chooses between them by kind.
 */
#include "opendrive/export_error.hpp"

#include <utility>

#include "export/geometry_place.hpp"
#include "opendrive/document_writer.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

std::string OpenDriveExportError::message() const {
  // With no default, a compiler can warn when a new kind lacks a case; the return after the switch
  // serves a value outside the enumerators.
  switch (kind) {
    case Kind::MissingId:
      return support::format("no OpenDRIVE id was assigned to {}", text);
    case Kind::Other:
      return text;
    case Kind::Shared:
      return shared.message();
  }
  return text;
}

OpenDriveExportError OpenDriveExportError::from_geometry(core::GeometryError error,
                                                         std::string_view place) {
  // The text stays empty because message() reads only the shared error for this kind.
  return {Kind::Shared, {}, exports::said_at(exports::ExportError(error), place)};
}

exports::ExportError georeference_error(std::string reason) {
  return exports::ExportError::georeference("the map's origin cannot be georeferenced",
                                            std::move(reason));
}

exports::ExportError unrepresentable_error(OdrWriteError error, std::string_view map_element) {
  // An empty map element gets its own format, so that no stray colon stands before the
  // serialiser's message.
  std::string sentence =
      map_element.empty()
          ? support::format("the OpenDRIVE document could not be written: {}", error.message)
          : support::format("the OpenDRIVE document could not be written: {}: {}", map_element,
                            error.message);
  return exports::ExportError::unrepresentable(std::move(error.element),
                                               std::move(error.attribute),
                                               std::move(error.value), std::move(sentence));
}

}  // namespace korvane::opendrive
