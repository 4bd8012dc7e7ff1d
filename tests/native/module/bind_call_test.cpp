// Calls through the binding layer: argument matching, classes, borrow flags, faults and
// text signatures, seen from Python.
#include <gtest/gtest.h>

#include "module/python_env.hpp"

using korvane::module::testing::eval;
using korvane::module::testing::exec;

namespace {

// One row: a Python expression and the text eval gives for it. A value appears as its repr, an
// exception as "Type: message" with its note after " | ", so an exception without a message leaves
// a trailing space, as in "MemoryError: ".
struct Case {
  const char* call;
  const char* outcome;
};

// The call is streamed into the failure text because each row fails on this same line. EXPECT
// rather than ASSERT lets the rows after a failed one still run.
void check(const Case& c) { EXPECT_EQ(eval(c.call), c.outcome) << c.call; }

TEST(BindCall, MatchesArgumentsLikeTheInterpreter) {
  // Extra positionals go to rest and flag comes after it, so flag is set by keyword only:
  // bound('a', 1, 5, 6, flag=True) gives b 1.0 and rest [5.0, 6.0]. The counts for methods leave
  // out self, hence 6 given against "from 1 to 5". In describe(-1, flag=1) both values are bad and
  // the error names count, which pins conversion to declaration order.
  const Case cases[] = {
      {"p.bound('a')", "('a', 2.0, [], False)"},
      {"p.bound('a', 1, 5, 6, flag=True)", "('a', 1.0, [5.0, 6.0], True)"},
      {"p.bound(b=3, a='x')", "('x', 3.0, [], False)"},
      {"p.bound('a', 1, 'x')", "TypeError: must be real number, not str | while processing 'rest'"},
      {"p.bound('a', a='b')", "TypeError: bound() got multiple values for argument 'a'"},
      {"p.bound('a', rest=1)", "TypeError: bound() got an unexpected keyword argument 'rest'"},
      {"p.bound()", "TypeError: bound() missing 1 required positional argument: 'a'"},
      {"p.needs()", "TypeError: needs() missing 3 required positional arguments: 'a', 'b', and 'c'"},
      {"p.needs(1)", "TypeError: needs() missing 2 required positional arguments: 'b' and 'c'"},
      {"p.needs(1, 2, 3, 4)", "TypeError: needs() takes 3 positional arguments but 4 were given"},
      {"p.one(1, 2)", "TypeError: one() takes 1 positional argument but 2 were given"},
      {"p.one(b=1)", "TypeError: one() got an unexpected keyword argument 'b'"},
      {"p.one(**{'\\u00e9': 1})", "TypeError: one() got an unexpected keyword argument 'é'"},
      {"p.Probe('a', 1, 2)", "TypeError: Probe() takes from 0 to 2 positional arguments but 3 were given"},
      {"p.Probe(nope=1)", "TypeError: Probe() got an unexpected keyword argument 'nope'"},
      {"p.Probe(scale='x')", "TypeError: must be real number, not str | while processing 'scale'"},
      {"p.Probe().describe()", "TypeError: Probe.describe() missing 1 required positional argument: 'count'"},
      {"p.Probe().describe(1, 2, 3, 4, 5, 6)",
       "TypeError: Probe.describe() takes from 1 to 5 positional arguments but 6 were given"},
      {"p.Probe().describe(-1, flag=1)",
       "ValueError: count is -1, which is not a whole number from 0 to 18446744073709551615 | "
       "while processing 'count'"},
      {"p.Probe().describe(1, flag=1)",
       "TypeError: 'int' object is not an instance of 'bool' | while processing 'flag'"},
      {"p.Probe().describe(3, tags=('a',), note='n')", "(3, False, (0.0, 0.0, 0.0), ['a'], 'n')"},
      {"p.Probe().peek(1)", "TypeError: Probe.peek() takes no arguments (1 given)"},
  };
  for (const Case& c : cases) check(c);
}

TEST(BindCall, ClassesAreSealed) {
  // setattr replaces assignment, which is a statement and not an expression. Two probes with the
  // same label compare unequal because the class supplies no comparison, so identity decides.
  const Case cases[] = {
      {"p.Probe.__module__", "'korvane'"},
      {"p.Probe.__qualname__", "'Probe'"},
      {"repr(p.Probe('x'))", "'Probe(x)'"},
      {"p.Sealed()", "TypeError: cannot create 'korvane.Sealed' instances"},
      {"repr(p.Sealed).startswith(\"<class 'korvane.Sealed'>\")", "True"},
      {"type('Sub', (p.Probe,), {})", "TypeError: type 'korvane.Probe' is not an acceptable base type"},
      {"setattr(p.Probe(), 'extra', 1)", "AttributeError: 'korvane.Probe' object has no attribute 'extra'"},
      {"setattr(p.Probe(), 'label', 'y')",
       "AttributeError: attribute 'label' of 'korvane.Probe' objects is not writable"},
      {"__import__('weakref').ref(p.Probe())",
       "TypeError: cannot create weak reference to 'korvane.Probe' object"},
      {"p.Probe('x') == p.Probe('x')", "False"},
      {"p.Probe.make('m').label", "'m'"},
      {"p.Probe(scale=2).scale", "2.0"},
  };
  for (const Case& c : cases) check(c);
}

TEST(BindCall, TextSignaturesReachInspect) {
  // describe is looked up on an instance, so its self is already bound and not shown; peek is
  // looked up on the class and shows it. word_pair's signature is generated with double quotes,
  // and inspect prints the parsed default back with single ones.
  const Case cases[] = {
      {"str(__import__('inspect').signature(p.Probe))", "\"(label='probe', scale=1.0)\""},
      {"str(__import__('inspect').signature(p.Probe().describe))",
       "'(count, flag=False, where=(0.0, 0.0, 0.0), tags=(), note=None)'"},
      {"str(__import__('inspect').signature(p.Probe.peek))", "'(self, /)'"},
      {"str(__import__('inspect').signature(p.word_pair))", "\"(value=('end', 'start'))\""},
      {"p.word_pair.__text_signature__", "'(value=(\"end\", \"start\"))'"},
      {"str(__import__('inspect').signature(p.bound))", "'(a, b=2.0, *rest, flag=False)'"},
      {"p.Probe.describe.__doc__", "'Echoes its arguments.'"},
      {"p.Probe.__doc__", "'A test class.'"},
      {"p.bound.__module__", "'_bindprobe'"},
  };
  for (const Case& c : cases) check(c);
}

TEST(BindCall, BorrowFlagsRefuseConflictingHolds) {
  // The rows below share this one probe by name, so nothing after a failed setup would mean
  // anything: hence ASSERT.
  ASSERT_EQ(exec("probe = p.Probe('b')"), "");
  // The message tells what was asked for, not what was held: a shared request refused says
  // "Already mutably borrowed", an exclusive one says "Already borrowed" under either hold. Two
  // shared holds may overlap, so peek inside visit works. Row order matters: the label stays 'b'
  // until the rename to 'd', which the record row then reads.
  const Case cases[] = {
      {"probe.call(lambda: probe.peek())", "RuntimeError: Already mutably borrowed"},
      {"probe.call(lambda: probe.rename('c'))", "RuntimeError: Already borrowed"},
      {"probe.call(lambda: probe.label)", "RuntimeError: Already mutably borrowed"},
      {"probe.call(lambda: repr(probe))", "RuntimeError: Already mutably borrowed"},
      {"probe.visit(lambda: probe.peek())", "'b'"},
      {"probe.visit(lambda: probe.rename('c'))", "RuntimeError: Already borrowed"},
      // The hold is taken before the arguments are converted.
      {"probe.set_scale(type('F', (), {'__float__': lambda self: float(probe.peek() == 'b')})())",
       "RuntimeError: Already mutably borrowed | while processing 'scale'"},
      // Every hold ends with its call, whatever the outcome.
      {"probe.rename('d'), probe.peek()", "(None, 'd')"},
      {"p.record(probe)", "'d'"},
  };
  for (const Case& c : cases) check(c);
}

TEST(BindCall, FaultsBecomeExceptions) {
  const Case cases[] = {
      {"p.out_of_memory()", "MemoryError: "},
      {"p.std_failure()", "SystemError: internal fault: index 7 of 3"},
      {"p.geometry_failure()", "ValueError: a polyline needs at least 2 distinct points, got 1"},
  };
  for (const Case& c : cases) check(c);
  // rfind from position 0 can match only at the start, so a result of 0 means the text begins with
  // this prefix. The line number that follows "probe.cpp:" is left out, as it shifts with each
  // edit there.
  EXPECT_EQ(eval("p.broken_invariant()").rfind(
                "SystemError: internal fault: a probe's invariant (probe.cpp:", 0),
            0u);
  // The interpreter carries on.
  EXPECT_EQ(eval("p.one(1)"), "1.0");
}

TEST(BindCall, ResultsAreFreshValuesInKeyOrder) {
  // Comparing text lets the nan entry match, which a comparison of values would not, since nan
  // differs from itself. The second row calls values() anew for each operand, so a dict or list
  // shared between calls would turn it to False.
  const Case cases[] = {
      {"p.values()",
       "{'text': 't', 'nan': nan, 'count': 18446744073709551615, 'flag': True, 'none': None, "
       "'point': (1.0, 2.0, 3.0), 'points': [], 'texts': ['a', 'b'], 'pairs': [('x', 'y')], "
       "'tuple': (0.5, 'road/a', (0.0, 0.0, 0.0), (1.0, 1.0, 1.0))}"},
      {"p.values() is not p.values() and p.values()['texts'] is not p.values()['texts']", "True"},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
