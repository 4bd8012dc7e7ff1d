// Times build_tin on lattices of growing size, one line per size, so that the growth with the
// number of points can be read off: the time per n·log2(n) should stay about flat. Each lattice
// (2 m apart, jittered by up to 0.5 m or exact) is crossed by breaklines with about 2 % as many
// segments as points: wavy lines along x, 3 m between points, and a few diagonals across them
// (whose crossing segments are left out).
//
//   korvane_tin_bench [POINTS ...]     default: 10000 100000 1000000
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_roads.hpp"
#include "environment/triangulation/build_tin.hpp"
#include "support/format.hpp"

namespace {

using korvane::core::Point3;
using korvane::environment::BreaklineSpec;

constexpr double kSpacing = 2;
constexpr double kStep = 3;

struct Input {
  std::vector<Point3> points;
  std::vector<BreaklineSpec> breaklines;
  std::size_t segments = 0;
};

Input lattice(std::size_t count, bool jittered) {
  Input in;
  const auto side = static_cast<std::size_t>(std::llround(std::sqrt(static_cast<double>(count))));
  const double extent = static_cast<double>(side - 1) * kSpacing;
  std::uint64_t state = 99;
  const auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) * 0x1p-53 - 0.5;
  };
  in.points.reserve(side * side);
  for (std::size_t j = 0; j < side; ++j) {
    for (std::size_t i = 0; i < side; ++i) {
      const double x = static_cast<double>(i) * kSpacing + (jittered ? next() : 0);
      const double y = static_cast<double>(j) * kSpacing + (jittered ? next() : 0);
      in.points.push_back({x, y, 0.01 * x + 0.02 * y});
    }
  }
  const auto wanted = static_cast<std::size_t>(0.02 * static_cast<double>(side * side));
  const auto per_line = static_cast<std::size_t>(extent / kStep);
  const std::size_t wavy = std::max<std::size_t>(1, wanted * 9 / 10 / per_line);
  for (std::size_t k = 0; k < wavy; ++k) {
    BreaklineSpec b{"edge", korvane::support::format("w{}", k), {}, false};
    const double y0 = extent * (static_cast<double>(k) + 0.5) / static_cast<double>(wavy);
    for (std::size_t m = 0; m <= per_line; ++m) {
      const double x = static_cast<double>(m) * kStep;
      b.line.push_back({x, y0 + 3 * std::sin(x / 40), 1});
    }
    in.segments += b.line.size() - 1;
    in.breaklines.push_back(std::move(b));
  }
  for (std::size_t k = 0; k < 4; ++k) {
    BreaklineSpec b{"edge", korvane::support::format("d{}", k), {}, false};
    const double x0 = extent * static_cast<double>(k) / 4;
    for (double t = 0; x0 + t < extent && t < extent; t += kStep) b.line.push_back({x0 + t, t, 2});
    if (b.line.size() < 2) continue;
    in.segments += b.line.size() - 1;
    in.breaklines.push_back(std::move(b));
  }
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  for (const bool jittered : {true, false}) {
    for (const std::size_t n : sizes) {
      const Input in = lattice(n, jittered);
      std::size_t triangles = 0, pieces = 0;
      const double seconds = korvane::bench::best_seconds(
          n >= 1000000 ? 1 : 3, [&] { return korvane::environment::build_tin(in.points, in.breaklines); },
          [&](const auto& result) {
            if (!result.ok()) {
              std::fputs(result.error().message().c_str(), stderr);
              std::abort();
            }
            triangles = result->tin.triangles.size();
            pieces = result->pieces.size();
          });
      const double points = static_cast<double>(in.points.size());
      const std::string line = korvane::support::format(
          "build_tin {} points={} segments={} triangles={} pieces={} seconds={:.3} "
          "us_per_n_log2_n={:.4}\n",
          jittered ? "jittered" : "lattice", in.points.size(), in.segments, triangles, pieces, seconds,
          seconds * 1e6 / (points * std::log2(points)));
      std::fputs(line.c_str(), stdout);
    }
  }
  return 0;
}
