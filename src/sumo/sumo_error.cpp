#include "sumo/sumo_error.hpp"

#include "support/format.hpp"

namespace korvane::sumo {

std::string SumoError::message() const {
  switch (kind) {
    case Kind::Geometry:
      return geometry.message();
    case Kind::Unbuilt:
      return support::format("no SUMO element was built for {}", text);
    case Kind::Georeference:
      return support::format("the network cannot be georeferenced: {}", text);
    case Kind::Message:
      return text;
    case Kind::LateralAcceleration:
      return support::format("a curve's lateral acceleration has to be positive, not {}", value);
  }
  return text;
}

}  // namespace korvane::sumo
