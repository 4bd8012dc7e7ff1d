/*
 * Runs the postfix code of one expression over a stack of doubles and gives back its single value
 * or the first error met. evaluate steps through the instructions in order: operands are pushed,
 * operators replace the values on top, and the two jump instructions skip a right operand that
 * cannot change the outcome. Built-in functions go through call, which reads its arguments
 * straight from that stack. Truth values are doubles too, with anything not equal to 0 counting as
 * true. The stack is sized from expression.stack, so that field must be at least the greatest
 * height the code reaches.
 */
#include "buildings/expression.hpp"

#include <cmath>

#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::buildings {

namespace {

using support::format;
using Op = Instruction::Op;

// Expressions no deeper than this run on a local array and need no heap allocation for their
// stack.
constexpr std::size_t kInlineStack = 32;

double truth(bool b) { return b ? 1.0 : 0.0; }

// args points at `count` values in written order. Only rand looks at the count; the other
// functions read as many arguments as they need, so the count must be checked before the code
// runs.
support::Result<double, GrammarError> call(Function function, const double* args,
                                           std::uint8_t count, const Expression& expression,
                                           const EvalContext& context) {
  const auto failure = [&](std::string text) {
    return support::fail(GrammarError::expression(std::move(text)));
  };
  switch (function) {
    case Function::Floor:
      return std::floor(args[0]);
    case Function::Ceil:
      return std::ceil(args[0]);
    case Function::Rint:
      return std::rint(args[0]);
    case Function::Abs:
      return std::fabs(args[0]);
    case Function::Sqrt:
      if (args[0] < 0)
        return failure(format("sqrt of negative value {}: {}", args[0], expression.text));
      return std::sqrt(args[0]);
    case Function::Pow:
      return std::pow(args[0], args[1]);
    case Function::Min:
      return std::fmin(args[0], args[1]);
    case Function::Max:
      return std::fmax(args[0], args[1]);
    case Function::Clamp:
      // Without this check inverted bounds would quietly yield the upper one: clamp(5, 8, 3) would
      // be 3.
      if (args[1] > args[2]) {
        return failure(
            format("clamp bounds are inverted ({} > {}): {}", args[1], args[2], expression.text));
      }
      return std::fmin(std::fmax(args[0], args[1]), args[2]);
    case Function::Rand: {
      // The bounds default by count: rand() spans 0 to 1, rand(5) spans 0 to 5 and rand(2, 5)
      // spans 2 to 5. One negative argument is therefore inverted, as in rand(-3).
      const double low = count == 2 ? args[0] : 0.0;
      const double high = count == 0 ? 1.0 : count == 1 ? args[0] : args[1];
      if (low > high) {
        return failure(format("rand range is inverted ({} > {}): {}", low, high, expression.text));
      }
      // Equal bounds return before the draw, so rand(3, 3) needs no generator and leaves the
      // sequence of later draws unchanged.
      if (low == high) return low;
      KORVANE_ASSERT(context.random != nullptr, "rand outside a shape");
      return low + context.random->next_unit() * (high - low);
    }
  }
  return 0.0;
}

}  // namespace

support::Result<double, GrammarError> evaluate(const Expression& expression,
                                               const EvalContext& context, bool allow_non_finite) {
  double inline_stack[kInlineStack];
  std::vector<double> heap_stack;
  double* stack = inline_stack;
  if (expression.stack > kInlineStack) {
    // Sized once, before the loop, so the pointer taken from it stays valid throughout.
    heap_stack.resize(expression.stack);
    stack = heap_stack.data();
  }
  std::size_t top = 0;  // number of values on the stack
  const auto& code = expression.code;
  for (std::size_t pc = 0; pc < code.size(); ++pc) {
    const Instruction& in = code[pc];
    const auto push = [&](double v) {
      KORVANE_ASSERT(top < expression.stack, "expression stack overflow");
      stack[top++] = v;
    };
    switch (in.op) {
      case Op::Number:
        push(in.value);
        break;
      case Op::Parameter:
        KORVANE_ASSERT(in.index < context.parameters.size(), "parameter out of range");
        push(context.parameters[in.index]);
        break;
      case Op::Name: {
        const std::string& name = expression.names[in.index];
        if (context.values == nullptr) return support::fail(GrammarError::unknown_identifier(name));
        const auto found = context.values->find(name);
        if (found == context.values->end()) {
          return support::fail(GrammarError::unknown_identifier(name));
        }
        push(found->second);
        break;
      }
      case Op::ScopeSize:
        push(context.size[static_cast<int>(in.index)]);
        break;
      case Op::SplitIndex:
        push(context.split_index);
        break;
      case Op::SplitCount:
        push(context.split_count);
        break;
      case Op::Depth:
        push(context.depth);
        break;
      case Op::Negate:
        stack[top - 1] = -stack[top - 1];
        break;
      case Op::Not:
        // NaN does not equal 0, so it counts as true and its negation is 0.
        stack[top - 1] = truth(stack[top - 1] == 0);
        break;
      case Op::ToBool:
        stack[top - 1] = truth(stack[top - 1] != 0);
        break;
      case Op::AndJump:
        if (stack[top - 1] == 0) {
          stack[top - 1] = 0;
          // The loop still adds one to pc, so stopping one short lands exactly on the target. The
          // 0 left on the stack is the result of the whole `&&`.
          pc = in.index - 1;
        } else {
          --top;
        }
        break;
      case Op::OrJump:
        if (stack[top - 1] != 0) {
          stack[top - 1] = 1;
          pc = in.index - 1;
        } else {
          --top;
        }
        break;
      case Op::Call: {
        // Dropping the arguments first leaves them readable at stack + top, and the result then
        // takes the slot of the first one.
        top -= in.count;
        auto value =
            call(static_cast<Function>(in.index), stack + top, in.count, expression, context);
        if (!value) return support::fail(std::move(value).error());
        push(value.value());
        break;
      }
      default: {
        // The right operand is on top. It is popped, and the result overwrites the left one
        // through `a`: for 7 - 2, b is 2 and the slot holding 7 becomes 5.
        const double b = stack[--top];
        double& a = stack[top - 1];
        switch (in.op) {
          case Op::Add:
            a = a + b;
            break;
          case Op::Subtract:
            a = a - b;
            break;
          case Op::Multiply:
            a = a * b;
            break;
          case Op::Divide:
            if (b == 0) {
              return support::fail(
                  GrammarError::expression(format("division by zero: {}", expression.text)));
            }
            a = a / b;
            break;
          case Op::Remainder:
            if (b == 0) {
              return support::fail(
                  GrammarError::expression(format("remainder by zero: {}", expression.text)));
            }
            // The result takes the sign of the left operand, so -7 % 3 is -1.
            a = std::fmod(a, b);
            break;
          case Op::Less:
            a = truth(a < b);
            break;
          case Op::LessEqual:
            a = truth(a <= b);
            break;
          case Op::Greater:
            a = truth(a > b);
            break;
          case Op::GreaterEqual:
            a = truth(a >= b);
            break;
          case Op::Equal:
            a = truth(a == b);
            break;
          case Op::NotEqual:
            a = truth(a != b);
            break;
          default:
            KORVANE_ASSERT(false, "unknown expression instruction");
        }
      }
    }
  }
  KORVANE_ASSERT(top == 1, "an expression leaves one value");
  const double result = stack[0];
  // Only the final value is tested. An infinity on the way is accepted if it vanishes again, as in
  // 1 / pow(10, 400), which ends as 0.
  if (!allow_non_finite && !std::isfinite(result)) {
    return support::fail(GrammarError::expression(
        format("expression produced a non-finite value: {}", expression.text)));
  }
  return result;
}

}  // namespace korvane::buildings
