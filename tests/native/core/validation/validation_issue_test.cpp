/*
 * Pins the exact wording of validation issues and of the failure text built from a list of them. A
 * table pairs one issue of each variant alternative with its full sentence, and a size check on
 * the variant guards the table against going stale. Two further tests look at the run of blanks in
 * the banking sentence and at the layout of the combined text. Everything is compared as finished
 * strings, so a change to wording, rounding or spacing shows up here.
 */
#include "core/validation/validation_issue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/validation/validate_map.hpp"

namespace korvane::core {
namespace {

using I = ValidationIssue;

// One row of the table: an issue and the complete sentence its message() must return.
struct SentenceCase {
  ValidationIssue issue;
  std::string sentence;
};

TEST(ValidationIssue, EveryVariantShowsItsSentence) {
  const RoadId road("road/a");
  const RoadId other("road/b");
  const LaneId lane("lane/a/0");
  const ConnectionId c("connection/a_1/b_1");
  // NaN never equals itself, but the table compares text, so it can stand in a row like any other
  // number.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows also fix the number formats. Gaps take six decimals, so 0.002 shows as 0.002000.
  // Banking is held in radians and shown in degrees with one decimal: 0.7853981633974483 gives
  // 45.0 and -1.0 gives -57.3, sign kept. A value of 2e9 is written out in full, without an
  // exponent.
  const std::vector<SentenceCase> cases = {
      {I::DuplicateId{"lane/a/0"}, "duplicate identifier: lane/a/0"},
      {I::MissingRoad{"lane/x/0", road}, "lane/x/0 refers to missing road road/a"},
      {I::MissingLane{"object/sign", lane}, "object/sign refers to missing lane lane/a/0"},
      {I::MissingJunction{"road/a", JunctionId("junction/j")},
       "road/a refers to missing junction junction/j"},
      {I::UnlistedLane{lane, other}, "lane lane/a/0 claims road road/b, which does not list it"},
      {I::EndpointGap{"road road/a (end) and road road/b (start) are linked but do not meet", 0.002},
       "road road/a (end) and road road/b (start) are linked but do not meet: endpoints are "
       "0.002000 m apart"},
      {I::ConnectionGap{c, 0.25}, "connection connection/a_1/b_1 joins lanes that are 0.250000 m apart"},
      {I::InvalidBoundary{lane, "centerline has zero length"},
       "lane lane/a/0 has an invalid boundary: centerline has zero length"},
      {I::Discontinuity{"the lane boundaries of connection connection/a_1/b_1 do not meet", 0.5},
       "the lane boundaries of connection connection/a_1/b_1 do not meet: discontinuity of "
       "0.500000 m"},
      {I::InconsistentConnection{c, "x"}, "connection connection/a_1/b_1 is inconsistent: x"},
      {I::JunctionMismatch{JunctionId("junction/j"), "x"}, "junction junction/j: x"},
      {I::InvalidMetadata{"x"}, "invalid coordinate metadata: x"},
      {I::ExcessiveBanking{road, 0.7853981633974483},
       "road road/a is banked by 45.0 degrees; beyond 45 the cross-section                  is "
       "no longer a road surface"},
      {I::MissingBuildingPart{"building/b", BuildingPartId("part/b/0")},
       "building/b refers to missing building part part/b/0"},
      {I::BuildingMismatch{BuildingId("building/b"), "x"}, "building building/b: x"},
      {I::BuildingPartInvalid{BuildingPartId("part/b/0"), "x"}, "building part part/b/0: x"},
      {I::TrafficLightInvalid{ObjectId("object/l"), "x"}, "traffic light object/l: x"},
      {I::MissingFeature{"road/a", "structure/s"}, "road/a refers to missing feature structure/s"},
      {I::FeatureInvalid{"structure/s", "carries no road"}, "structure/s: carries no road"},
      {I::UnseparatedCrossing{road, other, "road/a crosses road/b"},
       "road/a crosses road/b: a motorway, a slip road or a road on a structure crosses nothing "
       "on the level \xE2\x80\x94 carry one over the other with a bridge or a tunnel"},
      {I::InsufficientClearance{road, other, "road/a over road/b"},
       "road/a over road/b: a road carried over another has to leave the lower one its clear "
       "height"},
      {I::GeometryFailure{"a coordinate was not finite"}, "geometry error: a coordinate was not finite"},
      {I::NumberNotHeld{"lane/a/0", "right boundary", 2e9},
       "lane/a/0: its right boundary holds 2000000000, which is not a number a map holds "
       "(finite, within \u00b11000000000)"},
      // Numbers: fixed decimals round; NaN shows as NaN.
      {I::EndpointGap{"c", nan}, "c: endpoints are NaN m apart"},
      {I::ExcessiveBanking{road, -1.0}, "road road/a is banked by -57.3 degrees; beyond 45 the "
                                        "cross-section                  is no longer a road surface"},
  };
  // Adding an alternative to the variant breaks this count and stops the test before the loop, a
  // reminder to add its row and raise the number. It checks the count alone, not that each
  // alternative has a row.
  ASSERT_EQ(std::variant_size_v<ValidationIssue::Value>, 23u);
  for (const SentenceCase& c : cases) EXPECT_EQ(c.issue.message(), c.sentence);
}

// The blanks are part of the sentence and hard to count by eye in a literal, so they are built
// here by number. Words on both sides anchor the search: 17 or 19 blanks would not match.
TEST(ValidationIssue, BankingSentenceHasEighteenBlanks) {
  const std::string text = I{I::ExcessiveBanking{RoadId("road/a"), 1.0}}.message();
  EXPECT_NE(text.find("cross-section" + std::string(18, ' ') + "is no longer"), std::string::npos);
}

// One issue and two issues are both tried because the heading switches between "issue" and
// "issues". Each sentence sits on an indented dash line, and the text ends with a newline.
TEST(ValidationFailureText, ListsEverySentenceOnItsOwnLine) {
  const std::vector<ValidationIssue> one = {I::DuplicateId{"lane/a/0"}};
  EXPECT_EQ(validation_failure_text(one),
            "the map failed validation (1 issue):\n  - duplicate identifier: lane/a/0\n");
  const std::vector<ValidationIssue> two = {I::DuplicateId{"lane/a/0"},
                                            I::InvalidMetadata{"x"}};
  EXPECT_EQ(validation_failure_text(two),
            "the map failed validation (2 issues):\n  - duplicate identifier: lane/a/0\n"
            "  - invalid coordinate metadata: x\n");
}

}  // namespace
}  // namespace korvane::core
