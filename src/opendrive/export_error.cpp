#include "opendrive/export_error.hpp"

#include "support/format.hpp"

namespace korvane::opendrive {

std::string OpenDriveExportError::message() const {
  switch (kind) {
    case Kind::Geometry:
      return geometry.message();
    case Kind::MissingId:
      return support::format("no OpenDRIVE id was assigned to {}", text);
    case Kind::Other:
    case Kind::File:
      return text;
    case Kind::Georeference:
      return support::format("the map's origin cannot be georeferenced: {}", text);
    case Kind::Write:
      return support::format("the OpenDRIVE document could not be written: {}", text);
  }
  return text;
}

}  // namespace korvane::opendrive
