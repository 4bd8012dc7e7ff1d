/*
 * Builds the error values of building rules and renders them as text. Each factory fills only the
 * fields its kind uses and leaves the others at their defaults, so two errors of one kind compare
 * equal exactly when those fields agree. The renderer switches on the kind and reads the same
 * fields back, so a new kind needs its fields, its factory and its case kept in step.
 */
#include "buildings/building_rules_error.hpp"

#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::buildings {

using support::format;

BuildingRulesError BuildingRulesError::parse(std::uint64_t line, std::string text,
                                             std::string statement) {
  BuildingRulesError e;
  e.kind = Kind::Parse;
  e.line = line;
  e.text = std::move(text);
  e.statement = std::move(statement);
  return e;
}

BuildingRulesError BuildingRulesError::missing_start_rule(std::string name) {
  BuildingRulesError e;
  e.kind = Kind::MissingStartRule;
  e.name = std::move(name);
  return e;
}

BuildingRulesError BuildingRulesError::unknown_preset(std::string name,
                                                      std::vector<std::string> names) {
  BuildingRulesError e;
  e.kind = Kind::UnknownPreset;
  e.name = std::move(name);
  e.names = std::move(names);
  return e;
}

// The failure goes into `text`, the field a parse error uses for its message, so its meaning
// depends on `kind`.
BuildingRulesError BuildingRulesError::nothing_derived(std::uint64_t lots,
                                                       std::string first_failure) {
  BuildingRulesError e;
  e.kind = Kind::NothingDerived;
  e.lots = lots;
  e.text = std::move(first_failure);
  return e;
}

std::string BuildingRulesError::message() const {
  switch (kind) {
    case Kind::Parse:
      return format("line {}: {}\n  in: {}", line, text, statement);
    case Kind::MissingStartRule:
      // The name fills both the complaint and the sample rule: `Lot` suggests `Lot --> Extrude(7)
      // I("house")`.
      return format(
          "the rules have no `{}` rule, which is where a lot's derivation starts; add one, as "
          "in `{} --> Extrude(7) I(\"house\")`",
          name, name);
    case Kind::UnknownPreset: {
      std::string listed;
      for (const std::string& n : names) {
        if (!listed.empty()) listed += ", ";
        listed += n;
      }
      return format(
          "no building rules are called {}; the ones built in are {}, and anything else has to "
          "be a grammar (which contains `-->`)",
          support::quoted_literal(name), listed);
    }
    case Kind::NothingDerived:
      return format(
          "the rules parsed but derived nothing on {} {} of this map; the first one failed "
          "with: {}",
          support::of_count(lots, "the", "any of the"), support::counted(lots, "lot", "lots"),
          text);
  }
  // Reached only when `kind` holds a value outside the enumeration.
  return {};
}

}  // namespace korvane::buildings
