/*
 * Renders the stage's error as text and answers what caused it, looking inside a wrapped land
 * error where there is one.
 */
#include "environment/records/environment_error.hpp"

#include "support/cancellation.hpp"

namespace korvane::environment {

std::string EnvironmentError::message() const {
  switch (kind) {
    case Kind::Message:
    case Kind::OutOfMemory:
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

// A stop inside a land step arrives as kind Land, so testing the outer kind alone would miss it.
bool EnvironmentError::was_stopped() const {
  return kind == Kind::Stopped || (kind == Kind::Land && land.kind == LandError::Kind::Stopped);
}

bool EnvironmentError::ran_out_of_memory() const {
  return kind == Kind::OutOfMemory ||
         (kind == Kind::Land && land.kind == LandError::Kind::OutOfMemory);
}

}  // namespace korvane::environment
