#include "environment/records/environment_error.hpp"

#include "support/cancellation.hpp"

namespace korvane::environment {

std::string EnvironmentError::message() const {
  switch (kind) {
    case Kind::Message:
      return text;
    case Kind::Buildings:
      return "buildings: " + buildings.message();
    case Kind::Land:
      return land.message();
    case Kind::Stopped:
      return support::Stopped{}.message();
  }
  return {};
}

}  // namespace korvane::environment
