/*
 * Enters one parsed statement into the grammar, replacing whatever had the same name. A style is
 * flattened on entry: its parent's entries are copied in and then overridden, so changing the
 * parent later does not affect it.
 */
#include "buildings/grammar.hpp"

#include "support/format.hpp"

namespace korvane::buildings {

support::Result<void, GrammarError> add_statement(Grammar& grammar, Statement statement) {
  if (auto* rule = std::get_if<Rule>(&statement)) {
    // The key is copied out first, since the rule that holds the name is moved in the same call.
    std::string name = rule->name;
    grammar.rules.insert_or_assign(std::move(name), std::move(*rule));
  } else if (auto* declaration = std::get_if<Declaration>(&statement)) {
    grammar.values.insert_or_assign(declaration->name, declaration->value);
  } else {
    auto& style = std::get<Style>(statement);
    // Built apart from the grammar, so an unknown parent leaves the grammar unchanged and a style
    // may extend the earlier one of its own name.
    Style entered{style.name, style.extends, {}};
    if (style.extends) {
      const auto parent = grammar.styles.find(*style.extends);
      if (parent == grammar.styles.end()) {
        return support::fail(GrammarError::parse(
            support::format("style `{}` extends unknown style `{}`", style.name, *style.extends)));
      }
      entered.entries = parent->second.entries;
    }
    // A later entry of the same name replaces the value where the name first stood.
    TextMap<std::size_t> where;
    for (std::size_t i = 0; i < entered.entries.size(); ++i)
      where.emplace(entered.entries[i].first, i);
    for (auto& entry : style.entries) {
      // The size is the index a new entry is about to get. With a=1, b=2 inherited, entries b=3,
      // c=4 give a=1, b=3, c=4.
      const auto [it, fresh] = where.emplace(entry.first, entered.entries.size());
      if (fresh) {
        entered.entries.push_back(std::move(entry));
      } else {
        entered.entries[it->second].second = std::move(entry.second);
      }
    }
    std::string name = entered.name;
    grammar.styles.insert_or_assign(std::move(name), std::move(entered));
  }
  return {};
}

}  // namespace korvane::buildings
