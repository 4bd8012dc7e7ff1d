/*
 * Words an export failure and converts it to the shared export error, a failed projection becoming
 * a georeference error.
 */
#include "osm/osm_error.hpp"

#include "support/format.hpp"

namespace korvane::osm {

std::string OsmError::message() const {
  switch (kind) {
    case Kind::Geometry:
      return geometry.message();
    case Kind::ProjectionFailed:
      return support::format("the map cannot be projected: {}", text);
    case Kind::Io:
      return text;
  }
  // Reached only when kind holds none of the enumerators.
  return text;
}

OsmError::operator exports::ExportError() const {
  if (kind == Kind::ProjectionFailed) return exports::ExportError::georeference(text, message());
  return exports::ExportError::format(message());
}

}  // namespace korvane::osm
