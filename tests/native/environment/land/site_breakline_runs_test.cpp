/*
 * Checks how append_clear_runs cuts a site's breakline where it meets roads. The line comes with
 * one flag for each point, true where the point is clear, and stretches of clear points are
 * appended as separate lines. Each point's x is its index, so the expected runs read as lists of
 * indices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/land/site_breakline_runs.hpp"

using namespace korvane::core;
using namespace korvane::environment;

namespace {

// A line of points at x = 0, 1, 2, …; the points' x tell which runs were kept.
SiteBreakline numbered(std::size_t n, bool closed) {
  SiteBreakline line{"yard/edge", {}, "edge", closed};
  for (std::size_t k = 0; k < n; ++k) line.line.push_back({static_cast<double>(k), 0, 0});
  return line;
}

struct KeptRun {
  std::string name;
  std::vector<double> xs;
  bool closed = false;
  bool operator==(const KeptRun&) const = default;
};

std::vector<KeptRun> runs(const SiteBreakline& line, const std::vector<bool>& clear) {
  std::vector<BreaklineSpec> out;
  append_clear_runs(line, clear, out);
  std::vector<KeptRun> result;
  for (const BreaklineSpec& b : out) {
    // The kind is checked here for each run, so KeptRun holds only name, points and closedness.
    EXPECT_EQ(b.kind, "edge");
    KeptRun r{b.name, {}, b.closed};
    for (const Point3& p : b.line) r.xs.push_back(p.x);
    result.push_back(r);
  }
  return result;
}

}  // namespace

// Numbers are given only when more than one run is kept. In the open line {o, x, o, o, x, o}
// points 0 and 5 stand alone and drop, leaving {2, 3} under the plain name. On a ring the last
// point joins the first, as in {5, 6, 0}.
TEST(SiteBreaklineRuns, ClearPointsMakeRuns) {
  const bool o = true;   // clear
  const bool x = false;  // on a road
  const struct {
    const char* what;
    bool closed;
    std::vector<bool> clear;
    std::vector<KeptRun> expected;
  } cases[] = {
      {"clear throughout stays whole and closed", true, {o, o, o, o}, {{"yard/edge", {0, 1, 2, 3}, true}}},
      {"a ring crossed once is one open run from past the road round to before it", true,
       {o, x, x, o, o, o}, {{"yard/edge", {3, 4, 5, 0}, false}}},
      {"a ring crossed twice gives two numbered runs", true, {o, x, o, o, x, o, o},
       {{"yard/edge/0", {2, 3}, false}, {"yard/edge/1", {5, 6, 0}, false}}},
      {"an open line walks from its first point; lone points drop", false, {o, x, o, o, x, o},
       {{"yard/edge", {2, 3}, false}}},
      {"an open line cut in two", false, {o, o, x, o, o}, {{"yard/edge/0", {0, 1}, false},
                                                          {"yard/edge/1", {3, 4}, false}}},
      {"nothing clear gives nothing", true, {x, x, x}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runs(numbered(c.clear.size(), c.closed), c.clear), c.expected) << c.what;
  }
  // An empty line has no point on a road, so it counts as clear throughout and comes back whole,
  // still closed.
  EXPECT_EQ(runs(numbered(0, true), {}), (std::vector<KeptRun>{{"yard/edge", {}, true}}));
}
