#include "opendrive/read/lanes/lane_folds.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

#include "opendrive/read/context/places.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

// Lanes reaching less than this past a bend's centre are not said to fold.
constexpr double kLeastFold = 1e-3;

struct Fold {
  double station = 0;  // where the lanes first fold
  double past = 0;     // the furthest an edge reaches past its bend's centre, metres
};

}  // namespace

void note_lane_folds(ReadWarnings& warnings, std::string_view road_id,
                     const core::RoadFrames& frames, const std::vector<SectionRead>& sections,
                     const std::vector<core::SectionLayout>& layouts) {
  const auto& samples = frames.samples;
  std::optional<Fold> worst;  // where they first fold, and the furthest past
  std::size_t section = 0;
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    const core::CurveSample& a = samples[i];
    const core::CurveSample& b = samples[i + 1];
    const double run = b.station - a.station;
    // A joint (two samples at one station) turns on no length.
    if (!(run > 0)) continue;
    while (section + 1 < sections.size() && sections[section + 1].start <= a.station) ++section;
    if (section >= layouts.size()) break;
    // The bend between the two samples: the turn of their tangents in the plane per metre.
    const double turn = std::atan2(a.tangent.x * b.tangent.y - a.tangent.y * b.tangent.x,
                                   a.tangent.x * b.tangent.x + a.tangent.y * b.tangent.y);
    const double curvature = turn / run;
    if (curvature == 0 || !std::isfinite(curvature)) continue;
    const core::SectionLayout& layout = layouts[section];
    // The outermost edge on the bend's inside, at either end of the stretch.
    const auto inside = static_cast<std::int32_t>(curvature > 0 ? layout.left_widths.size()
                                                                : layout.right_widths.size());
    const std::int32_t edge = curvature > 0 ? inside : -inside;
    const double radius = 1 / std::fabs(curvature);
    for (const double s : {a.station, b.station}) {
      const double reach = core::section_edge_offset(layout, edge, s) * (curvature > 0 ? 1 : -1);
      const double past = reach - radius;
      if (!(past > kLeastFold)) continue;
      if (!worst) worst = Fold{s, past};
      worst->past = std::fmax(worst->past, past);
    }
  }
  if (!worst) return;
  warnings.note_str(
      "{n} {road has|roads have} lanes that reach past the centre of a bend tighter than they are "
      "wide, "
      "and fold over there as the file has them",
      FilePlace{warnings.current().line, support::format("road {}, {:.3} m at s={}", road_id, worst->past,
                                   station_shown(worst->station))});
}

}  // namespace korvane::opendrive
