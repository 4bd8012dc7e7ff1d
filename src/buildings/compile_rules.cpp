/*
 * Compiles rule text one statement at a time, stopping at the first failure, and gathers the
 * attribute declarations on the way. Once all statements are in, the gathered values are tested
 * against one table of lot attributes, which then also drives writing the results back into the
 * grammar.
 */
#include "buildings/compile_rules.hpp"

#include <cmath>

#include "buildings/rule_statements.hpp"
#include "buildings/statement_parser.hpp"
#include "support/utf8.hpp"

namespace korvane::buildings {

namespace {

// The member pointer lets one row serve both for reading a declared value and for writing it back.
struct LotAttribute {
  const char* name;
  double LotAttributes::*field;
  double minimum;
  bool minimum_allowed;
};

constexpr LotAttribute kLotAttributes[] = {
    {"Setback", &LotAttributes::setback, 0.0, true},
    {"LotWidth", &LotAttributes::lot_width, 1.0, true},
    {"LotDepth", &LotAttributes::lot_depth, 1.0, true},
    {"LotGap", &LotAttributes::lot_gap, 0.0, true},
    {"CornerClearance", &LotAttributes::corner_clearance, 0.0, true},
    {"FloorHeight", &LotAttributes::floor_height, 0.0, false},
};

LotAttributes lot_attributes(const TextMap<double>& declared) {
  LotAttributes lots;
  for (const LotAttribute& a : kLotAttributes) {
    const auto found = declared.find(a.name);
    if (found == declared.end()) continue;
    const double v = found->second + 0.0;  // -0 counts as 0
    // FloorHeight 0 fails its strict test and stays 3.2, while LotWidth 1 passes.
    const bool passes = std::isfinite(v) && (a.minimum_allowed ? v >= a.minimum : v > a.minimum);
    if (passes) lots.*a.field = v;
  }
  return lots;
}

}  // namespace

support::Result<CompiledRules, BuildingRulesError> compile_building_rules(std::string_view text) {
  CompiledRules compiled;
  TextMap<double> attributes;
  for (const RuleStatement& statement : rule_statements(text)) {
    const auto failure = [&](const GrammarError& error) {
      return support::fail(
          BuildingRulesError::parse(statement.lines.front(), error.message(),
                                    std::string(support::trim_white_space(statement.text))));
    };
    auto parsed = parse_statement(statement.text, LineNumbers{statement.lines});
    if (!parsed) return failure(parsed.error());
    // Read before the parsed statement is moved into the grammar below.
    if (const auto* d = std::get_if<Declaration>(&parsed.value()); d && d->attribute) {
      attributes.insert_or_assign(d->name, d->value);
    }
    auto added = add_statement(compiled.grammar, std::move(parsed).value());
    if (!added) return failure(added.error());
  }
  if (!compiled.grammar.rules.contains(kStartRule)) {
    return support::fail(BuildingRulesError::missing_start_rule(kStartRule));
  }
  compiled.lots = lot_attributes(attributes);
  // This must follow the statements, to replace refused values: with LotWidth declared as 0.5,
  // rules see 14.
  for (const LotAttribute& a : kLotAttributes) {
    compiled.grammar.values.insert_or_assign(a.name, compiled.lots.*a.field);
  }
  return compiled;
}

}  // namespace korvane::buildings
