/*
 * Turns tokens into postfix code by recursive descent, one method for each level of precedence
 * from `||` down to single operands. Each method emits its operands before their operator, so the
 * code comes out in the order in which it is run. Along the way the parser follows the height the
 * evaluation stack will have, and the greatest height is stored with the expression for the
 * evaluator. A separate level count limits nesting, which bounds the recursion of the parser
 * itself. The first error ends the parse and is passed up unchanged.
 */
#include "buildings/expression_parser.hpp"

#include <algorithm>

#include "support/format.hpp"

namespace korvane::buildings {

namespace {

using support::format;
using Op = Instruction::Op;
using Status = support::Result<void, GrammarError>;

// The argument limits are inclusive, and equal limits mean a fixed count.
struct FunctionInfo {
  std::string_view name;
  Function function;
  int min_arguments;
  int max_arguments;
};

constexpr FunctionInfo kFunctions[] = {
    {"floor", Function::Floor, 1, 1}, {"ceil", Function::Ceil, 1, 1},
    {"rint", Function::Rint, 1, 1},   {"abs", Function::Abs, 1, 1},
    {"sqrt", Function::Sqrt, 1, 1},   {"pow", Function::Pow, 2, 2},
    {"min", Function::Min, 2, 2},     {"max", Function::Max, 2, 2},
    {"clamp", Function::Clamp, 3, 3}, {"rand", Function::Rand, 0, 2},
};

const FunctionInfo* find_function(std::string_view name) {
  for (const FunctionInfo& f : kFunctions) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Serves one parse: run moves the finished expression out, and the counters are not reset.
class ExpressionParser {
 public:
  ExpressionParser(TokenCursor& cursor, std::span<const std::string> parameters)
      : cursor_(cursor), parameters_(parameters) {}

  // The text is cut from the first token to the cursor's place after the parse, so messages quote
  // just this expression and not what follows it.
  support::Result<Expression, GrammarError> run() {
    const std::size_t first = cursor_.index();
    auto done = parse_or();
    if (!done) return support::fail(std::move(done).error());
    out_.text = std::string(cursor_.slice(first, cursor_.index()));
    out_.stack = max_height_;
    return std::move(out_);
  }

 private:
  // The parameters stand in a different order from Instruction's fields, so that the rarely needed
  // count can be left out.
  void emit(Op op, std::uint32_t index = 0, double value = 0, std::uint8_t count = 0) {
    out_.code.push_back(Instruction{op, count, index, value});
  }
  // For instructions that add one value. `1 + 2 * 3` has three values waiting before the
  // multiplication, so its greatest height is 3, while `1 * 2 + 3` needs only 2.
  void push_value(Op op, std::uint32_t index = 0, double value = 0) {
    emit(op, index, value);
    max_height_ = std::max(max_height_, ++height_);
  }
  // Two operands become one result, so the height falls by one and the maximum cannot change.
  void binary(Op op) {
    emit(op);
    --height_;
  }

  // Callers lower level_ again once the nested piece is read. On an error it stays raised, which
  // does not matter because the whole parse is given up.
  Status enter(const Token& at) {
    if (++level_ > kMaxExpressionNesting) {
      return support::fail(
          error_at(at, format("expression nests deeper than {} levels", kMaxExpressionNesting)));
    }
    return {};
  }

  // a || b and a && b: the right side runs only when needed.
  template <Status (ExpressionParser::*Operand)()>
  Status short_circuit(TokenKind token, Op jump) {
    // A lone operand gets neither jump nor ToBool and keeps its number, so `5` stays 5 while `5 &&
    // 7` becomes 1.
    auto left = (this->*Operand)();
    if (!left) return left;
    while (cursor_.take(token)) {
      const std::size_t at = out_.code.size();
      emit(jump);
      // When the jump is not taken, the left value is popped before the right side pushes its own.
      // Either way one value remains at the target, so the height agrees on both paths.
      --height_;
      auto right = (this->*Operand)();
      if (!right) return right;
      emit(Op::ToBool);
      // The target is known only now, just past ToBool. For `a && b` with plain names the code is
      // a, AndJump, b, ToBool, and the jump at 1 gets target 4. In a longer chain that place holds
      // the next jump, which sees the kept value and jumps on.
      out_.code[at].index = static_cast<std::uint32_t>(out_.code.size());
    }
    return {};
  }

  Status parse_or() {
    return short_circuit<&ExpressionParser::parse_and>(TokenKind::OrOr, Op::OrJump);
  }
  Status parse_and() {
    return short_circuit<&ExpressionParser::parse_comparison>(TokenKind::AndAnd, Op::AndJump);
  }

  // Equality and ordering share one level and group from the left, so `3 > 2 > 1` compares 1 with
  // 1 and gives 0.
  Status parse_comparison() {
    auto left = parse_sum();
    if (!left) return left;
    while (true) {
      Op op;
      switch (cursor_.peek().kind) {
        case TokenKind::EqualEqual:
          op = Op::Equal;
          break;
        case TokenKind::NotEqual:
          op = Op::NotEqual;
          break;
        case TokenKind::Less:
          op = Op::Less;
          break;
        case TokenKind::LessEqual:
          op = Op::LessEqual;
          break;
        case TokenKind::Greater:
          op = Op::Greater;
          break;
        case TokenKind::GreaterEqual:
          op = Op::GreaterEqual;
          break;
        default:
          return {};
      }
      cursor_.next();
      auto right = parse_sum();
      if (!right) return right;
      binary(op);
    }
  }

  Status parse_sum() {
    auto left = parse_product();
    if (!left) return left;
    while (true) {
      const Token& t = cursor_.peek();
      Op op;
      if (t.kind == TokenKind::Plus) {
        // A minus marked arrow_like is not taken as an operator here or in parse_unary; it ends
        // the expression and is left for the caller.
        op = Op::Add;
      } else if (t.kind == TokenKind::Minus && !t.arrow_like) {
        op = Op::Subtract;
      } else {
        return {};
      }
      cursor_.next();
      auto right = parse_product();
      if (!right) return right;
      binary(op);
    }
  }

  Status parse_product() {
    auto left = parse_unary();
    if (!left) return left;
    while (true) {
      Op op;
      switch (cursor_.peek().kind) {
        case TokenKind::Star:
          op = Op::Multiply;
          break;
        case TokenKind::Slash:
          op = Op::Divide;
          break;
        case TokenKind::Percent:
          op = Op::Remainder;
          break;
        default:
          return {};
      }
      cursor_.next();
      auto right = parse_unary();
      if (!right) return right;
      binary(op);
    }
  }

  // Unary operators are read in a loop, each one a level of nesting.
  Status parse_unary() {
    // Operators wait here until their operand has been emitted, since postfix code puts them after
    // it.
    std::vector<Op> pending;
    while (true) {
      const Token& t = cursor_.peek();
      Op op;
      if (t.kind == TokenKind::Minus && !t.arrow_like) {
        op = Op::Negate;
      } else if (t.kind == TokenKind::Bang) {
        op = Op::Not;
      } else {
        break;
      }
      auto entered = enter(t);
      if (!entered) return entered;
      cursor_.next();
      pending.push_back(op);
    }
    auto operand = parse_primary();
    if (!operand) return operand;
    // The operator nearest the operand applies first: `-!x` emits x, Not, Negate.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) emit(*it);
    // Released only after the operand, so signs and parentheses inside one another add up towards
    // the same limit.
    level_ -= static_cast<int>(pending.size());
    return {};
  }

  Status parse_primary() {
    const Token& t = cursor_.peek();
    switch (t.kind) {
      case TokenKind::Number:
        cursor_.next();
        push_value(Op::Number, 0, t.number);
        return {};
      case TokenKind::LParen: {
        auto entered = enter(t);
        if (!entered) return entered;
        cursor_.next();
        auto inner = parse_or();
        if (!inner) return inner;
        if (!cursor_.take(TokenKind::RParen)) return support::fail(cursor_.expected("`)`"));
        --level_;
        return {};
      }
      case TokenKind::Identifier:
        return parse_name();
      default:
        return support::fail(cursor_.expected("an expression"));
    }
  }

  Status parse_name() {
    const Token name_token = cursor_.next();
    const std::string_view name = cursor_.text_of(name_token);
    // Without a following dot, `scope` and `split` are ordinary names and may be parameters.
    if ((name == "scope" || name == "split") && cursor_.at(TokenKind::Dot)) {
      cursor_.next();
      const Token& field = cursor_.peek();
      const std::string_view f = cursor_.at(TokenKind::Identifier) ? cursor_.text_of(field) : "";
      out_.constant = false;
      if (name == "scope" && (f == "x" || f == "y" || f == "z")) {
        cursor_.next();
        // The axis index comes from the letter: x is 0, y is 1 and z is 2.
        push_value(Op::ScopeSize, static_cast<std::uint32_t>(f[0] - 'x'));
        return {};
      }
      if (name == "split" && (f == "i" || f == "n")) {
        cursor_.next();
        push_value(f == "i" ? Op::SplitIndex : Op::SplitCount);
        return {};
      }
      return support::fail(cursor_.expected(name == "scope" ? "`x`, `y` or `z`" : "`i` or `n`"));
    }
    // Tested before the parameters, so a parameter called `depth` can never be read.
    if (name == "depth") {
      out_.constant = false;
      push_value(Op::Depth);
      return {};
    }
    if (cursor_.at(TokenKind::LParen)) return parse_call(name_token, name);
    out_.constant = false;
    // Parameters win over attributes and constants of the same name, because only names not found
    // here are left for lookup at run time.
    const auto param = std::find(parameters_.begin(), parameters_.end(), name);
    if (param != parameters_.end()) {
      push_value(Op::Parameter, static_cast<std::uint32_t>(param - parameters_.begin()));
      return {};
    }
    // Each use adds its own entry, so `a + a` stores the name twice.
    out_.names.emplace_back(name);
    push_value(Op::Name, static_cast<std::uint32_t>(out_.names.size() - 1));
    return {};
  }

  Status parse_call(const Token& name_token, std::string_view name) {
    const FunctionInfo* function = find_function(name);
    if (function == nullptr) {
      return support::fail(error_at(name_token, format("unknown function `{}`", name)));
    }
    auto entered = enter(cursor_.peek());
    if (!entered) return entered;
    cursor_.next();  // (
    int count = 0;
    if (!cursor_.at(TokenKind::RParen)) {
      while (true) {
        auto argument = parse_or();
        if (!argument) return argument;
        ++count;
        // Stops at the first argument too many, so floor(1, 2, 3) is reported as having got 2.
        if (count > function->max_arguments) break;
        if (!cursor_.take(TokenKind::Comma)) break;
      }
    }
    if (count < function->min_arguments || count > function->max_arguments) {
      const std::string wanted =
          function->min_arguments == function->max_arguments
              ? format("{}", function->min_arguments)
              : format("{} to {}", function->min_arguments, function->max_arguments);
      return support::fail(error_at(
          name_token, format("function `{}` takes {} argument(s), got {}", name, wanted, count)));
    }
    if (!cursor_.take(TokenKind::RParen)) return support::fail(cursor_.expected("`,` or `)`"));
    --level_;
    if (function->function == Function::Rand) out_.constant = false;
    emit(Op::Call, static_cast<std::uint32_t>(function->function), 0,
         static_cast<std::uint8_t>(count));
    // The arguments collapse into one result. rand() has none and so raises the height by one,
    // which is why the maximum is updated here as well.
    height_ = height_ - count + 1;
    max_height_ = std::max(max_height_, height_);
    return {};
  }

  TokenCursor& cursor_;
  std::span<const std::string> parameters_;
  Expression out_;
  int level_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t max_height_ = 0;
};

}  // namespace

support::Result<Expression, GrammarError> parse_expression(
    TokenCursor& cursor, std::span<const std::string> parameters) {
  return ExpressionParser(cursor, parameters).run();
}

}  // namespace korvane::buildings
