/*
 * Turns references to map elements and rules into text and back. Reading splits the text at its
 * first slash and lets the kind word choose the alternative to build; writing visits whichever
 * alternative is held. An element keeps its whole text, kind word included, while a rule keeps
 * just its number, so a rule's text is put together afresh each time.
 */
#include "core/ids/feature_ref.hpp"

#include <array>

#include "support/format.hpp"

namespace korvane::core {

namespace {

template <std::size_t I>
FeatureRef make_alternative(std::string_view text) {
  using T = std::variant_alternative_t<I, FeatureRef::Value>;
  // The alternative is chosen by its index, and the identifier takes the whole text, so
  // "road/main" keeps its "road/".
  return FeatureRef(FeatureRef::Value(std::in_place_index<I>, T(text)));
}

// One leading '+' is accepted, so "rule/+7" reads as position 7 and is written back as "rule/7". A
// sign alone, any other character or a number above 64 bits gives nothing.
std::optional<std::uint64_t> parse_rule_position(std::string_view digits) {
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow would wrap unnoticed. With value
    // 1844674407370955161 a next digit of 5 still fits, as UINT64_MAX ends in 5, and a 6 is
    // refused.
    if (value > (UINT64_MAX - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

}  // namespace

std::optional<FeatureRef> FeatureRef::parse(std::string_view text) {
  const std::size_t slash = text.find('/');
  // Only the first slash separates kind from body: "lane/main/0" has kind "lane". An empty body,
  // as in "road/", is refused.
  if (slash == std::string_view::npos || slash + 1 == text.size()) return std::nullopt;
  const std::string_view kind = text.substr(0, slash);
  if (kind == "rule") {
    const auto position = parse_rule_position(text.substr(slash + 1));
    if (!position) return std::nullopt;
    return FeatureRef(RuleIndex{*position});
  }
  using Maker = FeatureRef (*)(std::string_view);
  // Each number is the alternative's place in FeatureRef::Value, so reordering the variant means
  // renumbering here; a wrong number still compiles, because every identifier type builds from
  // text. 7 is absent because RuleIndex is handled above.
  static constexpr std::array<std::pair<std::string_view, Maker>, 14> kinds{{
      {"road", make_alternative<0>},
      {"lane", make_alternative<1>},
      {"junction", make_alternative<2>},
      {"connection", make_alternative<3>},
      {"object", make_alternative<4>},
      {"building", make_alternative<5>},
      {"part", make_alternative<6>},
      {"site", make_alternative<8>},
      {"tin", make_alternative<9>},
      {"breakline", make_alternative<10>},
      {"landcover", make_alternative<11>},
      {"structure", make_alternative<12>},
      {"separation", make_alternative<13>},
      {"interchange", make_alternative<14>},
  }};
  for (const auto& [word, make] : kinds) {
    if (word == kind) return make(text);
  }
  return std::nullopt;
}

std::string FeatureRef::text() const {
  return std::visit(
      [](const auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, RuleIndex>) {
          return support::format("rule/{}", v.position);
        } else {
          return v.str();
        }
      },
      value);
}

}  // namespace korvane::core
