/*
 * Turns per-segment flags into vertex runs, then runs into named pieces with coordinates. The runs
 * hold indices, so append_pieces needs the vertex array those handles came from.
 */
#include "environment/triangulation/breakline_pieces.hpp"

#include <algorithm>

#include "support/format.hpp"

namespace korvane::environment {

std::vector<std::vector<std::uint32_t>> followed_runs(std::span<const std::uint32_t> handles,
                                                      const std::vector<bool>& followed, bool ring) {
  std::vector<std::vector<std::uint32_t>> runs;
  const std::size_t k = followed.size();
  if (k == 0) return runs;
  const std::size_t n = handles.size();
  const auto unfollowed = std::find(followed.begin(), followed.end(), false);
  if (ring && unfollowed == followed.end()) {
    std::vector<std::uint32_t> run(handles.begin(), handles.end());
    run.push_back(handles.front());
    runs.push_back(std::move(run));
    return runs;
  }
  // Flags 1 1 0 1 1 on a ring of five start at segment 3 and give the single run h3 h4 h0 h1 h2;
  // starting at 0 would cut it in two.
  const std::size_t start = ring ? (static_cast<std::size_t>(unfollowed - followed.begin()) + 1) % k : 0;
  std::vector<std::uint32_t> run;
  for (std::size_t step = 0; step < k; ++step) {
    const std::size_t s = (start + step) % k;
    if (followed[s]) {
      if (run.empty()) run.push_back(handles[s]);
      run.push_back(handles[(s + 1) % n]);
    } else {
      if (run.size() >= 2) runs.push_back(run);
      run.clear();
    }
  }
  // Only an open line can leave a run here: a ring's walk ends on its unfollowed segment, which
  // has already flushed it.
  if (run.size() >= 2) runs.push_back(std::move(run));
  return runs;
}

void append_pieces(const BreaklineSpec& breakline,
                   const std::vector<std::vector<std::uint32_t>>& runs,
                   std::span<const support::CdtVertex> vertices, std::vector<BreaklinePiece>& out) {
  for (std::size_t r = 0; r < runs.size(); ++r) {
    core::Polyline3 line;
    bool finite = true;
    for (const std::uint32_t v : runs[r]) {
      const core::Point3 p{vertices[v].x, vertices[v].y, vertices[v].z};
      // Tested before the near-point skip, so even a point that would be dropped can reject the
      // run.
      finite = finite && core::is_finite(p);
      if (!line.points.empty() && core::distance(line.points.back(), p) < core::kPointEpsilon) continue;
      line.points.push_back(p);
    }
    if (!finite || line.points.size() < 2) continue;
    // The index counts rejected runs too: if the second of three fails, the names end in /0 and
    // /2.
    out.push_back({breakline.kind,
                   runs.size() == 1 ? breakline.name : support::format("{}/{}", breakline.name, r),
                   std::move(line)});
  }
}

}  // namespace korvane::environment
