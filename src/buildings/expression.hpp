// Expressions of the rule language, kept as postfix code so that neither running nor
// freeing one recurses however long it is (a sum of 200000 terms is a flat list).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "buildings/grammar_error.hpp"
#include "buildings/random.hpp"
#include "buildings/shape.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

enum class Function : std::uint8_t { Floor, Ceil, Rint, Abs, Sqrt, Pow, Min, Max, Clamp, Rand };

struct Instruction {
  enum class Op : std::uint8_t {
    Number,     // value
    Parameter,  // index: the rule's parameter
    Name,       // index: into Expression::names (an attribute or constant)
    ScopeSize,  // index: axis
    SplitIndex,
    SplitCount,
    Depth,
    Negate,
    Not,
    Add,
    Subtract,
    Multiply,
    Divide,
    Remainder,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    ToBool,
    AndJump,  // index: target; keeps 0 and jumps when the top is false, else pops
    OrJump,   // index: target; keeps 1 and jumps when the top is true, else pops
    Call,     // index: Function, count: arguments
  };

  Op op = Op::Number;
  std::uint8_t count = 0;
  std::uint32_t index = 0;
  double value = 0;
};

struct Expression {
  std::vector<Instruction> code;
  std::vector<std::string> names;
  std::string text;         // as written, for messages
  std::uint32_t stack = 0;  // the deepest the evaluation stack gets
  bool constant = true;     // no names, built-in values or rand
};

// Heterogeneous lookup by text.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
template <class T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// What an expression can see.
struct EvalContext {
  const TextMap<double>* values = nullptr;  // attributes and constants
  std::span<const double> parameters;
  Vec3 size;
  double split_index = 0;
  double split_count = 1;
  double depth = 0;
  Pcg64* random = nullptr;
};

// The value, or the error; a result that is not finite is refused unless `allow_non_finite`
// (a guard's NaN counts as true).
support::Result<double, GrammarError> evaluate(const Expression& expression,
                                               const EvalContext& context,
                                               bool allow_non_finite = false);

}  // namespace korvane::buildings
