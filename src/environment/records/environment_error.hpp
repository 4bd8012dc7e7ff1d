// The environment stage's error. Its display text is what the caller reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "buildings/building_rules_error.hpp"
#include "environment/records/land_error.hpp"

namespace korvane::environment {

struct EnvironmentError {
  enum class Kind : std::uint8_t {
    Message,    // a sentence, shown as it is
    Buildings,  // building rules that failed: "buildings: {}"
    Land,       // a land step's error, shown as the LandError shows itself
    Stopped,    // the caller stopped the stage
    OutOfMemory,  // a step that ran out of memory: "{step}: out of memory"
  };

  Kind kind = Kind::Message;
  std::string text;                         // Message
  buildings::BuildingRulesError buildings;  // Buildings
  LandError land;                           // Land

  static EnvironmentError message_text(std::string text) {
    return {Kind::Message, std::move(text), {}, {}};
  }
  static EnvironmentError building_rules(buildings::BuildingRulesError error) {
    return {Kind::Buildings, {}, std::move(error), {}};
  }
  static EnvironmentError land_error(LandError error) {
    return {Kind::Land, {}, {}, std::move(error)};
  }
  static EnvironmentError stopped() { return {Kind::Stopped, {}, {}, {}}; }
  static EnvironmentError out_of_memory(std::string_view step) {
    return {Kind::OutOfMemory, std::string(step) + ": out of memory", {}, {}};
  }

  // Whether the caller stopped the stage, in a land step or between steps.
  bool was_stopped() const;
  // Whether an allocation failed: the message then says in which step.
  bool ran_out_of_memory() const;

  // The display text: one sentence.
  std::string message() const;

  friend bool operator==(const EnvironmentError&, const EnvironmentError&) = default;
};

}  // namespace korvane::environment
