/*
 * Checks the functions that turn plain lists of knots or entries, as a caller would type them,
 * into the profiles a road holds: banking, pavement, lane width and lane height. Each returns a
 * profile or a `MapEditError`, and the tests fix both the result and, where several inputs are
 * wrong at once, which fault is reported first. Sorting, folding and the treatment of equal
 * stations differ between the functions, so a rule seen for one does not carry over to the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/description/profile_knots.hpp"

using namespace korvane::core;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Success becomes "ok", so one string comparison fails clearly both for a wrong message and for
// input that was accepted.
template <class T>
std::string error_of(const korvane::support::Result<T, MapEditError>& made) {
  return made ? std::string("ok") : made.error().message();
}

}  // namespace

TEST(BankingFromKnots, LinearBetweenKnotsFlatAfterTheLast) {
  struct Case {
    const char* name;
    std::vector<BankingKnot> knots;
    std::vector<Poly3Piece> pieces;
  };
  // A piece starts at its knot's value and rises to the next: (0.05 - 0.02) / 100 gives the slope
  // 0.0003. No knots give one flat zero piece. Knots closer than 1e-12 get a zero slope, as the
  // division would make it huge; 50 + 5e-15 rounds to a double just above 50, so the two stations
  // do differ.
  const Case cases[] = {
      {"none", {}, {Poly3Piece{0, 0, 0, 0, 0}}},
      {"two", {{0, 0.02}, {100, 0.05}}, {{0, 0.02, 0.0003, 0, 0}, {100, 0.05, 0, 0, 0}}},
      {"sorted", {{100, 0.05}, {0, 0.02}}, {{0, 0.02, 0.0003, 0, 0}, {100, 0.05, 0, 0, 0}}},
      {"one station twice", {{50, 0.02}, {50, 0.04}}, {{50, 0.02, 0, 0, 0}, {50, 0.04, 0, 0, 0}}},
      {"closer than 1e-12", {{50, 0.02}, {50 + 5e-15, 0.04}},
       {{50, 0.02, 0, 0, 0}, {50 + 5e-15, 0.04, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = banking_from_knots(c.knots);
    ASSERT_TRUE(made.ok());
    // Must stop the test on a mismatch, because the loop below indexes both lists.
    ASSERT_EQ(made.value().pieces.size(), c.pieces.size());
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(made.value().pieces[i].station, c.pieces[i].station);
      EXPECT_EQ(made.value().pieces[i].a, c.pieces[i].a);
      // Only the slope comes from a division, so it alone is allowed a rounding error.
      EXPECT_NEAR(made.value().pieces[i].b, c.pieces[i].b, 1e-15);
      EXPECT_EQ(made.value().pieces[i].c, 0);
      EXPECT_EQ(made.value().pieces[i].d, 0);
    }
  }
  // The later of two knots at one station takes over there.
  auto twice = banking_from_knots({{50, 0.02}, {50, 0.04}});
  EXPECT_EQ(Poly3Profile::value_at(twice.value(), 50), 0.04);
  // Ahead of the first knot its value holds, so station 10 reads 0.02.
  EXPECT_EQ(Poly3Profile::value_at(twice.value(), 10), 0.02);
}

TEST(BankingFromKnots, RefusesWhatIsNotFinite) {
  // Finite knots are not enough. In the last case the rise is 3.4e308, more than a double can
  // hold, so the computed slope has to be checked too.
  const std::vector<std::vector<BankingKnot>> cases = {
      {{kNaN, 0}},
      {{0, kInf}},
      // A slope that overflows between knots 1e-12 apart and a huge rise.
      {{0, -1.7e308}, {2e-12, 1.7e308}},
  };
  for (const auto& knots : cases) {
    EXPECT_EQ(error_of(banking_from_knots(knots)), "a coordinate was not finite");
  }
}

TEST(PavementFromEntries, FoldsRepeatsAndRequiresAscendingStations) {
  using P = PavedSurface;
  using U = UnpavedSurface;
  struct Case {
    const char* name;
    std::vector<PavementEntry> entries;
    std::vector<std::pair<double, Pavement>> spans;
  };
  // Words are matched without regard to case, and several can mean one surface: "Earth" and
  // "ground" are both dirt, so the entry at 20 folds into the one at 10. A first station below
  // zero is kept.
  const Case cases[] = {
      {"empty", {}, {}},
      {"repeat folded", {{0, "asphalt"}, {100, "asphalt"}, {200, "gravel"}},
       {{0, P::Asphalt}, {200, U::Gravel}}},
      // 50 follows the last kept station, 0, not the dropped 100.
      {"after a dropped entry", {{0, "asphalt"}, {100, "asphalt"}, {50, "gravel"}},
       {{0, P::Asphalt}, {50, U::Gravel}}},
      {"words folded", {{0, "SETT"}, {10, "Earth"}, {20, "ground"}, {30, "Rock"}},
       {{0, P::Cobblestone}, {10, U::Dirt}, {30, U::Rock}}},
      {"negative start", {{-5, "sand"}}, {{-5, U::Sand}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = pavement_from_entries(c.entries);
    ASSERT_TRUE(made.ok()) << made.error().message();
    EXPECT_EQ(made.value().spans, c.spans);
  }
}

TEST(PavementFromEntries, Refusals) {
  struct Case {
    std::vector<PavementEntry> entries;
    std::string message;
  };
  const std::string listed =
      "; one of 'asphalt', 'concrete', 'cobblestone', 'gravel', 'dirt', 'sand' or 'rock'";
  // Surface words are checked over the whole list before any station, so "tarmac" is reported even
  // after an entry at NaN. Spaces are not trimmed. A repeated station is refused even when the
  // surface is the same and would otherwise fold.
  const Case cases[] = {
      {{{0, "tarmac"}, {kNaN, "asphalt"}}, "unknown surface \"tarmac\"" + listed},
      {{{kNaN, "asphalt"}, {0, "tarmac"}}, "unknown surface \"tarmac\"" + listed},
      {{{0, "Asphalt "}}, "unknown surface \"Asphalt \"" + listed},
      {{{kNaN, "asphalt"}}, "a pavement starts at station NaN"},
      {{{0, "asphalt"}, {-kInf, "gravel"}}, "a pavement starts at station -inf"},
      {{{0, "asphalt"}, {0, "gravel"}}, "pavement stations must ascend, and 0 follows 0"},
      {{{0, "asphalt"}, {0, "asphalt"}}, "pavement stations must ascend, and 0 follows 0"},
      {{{10, "asphalt"}, {2.5, "gravel"}}, "pavement stations must ascend, and 2.5 follows 10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(pavement_from_entries(c.entries)), c.message);
  }
}

TEST(CheckCrossSections, EachNeedsALane) {
  // The second section is left without lanes, and the message finds it by its station, not its
  // index.
  std::vector<SectionSpec> sections(2);
  sections[0].lanes.resize(1);
  sections[0].station = 10;
  sections[1].station = 0.5;
  EXPECT_EQ(error_of(check_cross_sections(sections)),
            "the cross-section at station 0.5 has no lanes");
  sections[1].lanes.resize(2);
  sections[1].station = -3;  // stations are the builder's to judge
  EXPECT_TRUE(check_cross_sections(sections).ok());
}

TEST(WidthProfileFromKnots, ChecksWidthsThenTaperThenStations) {
  // All three inputs are wrong here, and the zero width is reported first. The next calls mend one
  // fault at a time to show the order.
  EXPECT_EQ(error_of(width_profile_from_knots({{kNaN, 3}, {0, 0}}, "bad")),
            "a lane width must be greater than zero, got 0");
  // The message shows the word in lower case, as it was compared, not as it was typed.
  EXPECT_EQ(error_of(width_profile_from_knots({{kNaN, 3}}, "Bad")),
            "taper must be 'linear' or 'smooth', got \"bad\"");
  // "EASE" is a known word for the smooth taper, so the check gets as far as the NaN station.
  EXPECT_EQ(error_of(width_profile_from_knots({{kNaN, 3}}, "EASE")), "a coordinate was not finite");
  EXPECT_EQ(error_of(width_profile_from_knots({}, "linear")),
            "a polyline needs at least 2 distinct points, got 0");
  auto smooth = width_profile_from_knots({{0, 3}, {10, 4}}, "Ease");
  ASSERT_TRUE(smooth.ok());
  EXPECT_EQ(smooth.value().taper, Taper::Smooth);
  // Equal widths shrink to a constant profile, and the stations and the taper given are dropped.
  auto flat = width_profile_from_knots({{20, 3}, {50, 3}}, "smooth");
  ASSERT_TRUE(flat.ok());
  EXPECT_EQ(flat.value(), WidthProfile::constant(3));
}

TEST(LaneHeightFromKnots, EmptyOnTheSurfaceOtherwiseEveryKnotSorted) {
  EXPECT_EQ(lane_height_from_knots({}).value(), LaneHeight{});
  // A height of 1e-13 counts as zero, and a lane whose heights are all zero is stored with no
  // knots.
  EXPECT_EQ(lane_height_from_knots({{0, 0, 0}, {10, 1e-13, 0}}).value(), LaneHeight{});
  // One raised knot is enough to keep the zero ones too. Sorting leaves the two knots at station 5
  // in the order given, which decides the height on each side of the step.
  const LaneHeight kept{{{0, 0, 0}, {5, 0, 0.1}, {5, 0.2, 0}, {10, 0, 0}}};
  EXPECT_EQ(lane_height_from_knots({{10, 0, 0}, {5, 0, 0.1}, {0, 0, 0}, {5, 0.2, 0}}).value(),
            kept);
  // The heights are all zero, yet the infinite station is refused and not lost in the shortcut for
  // a lane on the surface.
  EXPECT_EQ(error_of(lane_height_from_knots({{0, 0, 0}, {kInf, 0, 0}})),
            "a coordinate was not finite");
  EXPECT_EQ(error_of(lane_height_from_knots({{0, 0, kNaN}})), "a coordinate was not finite");
}
