// The error of the rule language: parsing a statement and deriving shapes. Its display
// text reaches callers inside the compile error or as a lot's failure.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace korvane::buildings {

struct GrammarError {
  enum class Kind : std::uint8_t {
    Parse,  // text: what did not parse
    NonFinite,
    Capacity,  // text: optional detail after the sentence
    EmptySplit,
    FloatingSize,   // value: the weight
    AbsoluteSizes,  // value: the extent
    NoFloatingSlot,
    UnknownIdentifier,  // text: the name
    Depth,              // count: the limit
    Internal,           // text
    Offset,
    RoofAngle,  // value: the angle in degrees
    Align,
    ComponentSelector,  // text: the selector
    Arity,              // text: the rule, count: expected, got: given
    Expression,         // text: the expression's own message
  };

  Kind kind = Kind::Internal;
  std::string text;
  double value = 0;
  std::uint64_t count = 0;
  std::uint64_t got = 0;

  static GrammarError make(Kind kind, std::string text = {}, double value = 0,
                           std::uint64_t count = 0, std::uint64_t got = 0) {
    return GrammarError{kind, std::move(text), value, count, got};
  }
  static GrammarError parse(std::string text) { return make(Kind::Parse, std::move(text)); }
  static GrammarError non_finite() { return make(Kind::NonFinite); }
  static GrammarError capacity(std::string detail = {}) {
    return make(Kind::Capacity, std::move(detail));
  }
  static GrammarError empty_split() { return make(Kind::EmptySplit); }
  static GrammarError floating_size(double weight) { return make(Kind::FloatingSize, {}, weight); }
  static GrammarError absolute_sizes(double extent) {
    return make(Kind::AbsoluteSizes, {}, extent);
  }
  static GrammarError no_floating_slot() { return make(Kind::NoFloatingSlot); }
  static GrammarError unknown_identifier(std::string name) {
    return make(Kind::UnknownIdentifier, std::move(name));
  }
  static GrammarError depth(std::uint64_t limit) { return make(Kind::Depth, {}, 0, limit); }
  static GrammarError internal(std::string text) { return make(Kind::Internal, std::move(text)); }
  static GrammarError offset() { return make(Kind::Offset); }
  static GrammarError roof_angle(double degrees) { return make(Kind::RoofAngle, {}, degrees); }
  static GrammarError align() { return make(Kind::Align); }
  static GrammarError component_selector(std::string selector) {
    return make(Kind::ComponentSelector, std::move(selector));
  }
  static GrammarError arity(std::string rule, std::uint64_t expected, std::uint64_t given) {
    return make(Kind::Arity, std::move(rule), 0, expected, given);
  }
  static GrammarError expression(std::string text) {
    return make(Kind::Expression, std::move(text));
  }

  // The display text.
  std::string message() const;

  friend bool operator==(const GrammarError&, const GrammarError&) = default;
};

}  // namespace korvane::buildings
