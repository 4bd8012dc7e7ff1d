// Times the corridor planner on a stack interchange: one laid out at the reach it was given,
// and one whose search for a workable reach runs to the 5000 m limit and refuses.
//
//   korvane_stack_bench
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_roads.hpp"
#include "corridors/planner/corridor_planner.hpp"
#include "support/format.hpp"

namespace {

using namespace korvane;
using namespace korvane::environment;

// A straight 4 km corridor at 100 km/h with a stack at its middle, whose branch crosses at
// right angles 2 km each side at height `branch_height`.
CorridorSpec corridor(double reach, double branch_height) {
  CorridorSpec spec;
  spec.name = "m1";
  spec.centre = {{0, 0, 0}, {4000, 0, 0}};
  spec.standard = DesignStandard::for_speed(100).value();
  InterchangeSpec stack;
  stack.name = "West";
  stack.kind = InterchangeKind::Stack;
  stack.at = 2000;
  stack.reach = reach;
  stack.crossroad = {{2000, -2000, branch_height}, {2000, 2000, branch_height}};
  spec.interchanges.push_back(stack);
  return spec;
}

void time(const char* what, const CorridorSpec& spec, bool expect_plan) {
  const double seconds = bench::best_seconds(
      3, [&] { return corridor_planner(spec, core::Handedness::RightHand, {}); },
      [&](const auto& plan) {
        if (plan.ok() != expect_plan) {
          std::fputs(plan.ok() ? "planned\n" : (plan.error().message() + "\n").c_str(), stderr);
          std::abort();
        }
      });
  std::puts(support::format("{}: {:.3} s", what, seconds).c_str());
}

}  // namespace

int main() {
  time("stack planned at reach 450", corridor(450, 0), true);
  // A branch 2 km up: no reach up to 5000 m brings the ramps down at an easy grade.
  time("stack refused after searching to 5000 m", corridor(320, 2000), false);
  return 0;
}
