/*
 * Builds an error's display text by its kind, putting a prefix before a buildings error but not a
 * land error.
 */
#include "environment/environment_error.hpp"

namespace korvane::environment {

std::string EnvironmentError::message() const {
  switch (kind) {
    case Kind::Message:
      return text;
    case Kind::Buildings:
      return "buildings: " + buildings.message();
    case Kind::Land:
      return land.message();
  }
  return {};
}

}  // namespace korvane::environment
