#include "sumo/sumo_error.hpp"

#include "support/format.hpp"

namespace korvane::sumo {

std::string SumoError::message() const {
  switch (kind) {
    case Kind::Unbuilt:
      return support::format("no SUMO element was built for {}", text);
    case Kind::LateralAcceleration:
      return support::format("a curve's lateral acceleration has to be positive, not {}", value);
    case Kind::Shared:
      break;
  }
  return shared.message();
}

}  // namespace korvane::sumo
