#include "opendrive/read/lanes/plan_turns.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/geometry/width_profile.hpp"
#include "core/map/junction.hpp"
#include "opendrive/read/context/places.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

constexpr std::string_view kTurnWarning =
    "{n} plan-view {piece starts|pieces start} turned from the way the one before ends, and "
    "the lanes are laid on each piece's own frame up to the joint, stepping across to the next "
    "there";

// The outermost lane edges on either side at s, of every section there (one ending at s and
// one starting there both), as offsets from the reference line: left positive.
struct Reach {
  double left = 0;
  double right = 0;
  bool any = false;
};

Reach edges_at(const core::Poly3Profile& lane_offset, const std::vector<SectionRead>& sections,
               double s) {
  Reach reach;
  // The sections follow one another: only the last two starting at s or before can hold it.
  const auto after = std::upper_bound(
      sections.begin(), sections.end(), s + kStationSlack,
      [](double value, const SectionRead& section) { return value < section.start; });
  const auto from = after - std::min<std::ptrdiff_t>(after - sections.begin(), 2);
  for (auto it = from; it != after; ++it) {
    const SectionRead& section = *it;
    if (s > section.end + kStationSlack) continue;
    // A section ending at s holds the lane offset there as it holds within it: a record
    // starting at s holds from there on, for the section after.
    const bool ends_here = std::fabs(section.end - s) < kStationSlack;
    const double base = ends_here
                            ? core::Poly3Profile::value_at(section_offset(lane_offset, s), s)
                            : core::Poly3Profile::value_at(lane_offset, s);
    double left = base;
    double right = base;
    for (const core::LaneSpec& lane : section.lanes) {
      const double width = core::WidthProfile::width_at(lane.width, s);
      if (lane.side == core::Side::Left) {
        left += width;
      } else {
        right -= width;
      }
    }
    reach.left = reach.any ? std::fmax(reach.left, left) : left;
    reach.right = reach.any ? std::fmin(reach.right, right) : right;
    reach.any = true;
  }
  return reach;
}

}  // namespace

std::vector<PlanTurn> plan_turns(const FilePlan& plan, const core::Poly3Profile& lane_offset,
                                 const std::vector<SectionRead>& sections) {
  std::vector<PlanTurn> turns;
  if (lane_offset.pieces.empty()) return turns;
  for (std::size_t i = 1; i < plan.pieces.size(); ++i) {
    const FilePiece& piece = plan.pieces[i];
    const PlanPoint ended = piece_point(plan.pieces[i - 1], plan.pieces[i - 1].length);
    const PlanPoint starts = piece_point(piece, 0);
    const double gap_x = starts.x - ended.x;
    const double gap_y = starts.y - ended.y;
    // Pieces apart are a jump, said as such, whose lanes step there already.
    if (!(std::hypot(gap_x, gap_y) <= kPiecesMeet)) continue;
    const double turn = std::atan2(ended.dx * starts.dy - ended.dy * starts.dx,
                                   ended.dx * starts.dx + ended.dy * starts.dy);
    const Reach reach = edges_at(lane_offset, sections, piece.s);
    if (!reach.any || !std::isfinite(turn)) continue;
    // An edge t to the left moves by t times the change of the left vector, besides the gap.
    const double across_x = -(starts.dy - ended.dy);
    const double across_y = starts.dx - ended.dx;
    const double widest = std::fmax(std::fabs(reach.left), std::fabs(reach.right));
    if (!(widest * std::hypot(across_x, across_y) > core::kJointTolerance)) continue;
    double step = 0;
    for (const double t : {reach.left, reach.right}) {
      step = std::fmax(step, std::hypot(gap_x + t * across_x, gap_y + t * across_y));
    }
    turns.push_back(PlanTurn{piece.s, turn, step, piece.line});
  }
  return turns;
}

std::vector<double> turn_stations(const std::vector<PlanTurn>& turns) {
  std::vector<double> out;
  out.reserve(turns.size());
  for (const PlanTurn& turn : turns) out.push_back(turn.station);
  return out;
}

void note_plan_turns(ReadWarnings& warnings, std::string_view road_id,
                     const std::vector<PlanTurn>& turns) {
  for (const PlanTurn& turn : turns) {
    warnings.note_str(
        kTurnWarning,
        FilePlace{turn.line,
                  support::format("road {} at s={}, turned {:.4} rad, a lane edge stepping {:.4} m",
                                  road_id, station_shown(turn.station), turn.turn, turn.step)});
  }
}

}  // namespace korvane::opendrive
