// Statements of the rule language as the parser leaves them: rules with their
// alternatives and operations, attribute and constant declarations, style blocks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "buildings/expression.hpp"

namespace korvane::buildings {

enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

// Where a shape goes: a rule called with arguments (or a label that names no rule), NIL,
// or a finished shape labelled at once (`I("word")`).
struct Successor {
  enum class Kind : std::uint8_t { Call, Nil, Finish };

  Kind kind = Kind::Nil;
  std::string name;  // the rule, or the finished shape's label
  std::vector<Expression> arguments;
};

// Extrude(h), Size(x, y, z), Center(axes).
struct Operation {
  enum class Kind : std::uint8_t { Extrude, Size, Center };

  Kind kind = Kind::Extrude;
  std::vector<Expression> arguments;
  std::array<bool, 3> axes{};  // Center
};

struct SplitEntry {
  enum class Size : std::uint8_t { Absolute, Relative, Floating };

  Size size_kind = Size::Absolute;
  Expression size;
  Successor target;
};

struct SplitOperation {
  Axis axis = Axis::X;
  std::vector<SplitEntry> entries;
  // The repeated group, entries [group_begin, group_end), when there is one.
  bool has_group = false;
  std::uint32_t group_begin = 0;
  std::uint32_t group_end = 0;
};

// Which pieces of a branching operation a branch takes.
enum class Selector : std::uint8_t { All, Shape, Remainder, Slope, GableEnd, HipEnd, Back };

struct Branch {
  Selector selector = Selector::All;
  Successor target;
};

struct ShapeLOperation {
  Expression front_depth;  // a: along z
  Expression wing_width;   // b: along x
  std::vector<Branch> branches;
};

enum class RoofKind : std::uint8_t { Gable, Hip, Shed, Pyramid };

struct RoofOperation {
  RoofKind kind = RoofKind::Gable;
  bool by_angle = false;  // `angle=` in degrees instead of `height=`
  Expression value;
  std::vector<Branch> branches;
};

using Ending =
    std::variant<std::monostate, Successor, SplitOperation, ShapeLOperation, RoofOperation>;

struct Alternative {
  enum class Prefix : std::uint8_t { None, Weight, Guard, Else };

  Prefix prefix = Prefix::None;
  double weight = 0;  // a fraction: the written percentage / 100, or what `else:` has left
  Expression guard;
  std::vector<Operation> operations;
  Ending ending;
};

struct Rule {
  std::string name;
  std::vector<std::string> parameters;
  std::vector<Alternative> alternatives;
  bool weighted = false;
};

struct Declaration {
  bool attribute = true;  // `attr`; else `const`
  std::string name;
  double value = 0;
};

struct StyleValue {
  std::optional<double> number;
  std::string text;  // a quoted word, when not a number
};

struct Style {
  std::string name;
  std::optional<std::string> extends;
  std::vector<std::pair<std::string, StyleValue>> entries;
};

using Statement = std::variant<Rule, Declaration, Style>;

}  // namespace korvane::buildings
