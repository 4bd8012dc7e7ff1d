/*
 * Checks where an interchange is placed on its corridor and when it is refused. The place comes
 * from where the crossroad really crosses; the spec's at is compared with it and leads to a note
 * if they differ by more than a metre. The tests put interchanges on a 2 km straight corridor and
 * read either the plan's notes or the refusal message, so they fix the exact wording too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan_fixtures.hpp"
#include "support/format.hpp"

namespace korvane::environment {
namespace {

using core::Handedness;
using fixtures::interchange;
using fixtures::planned;
using fixtures::refusal;
using fixtures::straight_corridor;

CorridorSpec with(InterchangeSpec spec) {
  CorridorSpec corridor = straight_corridor(2000);
  corridor.interchanges.push_back(std::move(spec));
  return corridor;
}

std::string moved_note(double s, double at) {
  return support::format(
      "X: the crossroad crosses the corridor at {:.0} m, not at {:.0} m; the interchange is "
      "built where it crosses",
      s, at);
}

TEST(InterchangeCrossing, FirstCrossingInTheCrossroadsOwnDirection) {
  // Across at x = 1000 and back at x = 1300.
  InterchangeSpec spec = interchange("X", InterchangeKind::Diamond, 1300);
  // The crossing reached first along the crossroad's own points wins, although at names the other
  // one exactly.
  spec.crossroad = {{1000, -600, 0}, {1000, 600, 0}, {1300, 600, 0}, {1300, -600, 0}};
  EXPECT_EQ(planned(with(spec), Handedness::RightHand).notes,
            std::vector<std::string>{moved_note(1000, 1300)});

  // The same line drawn backwards reaches 1300 first, so neither the lower station nor the one
  // nearer to at is preferred.
  spec.at = 1000;
  spec.crossroad = {{1300, -600, 0}, {1300, 600, 0}, {1000, 600, 0}, {1000, -600, 0}};
  EXPECT_EQ(planned(with(spec), Handedness::RightHand).notes,
            std::vector<std::string>{moved_note(1300, 1000)});
}

TEST(InterchangeCrossing, NotesACrossingMoreThanAMetreFromAt) {
  const struct {
    double at;
    std::vector<std::string> notes;
  } cases[] = {{1012, {moved_note(1000, 1012)}}, {1000.9, {}}, {999.1, {}}};
  for (const auto& c : cases) {
    InterchangeSpec spec = interchange("X", InterchangeKind::Diamond, 1000);
    // Only at moves; the crossroad still crosses at 1000. Being 12 m off gives a note, 0.9 m to
    // either side gives none.
    spec.at = c.at;
    EXPECT_EQ(planned(with(spec), Handedness::RightHand).notes, c.notes) << c.at;
  }
}

TEST(InterchangeCrossing, RefusesWhatCannotBeLaid) {
  const double nan = std::nan("");
  const auto change = [](auto edit) {
    InterchangeSpec spec = interchange("X", InterchangeKind::Diamond, 1000);
    edit(spec);
    return spec;
  };
  // Each case edits a fresh spec. The crossroad starts at y = -600, so ending it at 2e6 makes it
  // 2000600 m long, which takes one point more than that; for 1e300 the count stops at the largest
  // 64-bit value.
  const struct {
    InterchangeSpec spec;
    const char* message;
  } cases[] = {
      {change([](InterchangeSpec& s) {
         // Two faults at once pin the order of the checks: the name comes before the number of
         // points.
         s.name = "--";
         s.crossroad.pop_back();
       }),
       "an interchange named \"--\" has nothing to name it after"},
      {change([](InterchangeSpec& s) { s.crossroad.pop_back(); }),
       "X: a crossroad needs two points at least"},
      {change([&](InterchangeSpec& s) {
         // Likewise at is reported before the coordinate that is also NaN.
         s.at = nan;
         s.crossroad[0].x = nan;
       }),
       "X: at must be a finite number, not NaN"},
      {change([](InterchangeSpec& s) { s.terminal = INFINITY; }),
       "X: terminal must be a finite number, not inf"},
      {change([](InterchangeSpec& s) { s.reach = -INFINITY; }),
       "X: reach must be a finite number, not -inf"},
      {change([&](InterchangeSpec& s) { s.crossroad[1].z = nan; }),
       "X: a coordinate was not finite"},
      // Sampled every metre: 2000601 points.
      {change([](InterchangeSpec& s) { s.crossroad[1].y = 2e6; }),
       "X: a line of the plan would need 2000601 points, more than the limit of 1000000"},
      {change([](InterchangeSpec& s) { s.crossroad[1].y = 1e300; }),
       "X: a line of the plan would need 18446744073709551615 points, more than the limit of "
       "1000000"},
      {change([](InterchangeSpec& s) { s.crossroad[0].y = 10; }),
       "X: the crossroad does not cross the corridor"},
      {change([](InterchangeSpec& s) { s.terminal = 700; }),
       "X: the crossroad does not reach 700 m to the left of the corridor"},
      {change([](InterchangeSpec& s) { s.terminal = 8; }),
       "X: the crossroad is too short for its terminals"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(with(c.spec), Handedness::RightHand), c.message);
}

TEST(InterchangeCrossing, OneRefusedInterchangeRefusesThePlan) {
  CorridorSpec corridor = with(interchange("X", InterchangeKind::Diamond, 1012));
  InterchangeSpec bad = interchange("Y", InterchangeKind::Diamond, 1500);
  // Starting at y = 10 keeps the crossroad wholly to the left of the corridor, which runs along y
  // = 0.
  bad.crossroad[0].y = 10;
  corridor.interchanges.push_back(bad);
  // X comes first in the list, yet the outcome is Y's message and not a plan with X alone.
  EXPECT_EQ(refusal(corridor, Handedness::RightHand),
            "Y: the crossroad does not cross the corridor");
}

}  // namespace
}  // namespace korvane::environment
