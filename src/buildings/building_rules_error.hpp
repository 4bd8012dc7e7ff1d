// The error of building rules: a rule text that does not compile, a preset name that is
// none, or rules that derived nothing on any lot of a map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::buildings {

inline constexpr const char* kStartRule = "Lot";

struct BuildingRulesError {
  enum class Kind : std::uint8_t {
    Parse,             // line, text: the rule language's message, statement: trimmed
    MissingStartRule,  // name: the start rule
    UnknownPreset,     // name: as looked up, names: the built-in sets
    NothingDerived,    // lots, text: the first lot's failure
  };

  Kind kind = Kind::Parse;
  std::uint64_t line = 0;
  std::string text;
  std::string statement;
  std::string name;
  std::vector<std::string> names;
  std::uint64_t lots = 0;

  static BuildingRulesError parse(std::uint64_t line, std::string text, std::string statement);
  static BuildingRulesError missing_start_rule(std::string name);
  static BuildingRulesError unknown_preset(std::string name, std::vector<std::string> names);
  static BuildingRulesError nothing_derived(std::uint64_t lots, std::string first_failure);

  // The display text.
  std::string message() const;

  friend bool operator==(const BuildingRulesError&, const BuildingRulesError&) = default;
};

}  // namespace korvane::buildings
