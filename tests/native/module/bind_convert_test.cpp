// Argument converters, through one probe function per converter.
#include <gtest/gtest.h>

#include "module/python_env.hpp"

using korvane::module::testing::eval;

namespace {

// Each probe function used here names its single parameter 'value', so a refused argument's note
// always ends in that name, whichever converter refused it.
struct Case {
  const char* call;
  const char* outcome;
};

void check(const Case& c) { EXPECT_EQ(eval(c.call), c.outcome) << c.call; }

TEST(BindConvert, Numbers) {
  // A float is taken from whatever the interpreter can turn into a real number, bool and Fraction
  // included, but text is not parsed. Counts are checked at both edges: 2**64 - 1 passes and
  // 2**64, one more, is refused with its full value instead of wrapping to 0. A float is refused
  // as a count even when whole, so 1.0 fails.
  const Case cases[] = {
      {"p.float_value(1)", "1.0"},
      {"p.float_value(2.5)", "2.5"},
      {"p.float_value(True)", "1.0"},
      {"p.float_value(float('nan'))", "nan"},
      {"p.float_value(__import__('fractions').Fraction(1, 4))", "0.25"},
      {"p.float_value('1.5')", "TypeError: must be real number, not str | while processing 'value'"},
      {"p.float_value(None)", "TypeError: must be real number, not NoneType | while processing 'value'"},
      {"p.count(0)", "0"},
      {"p.count(2**64 - 1)", "18446744073709551615"},
      // A count refused names the argument and what it was given.
      {"p.count(-1)",
       "ValueError: value is -1, which is not a whole number from 0 to 18446744073709551615 | "
       "while processing 'value'"},
      {"p.count(2**64)",
       "ValueError: value is 18446744073709551616, which is not a whole number from 0 to "
       "18446744073709551615 | while processing 'value'"},
      {"p.count(1.0)", "TypeError: value must be an int, not the float 1 | while processing 'value'"},
      {"p.count('1')",
       "TypeError: 'str' object cannot be interpreted as an integer | while processing 'value'"},
  };
  for (const Case& c : cases) check(c);
}

TEST(BindConvert, FlagsAndTexts) {
  const Case cases[] = {
      {"p.flag(True)", "True"},
      {"p.flag(False)", "False"},
      {"p.flag(1)", "TypeError: 'int' object is not an instance of 'bool' | while processing 'value'"},
      {"p.flag(None)", "TypeError: 'None' is not an instance of 'bool' | while processing 'value'"},
      {"p.text('caf\\u00e9')", "'café'"},
      {"p.text(b'x')", "TypeError: 'bytes' object is not an instance of 'str' | while processing 'value'"},
      {"p.text('\\ud800')",
       "UnicodeEncodeError: 'utf-8' codec can't encode character '\\ud800' in position 0: "
       "surrogates not allowed | while processing 'value'"},
      {"p.optional_text()", "None"},
      {"p.optional_text(None)", "None"},
      {"p.optional_text('a')", "'a'"},
      {"p.optional_text(3)", "TypeError: 'int' object is not an instance of 'str' | while processing 'value'"},
  };
  for (const Case& c : cases) check(c);
}

TEST(BindConvert, PointsAndPairs) {
  // The type is checked before the length, so a list of three numbers is refused although its
  // length fits. In ('a', [1, 2, -3]) the list is item 1 and -3 its item 2, giving value[1][2].
  // Only the count messages carry such a path; a bad float inside a tuple keeps the interpreter's
  // own wording and is placed by the note alone.
  const Case cases[] = {
      {"p.point((1, 2.5, -3))", "(1.0, 2.5, -3.0)"},
      {"p.point((1, 2))",
       "ValueError: expected tuple of length 3, but got tuple of length 2 | while processing 'value'"},
      {"p.point((1, 2, 3, 4))",
       "ValueError: expected tuple of length 3, but got tuple of length 4 | while processing 'value'"},
      {"p.point([1, 2, 3])",
       "TypeError: 'list' object is not an instance of 'tuple' | while processing 'value'"},
      {"p.point((1, 'a', 3))", "TypeError: must be real number, not str | while processing 'value'"},
      {"p.pair((1, 2))", "(1.0, 2.0)"},
      {"p.pair((1, 2, 3))",
       "ValueError: expected tuple of length 2, but got tuple of length 3 | while processing 'value'"},
      {"p.word_pair()", "('end', 'start')"},
      {"p.word_pair(('a', 'b'))", "('a', 'b')"},
      {"p.word_pair(None)", "TypeError: 'None' is not an instance of 'tuple' | while processing 'value'"},
      {"p.word_number(('end', 2))", "('end', 2.0)"},
      {"p.word_number(('end', 'start'))",
       "TypeError: must be real number, not str | while processing 'value'"},
      {"p.word_number(('end',))",
       "ValueError: expected tuple of length 2, but got tuple of length 1 | while processing 'value'"},
      // A value refused inside a tuple or a list is named by where it was met.
      {"p.word_counts(('a', [1, 2]))", "('a', [1, 2])"},
      {"p.word_counts(('a', [1, 2, -3]))",
       "ValueError: value[1][2] is -3, which is not a whole number from 0 to "
       "18446744073709551615 | while processing 'value'"},
      {"p.word_counts(('a', [0.5]))",
       "TypeError: value[1][0] must be an int, not the float 0.5 | while processing 'value'"},
  };
  for (const Case& c : cases) check(c);
}

TEST(BindConvert, Lists) {
  // What counts is being a Sequence: range qualifies, a set or a generator does not. A str is a
  // Sequence too, so it needs its own refusal; without one, 'ab' would pass as ['a', 'b'].
  const Case cases[] = {
      {"p.numbers([1, 2.5])", "[1.0, 2.5]"},
      {"p.numbers((1, 2))", "[1.0, 2.0]"},
      {"p.numbers(range(3))", "[0.0, 1.0, 2.0]"},
      {"p.numbers([])", "[]"},
      {"p.texts('ab')",
       "TypeError: a str is not accepted as a list; pass a list or tuple of items | while "
       "processing 'value'"},
      {"p.texts(['ab', 'c'])", "['ab', 'c']"},
      {"p.numbers({1, 2})", "TypeError: 'set' object is not an instance of 'Sequence' | while processing 'value'"},
      {"p.numbers(x for x in [1])",
       "TypeError: 'generator' object is not an instance of 'Sequence' | while processing 'value'"},
      {"p.numbers([1, 'x'])", "TypeError: must be real number, not str | while processing 'value'"},
      {"p.points([(0, 0, 0), (1, 2, 3)])", "[(0.0, 0.0, 0.0), (1.0, 2.0, 3.0)]"},
      {"p.points([(0, 0)])",
       "ValueError: expected tuple of length 3, but got tuple of length 2 | while processing 'value'"},
  };
  for (const Case& c : cases) check(c);
}

// Converting an item can run Python code, and that code can change the very list being read. The
// items must therefore be taken, and kept alive, before the first conversion.
TEST(BindConvert, ListSurvivesBeingChangedWhileConverted) {
  // The list is created empty and filled afterwards because the Shrinks object needs a reference
  // to the list that will hold it. Its __float__ empties that list and then returns 7.0.
  ASSERT_EQ(korvane::module::testing::exec(
                "class Shrinks:\n"
                "    def __init__(self, items): self.items = items\n"
                "    def __float__(self):\n"
                "        self.items.clear()\n"
                "        return 7.0\n"
                "items = []\n"
                "items.extend([Shrinks(items), 1, 2])\n"),
            "");
  // By the time 1 and 2 are converted the list is already empty. Reading it by index at that point
  // would find nothing, so three results show that the items were gathered up front.
  EXPECT_EQ(eval("p.numbers(items)"), "[7.0, 1.0, 2.0]");
}

TEST(BindConvert, PathsObjectsAndRecords) {
  // Path objects are first reduced to their plain form, a step that accepts bytes, which is why
  // the message for 3 mentions them; the str check that follows then refuses b'out'. A null
  // character is refused because it would cut the path short as a C string. The record row names
  // the class as 'Probe', without the module prefix that attribute errors show.
  const Case cases[] = {
      {"p.path('out/map.xodr')", "'out/map.xodr'"},
      {"p.path(__import__('pathlib').Path('out') / 'map.xodr')", "'out/map.xodr'"},
      {"p.path(b'out')", "TypeError: 'bytes' object is not an instance of 'str' | while processing 'value'"},
      {"p.path(3)",
       "TypeError: expected str, bytes or os.PathLike object, not int | while processing 'value'"},
      {"p.path('a\\x00b')", "ValueError: embedded null byte | while processing 'value'"},
      {"p.any([1])", "[1]"},
      {"p.record(p.Probe('x'))", "'x'"},
      {"p.record(3)", "TypeError: 'int' object is not an instance of 'Probe' | while processing 'value'"},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
