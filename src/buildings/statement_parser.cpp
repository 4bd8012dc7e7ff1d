#include "buildings/statement_parser.hpp"

#include <algorithm>
#include <array>

#include "buildings/expression_parser.hpp"
#include "buildings/token_cursor.hpp"
#include "support/format.hpp"

namespace korvane::buildings {

namespace {

using support::format;
template <class T>
using Parsed = support::Result<T, GrammarError>;

// Operations the language knows but this system does not run.
constexpr std::string_view kUnsupportedOperations[] = {
    "Taper",  "Rotate",  "Translate", "Scale",      "SplitArea",        "Fit",
    "Repeat", "Comp",    "Mat",       "Mirror",     "ShapeU",           "Align",
    "Offset", "RegSnap", "IfClear",   "IfOccluded", "IfInsideNonEmpty", "IfTouches",
    "Pick",   "Label",   "Scatter",   "Polygon",    "Attach",
};

constexpr std::string_view kOperations[] = {"Extrude", "Size", "Center", "Split",
                                            "ShapeL",  "Roof", "I",      "NIL"};

bool is_unsupported_operation(std::string_view word) {
  return std::find(std::begin(kUnsupportedOperations), std::end(kUnsupportedOperations), word) !=
         std::end(kUnsupportedOperations);
}

bool is_operation(std::string_view word) {
  return std::find(std::begin(kOperations), std::end(kOperations), word) != std::end(kOperations) ||
         is_unsupported_operation(word);
}

// A kind or selector word as written, or with a lower-case first letter.
bool word_is(std::string_view written, std::string_view word) {
  if (written == word) return true;
  return written.size() == word.size() && !word.empty() && written[0] == word[0] - 'A' + 'a' &&
         written.substr(1) == word.substr(1);
}

struct SelectorWord {
  std::string_view word;
  Selector selector;
};

constexpr SelectorWord kRoofSelectors[] = {
    {"Slope", Selector::Slope},
    {"GableEnd", Selector::GableEnd},
    {"HipEnd", Selector::HipEnd},
    {"Back", Selector::Back},
};
constexpr SelectorWord kShapeLSelectors[] = {
    {"Shape", Selector::Shape},
    {"Remainder", Selector::Remainder},
    {"Rest", Selector::Remainder},
};

class StatementParser {
 public:
  explicit StatementParser(TokenCursor cursor) : c_(std::move(cursor)) {}

  Parsed<Statement> run() {
    if (c_.at_word("attr") || c_.at_word("const")) return wrap(declaration());
    if (c_.at_word("style")) return wrap(style());
    return wrap(rule());
  }

 private:
  template <class T>
  static Parsed<Statement> wrap(Parsed<T> parsed) {
    if (!parsed) return support::fail(std::move(parsed).error());
    return Statement(std::move(parsed).value());
  }

  std::string_view rest_of_statement() const {
    std::size_t last = c_.index();
    while (!c_.at(TokenKind::End, last - c_.index())) ++last;
    return c_.slice(c_.index(), last);
  }

  Parsed<std::string> name(std::string_view what) {
    if (!c_.at(TokenKind::Identifier)) return support::fail(c_.expected(what));
    return std::string(c_.text_of(c_.next()));
  }

  // Takes a token of the kind; else the error that names what was expected.
  std::optional<GrammarError> missing(TokenKind kind, std::string_view what) {
    if (c_.take(kind)) return std::nullopt;
    return c_.expected(what);
  }

  // A value that may use numbers, operators and functions only.
  Parsed<double> constant_value() {
    auto value = parse_expression(c_, {});
    if (!value) return support::fail(std::move(value).error());
    if (!value->constant) {
      return support::fail(GrammarError::parse(
          format("declaration value must be a constant expression (no variables, no rand): {}",
                 value->text)));
    }
    return evaluate(value.value(), EvalContext{});
  }

  Parsed<Declaration> declaration() {
    Declaration d;
    d.attribute = c_.text_of(c_.next()) == "attr";
    auto n = name("a name");
    if (!n) return support::fail(std::move(n).error());
    d.name = std::move(n).value();
    if (auto err = missing(TokenKind::Assign, "`=`")) return support::fail(std::move(*err));
    auto value = constant_value();
    if (!value) return support::fail(std::move(value).error());
    d.value = value.value();
    if (!c_.at(TokenKind::End)) {
      return support::fail(
          GrammarError::parse(format("trailing input after declaration: {}", rest_of_statement())));
    }
    return d;
  }

  Parsed<Style> style() {
    Style s;
    c_.next();
    auto n = name("a style name");
    if (!n) return support::fail(std::move(n).error());
    s.name = std::move(n).value();
    if (c_.at_word("extends")) {
      c_.next();
      auto parent = name("the name of a style");
      if (!parent) return support::fail(std::move(parent).error());
      s.extends = std::move(parent).value();
    }
    if (auto err = missing(TokenKind::LBrace, "`{`")) return support::fail(std::move(*err));
    while (!c_.take(TokenKind::RBrace)) {
      auto key = name("a style entry name or `}`");
      if (!key) return support::fail(std::move(key).error());
      if (auto err = missing(TokenKind::Assign, "`=`")) return support::fail(std::move(*err));
      StyleValue value;
      if (c_.at(TokenKind::String)) {
        const Token& t = c_.next();
        value.text = std::string(c_.text().substr(t.begin + 1, t.end - t.begin - 2));
      } else {
        auto number = constant_value();
        if (!number) return support::fail(std::move(number).error());
        value.number = number.value();
      }
      s.entries.emplace_back(std::move(key).value(), std::move(value));
      if (!c_.take(TokenKind::Semicolon)) c_.take(TokenKind::Comma);
    }
    if (!c_.at(TokenKind::End)) {
      return support::fail(
          GrammarError::parse(format("trailing input after style block: {}", rest_of_statement())));
    }
    return s;
  }

  Parsed<Rule> rule() {
    Rule r;
    auto n = name("a rule name, `attr`, `const` or `style`");
    if (!n) return support::fail(std::move(n).error());
    r.name = std::move(n).value();
    if (r.name == "NIL") {
      return support::fail(
          GrammarError::parse("`NIL` is reserved and cannot be defined as a rule"));
    }
    if (c_.take(TokenKind::LParen)) {
      if (!c_.take(TokenKind::RParen)) {
        while (true) {
          auto p = name("a parameter name");
          if (!p) return support::fail(std::move(p).error());
          if (std::find(r.parameters.begin(), r.parameters.end(), p.value()) !=
              r.parameters.end()) {
            return support::fail(
                GrammarError::parse(format("duplicate rule parameter name: {}", p.value())));
          }
          r.parameters.push_back(std::move(p).value());
          if (c_.take(TokenKind::RParen)) break;
          if (auto err = missing(TokenKind::Comma, "`,` or `)`"))
            return support::fail(std::move(*err));
        }
      }
      if (r.parameters.size() > kMaxRuleParameters) {
        return support::fail(GrammarError::parse(format("rule declares {} parameters (max {})",
                                                        r.parameters.size(), kMaxRuleParameters)));
      }
    }
    if (auto err = missing(TokenKind::Arrow, "`-->`")) return support::fail(std::move(*err));
    parameters_ = r.parameters;
    std::vector<std::string_view> texts;
    while (true) {
      const std::size_t first = c_.index();
      auto alternative = parse_alternative();
      if (!alternative) return support::fail(std::move(alternative).error());
      r.alternatives.push_back(std::move(alternative).value());
      texts.push_back(c_.slice(first, c_.index()));
      if (c_.at(TokenKind::End)) break;
      c_.next();  // |
    }
    auto checked = check_alternatives(r, texts);
    if (!checked) return support::fail(std::move(checked).error());
    return r;
  }

  Parsed<bool> check_alternatives(Rule& r, const std::vector<std::string_view>& texts) {
    using Prefix = Alternative::Prefix;
    const std::size_t n = r.alternatives.size();
    bool guarded = false;
    double percent = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Alternative& a = r.alternatives[i];
      if (a.prefix == Prefix::None && n > 1) {
        return support::fail(GrammarError::parse(format(
            "rule alternative needs a 'weight%', 'when(..):', or 'else:' prefix: {}", texts[i])));
      }
      if (a.prefix == Prefix::Else && i + 1 != n) {
        return support::fail(GrammarError::parse("`else:` must be the last variant"));
      }
      r.weighted = r.weighted || a.prefix == Prefix::Weight;
      guarded = guarded || a.prefix == Prefix::Guard;
      if (r.weighted && guarded) {
        return support::fail(GrammarError::parse("rule mixes weighted and guarded variants"));
      }
      if (a.prefix == Prefix::Weight) percent += a.weight;
    }
    for (Alternative& a : r.alternatives) {
      if (a.prefix == Prefix::Weight) a.weight /= 100;
    }
    Alternative& last = r.alternatives.back();
    if (r.weighted && last.prefix == Prefix::Else) {
      last.weight = (100 - percent) / 100;
      if (!(last.weight > 1e-9)) {
        return support::fail(GrammarError::parse(
            format("`else:` has no probability mass left (weights already sum to {}%)", percent)));
      }
    }
    return true;
  }

  Parsed<Alternative> parse_alternative() {
    Alternative a;
    if (c_.at(TokenKind::Number) && c_.at(TokenKind::Percent, 1)) {
      a.prefix = Alternative::Prefix::Weight;
      a.weight = c_.next().number;  // in percent until the rule is checked
      c_.next();
    } else if (c_.at_word("when") && c_.at(TokenKind::LParen, 1)) {
      a.prefix = Alternative::Prefix::Guard;
      c_.next();
      c_.next();
      auto guard = parse_expression(c_, parameters_);
      if (!guard) return support::fail(std::move(guard).error());
      a.guard = std::move(guard).value();
      if (auto err = missing(TokenKind::RParen, "`)`")) return support::fail(std::move(*err));
      if (auto err = missing(TokenKind::Colon, "`:`")) return support::fail(std::move(*err));
    } else if (c_.at_word("else") && c_.at(TokenKind::Colon, 1)) {
      a.prefix = Alternative::Prefix::Else;
      c_.next();
      c_.next();
    }
    bool empty = true;
    while (!c_.at(TokenKind::Pipe) && !c_.at(TokenKind::End)) {
      if (!std::holds_alternative<std::monostate>(a.ending)) {
        if (c_.at(TokenKind::Identifier)) {
          return support::fail(
              GrammarError::parse("unreachable operations after terminal or branching op"));
        }
        return support::fail(c_.expected("`|` or the end of the statement"));
      }
      auto step = parse_step(a);
      if (!step) return support::fail(std::move(step).error());
      empty = false;
    }
    if (empty) return support::fail(c_.expected("an operation or a successor"));
    return a;
  }

  // One operation, or the sequence's ending.
  Parsed<bool> parse_step(Alternative& a) {
    if (!c_.at(TokenKind::Identifier))
      return support::fail(c_.expected("an operation or a successor"));
    const Token word_token = c_.peek();
    const std::string_view word = c_.text_of(word_token);
    if (is_unsupported_operation(word)) {
      return support::fail(error_at(word_token, format("operation `{}` is not supported", word)));
    }
    if (word == "Extrude" || word == "Size") {
      c_.next();
      Operation op;
      op.kind = word == "Extrude" ? Operation::Kind::Extrude : Operation::Kind::Size;
      auto args = arguments(word == "Extrude" ? 1 : 3);
      if (!args) return support::fail(std::move(args).error());
      op.arguments = std::move(args).value();
      a.operations.push_back(std::move(op));
      return true;
    }
    if (word == "Center") {
      c_.next();
      Operation op;
      op.kind = Operation::Kind::Center;
      if (auto err = missing(TokenKind::LParen, "`(`")) return support::fail(std::move(*err));
      auto axes = axis_letters(false);
      if (!axes) return support::fail(std::move(axes).error());
      op.axes = axes.value();
      if (auto err = missing(TokenKind::RParen, "`)`")) return support::fail(std::move(*err));
      a.operations.push_back(std::move(op));
      return true;
    }
    if (word == "Split") return assign(a.ending, split());
    if (word == "ShapeL") return assign(a.ending, shape_l());
    if (word == "Roof") return assign(a.ending, roof());
    return assign(a.ending, successor("an operation or a successor"));
  }

  template <class T>
  static Parsed<bool> assign(Ending& ending, Parsed<T> parsed) {
    if (!parsed) return support::fail(std::move(parsed).error());
    ending = std::move(parsed).value();
    return true;
  }

  // "(" then `count` expressions separated by commas, then ")".
  Parsed<std::vector<Expression>> arguments(std::size_t count) {
    if (auto err = missing(TokenKind::LParen, "`(`")) return support::fail(std::move(*err));
    std::vector<Expression> out;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) {
        if (auto err = missing(TokenKind::Comma, "`,`")) return support::fail(std::move(*err));
      }
      auto e = parse_expression(c_, parameters_);
      if (!e) return support::fail(std::move(e).error());
      out.push_back(std::move(e).value());
    }
    if (auto err = missing(TokenKind::RParen, "`)`")) return support::fail(std::move(*err));
    return out;
  }

  // Axis letters written together: `XZ`; with `single`, exactly one.
  Parsed<std::array<bool, 3>> axis_letters(bool single) {
    const std::string_view what = single ? "an axis `X`, `Y` or `Z`" : "axis letters `X`, `Y`, `Z`";
    if (!c_.at(TokenKind::Identifier)) return support::fail(c_.expected(what));
    const std::string_view letters = c_.text_of(c_.peek());
    std::array<bool, 3> axes{};
    const bool fits = !letters.empty() && (!single || letters.size() == 1) &&
                      std::all_of(letters.begin(), letters.end(),
                                  [](char ch) { return ch == 'X' || ch == 'Y' || ch == 'Z'; });
    if (!fits) return support::fail(c_.expected(what));
    for (char ch : letters) axes[static_cast<std::size_t>(ch - 'X')] = true;
    c_.next();
    return axes;
  }

  // A successor: NIL, I("word"), or a name with its arguments.
  Parsed<Successor> successor(std::string_view what) {
    if (!c_.at(TokenKind::Identifier)) return support::fail(c_.expected(what));
    const Token word_token = c_.peek();
    const std::string_view word = c_.text_of(word_token);
    Successor s;
    if (word == "NIL") {
      c_.next();
      s.kind = Successor::Kind::Nil;
      return s;
    }
    if (word == "I") {
      c_.next();
      if (auto err = missing(TokenKind::LParen, "`(`")) return support::fail(std::move(*err));
      if (!c_.at(TokenKind::String)) return support::fail(c_.expected("a quoted word"));
      const Token& quoted = c_.next();
      s.kind = Successor::Kind::Finish;
      s.name = std::string(c_.text().substr(quoted.begin + 1, quoted.end - quoted.begin - 2));
      if (auto err = missing(TokenKind::RParen, "`)`")) return support::fail(std::move(*err));
      return s;
    }
    if (is_unsupported_operation(word)) {
      return support::fail(error_at(word_token, format("operation `{}` is not supported", word)));
    }
    if (is_operation(word)) return support::fail(c_.expected(what));
    c_.next();
    s.kind = Successor::Kind::Call;
    s.name = std::string(word);
    if (c_.take(TokenKind::LParen)) {
      if (!c_.take(TokenKind::RParen)) {
        while (true) {
          auto e = parse_expression(c_, parameters_);
          if (!e) return support::fail(std::move(e).error());
          s.arguments.push_back(std::move(e).value());
          if (c_.take(TokenKind::RParen)) break;
          if (auto err = missing(TokenKind::Comma, "`,` or `)`"))
            return support::fail(std::move(*err));
        }
      }
    }
    return s;
  }

  Parsed<SplitEntry> split_entry() {
    SplitEntry e;
    if (c_.take(TokenKind::Apostrophe)) {
      e.size_kind = SplitEntry::Size::Relative;
    } else if (c_.take(TokenKind::Tilde)) {
      e.size_kind = SplitEntry::Size::Floating;
    }
    if (e.size_kind == SplitEntry::Size::Absolute && c_.at(TokenKind::LBrace)) {
      return support::fail(c_.expected("a split size (a repeat group cannot hold another)"));
    }
    auto size = parse_expression(c_, parameters_);
    if (!size) return support::fail(std::move(size).error());
    e.size = std::move(size).value();
    if (auto err = missing(TokenKind::Colon, "`:`")) return support::fail(std::move(*err));
    auto target = successor("a successor");
    if (!target) return support::fail(std::move(target).error());
    e.target = std::move(target).value();
    return e;
  }

  Parsed<SplitOperation> split() {
    c_.next();
    SplitOperation op;
    if (auto err = missing(TokenKind::LParen, "`(`")) return support::fail(std::move(*err));
    auto axis = axis_letters(true);
    if (!axis) return support::fail(std::move(axis).error());
    op.axis = axis.value()[0] ? Axis::X : axis.value()[1] ? Axis::Y : Axis::Z;
    if (auto err = missing(TokenKind::RParen, "`)`")) return support::fail(std::move(*err));
    if (auto err = missing(TokenKind::LBrace, "`{`")) return support::fail(std::move(*err));
    if (c_.take(TokenKind::RBrace)) return op;
    while (true) {
      if (c_.at(TokenKind::LBrace)) {
        if (op.has_group) {
          return support::fail(error_at(c_.peek(), "a split takes one repeat group"));
        }
        c_.next();
        op.has_group = true;
        op.group_begin = static_cast<std::uint32_t>(op.entries.size());
        while (true) {
          auto e = split_entry();
          if (!e) return support::fail(std::move(e).error());
          op.entries.push_back(std::move(e).value());
          if (c_.take(TokenKind::RBrace)) break;
          if (auto err = missing(TokenKind::Pipe, "`|` or `}`"))
            return support::fail(std::move(*err));
        }
        op.group_end = static_cast<std::uint32_t>(op.entries.size());
        if (auto err = missing(TokenKind::Star, "`*` after a repeat group"))
          return support::fail(std::move(*err));
      } else {
        auto e = split_entry();
        if (!e) return support::fail(std::move(e).error());
        op.entries.push_back(std::move(e).value());
      }
      if (c_.take(TokenKind::RBrace)) return op;
      if (auto err = missing(TokenKind::Pipe, "`|` or `}`")) return support::fail(std::move(*err));
    }
  }

  // "{" selector ":" successor ("|" ...)* "}" with the selectors a branching operation knows.
  Parsed<std::vector<Branch>> branches(std::span<const SelectorWord> known) {
    std::vector<Branch> out;
    if (auto err = missing(TokenKind::LBrace, "`{`")) return support::fail(std::move(*err));
    if (c_.take(TokenKind::RBrace)) return out;
    while (true) {
      if (!c_.at(TokenKind::Identifier)) return support::fail(c_.expected("a selector"));
      const Token selector_token = c_.next();
      const std::string_view word = c_.text_of(selector_token);
      Branch b;
      bool found = word == "_" || word == "all";
      for (const SelectorWord& s : known) {
        if (!found && word_is(word, s.word)) {
          b.selector = s.selector;
          found = true;
        }
      }
      if (!found)
        return support::fail(error_at(selector_token, format("unknown selector `{}`", word)));
      const bool repeated = std::any_of(out.begin(), out.end(), [&](const Branch& other) {
        return other.selector == b.selector;
      });
      if (repeated) {
        return support::fail(
            error_at(selector_token, format("selector `{}` is given twice", word)));
      }
      if (auto err = missing(TokenKind::Colon, "`:`")) return support::fail(std::move(*err));
      auto target = successor("a successor");
      if (!target) return support::fail(std::move(target).error());
      b.target = std::move(target).value();
      out.push_back(std::move(b));
      if (c_.take(TokenKind::RBrace)) return out;
      if (auto err = missing(TokenKind::Pipe, "`|` or `}`")) return support::fail(std::move(*err));
    }
  }

  Parsed<ShapeLOperation> shape_l() {
    c_.next();
    ShapeLOperation op;
    auto args = arguments(2);
    if (!args) return support::fail(std::move(args).error());
    op.front_depth = std::move(args.value()[0]);
    op.wing_width = std::move(args.value()[1]);
    auto b = branches(kShapeLSelectors);
    if (!b) return support::fail(std::move(b).error());
    op.branches = std::move(b).value();
    return op;
  }

  Parsed<RoofOperation> roof() {
    c_.next();
    RoofOperation op;
    if (auto err = missing(TokenKind::LParen, "`(`")) return support::fail(std::move(*err));
    const std::string_view kinds = "a roof kind (`Gable`, `Hip`, `Shed` or `Pyramid`)";
    if (!c_.at(TokenKind::Identifier)) return support::fail(c_.expected(kinds));
    const std::string_view kind = c_.text_of(c_.peek());
    constexpr std::pair<std::string_view, RoofKind> kRoofKinds[] = {{"Gable", RoofKind::Gable},
                                                                    {"Hip", RoofKind::Hip},
                                                                    {"Shed", RoofKind::Shed},
                                                                    {"Pyramid", RoofKind::Pyramid}};
    bool found = false;
    for (const auto& [word, value] : kRoofKinds) {
      if (!found && word_is(kind, word)) {
        op.kind = value;
        found = true;
      }
    }
    if (!found && word_is(kind, "Flat")) {
      return support::fail(error_at(c_.peek(), format("roof kind `{}` is not supported", kind)));
    }
    if (!found) return support::fail(c_.expected(kinds));
    c_.next();
    if (auto err = missing(TokenKind::Comma, "`,`")) return support::fail(std::move(*err));
    if (c_.at_word("height") || c_.at_word("angle")) {
      op.by_angle = c_.at_word("angle");
      c_.next();
    } else {
      return support::fail(c_.expected("`height=` or `angle=`"));
    }
    if (auto err = missing(TokenKind::Assign, "`=`")) return support::fail(std::move(*err));
    auto value = parse_expression(c_, parameters_);
    if (!value) return support::fail(std::move(value).error());
    op.value = std::move(value).value();
    if (auto err = missing(TokenKind::RParen, "`)`")) return support::fail(std::move(*err));
    auto b = branches(kRoofSelectors);
    if (!b) return support::fail(std::move(b).error());
    op.branches = std::move(b).value();
    return op;
  }

  TokenCursor c_;
  std::vector<std::string> parameters_;
};

}  // namespace

support::Result<Statement, GrammarError> parse_statement(std::string_view text, LineNumbers lines) {
  auto tokens = tokenize(text, lines);
  if (!tokens) return support::fail(std::move(tokens).error());
  return StatementParser(TokenCursor(text, std::move(tokens).value())).run();
}

}  // namespace korvane::buildings
