#include "opendrive/read/lanes/road_samples.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/builder/layout/frame_vectors.hpp"
#include "core/geometry/count.hpp"
#include "core/geometry/frame_stations.hpp"
#include "core/geometry/lane_height.hpp"
#include "opendrive/read/geometry/standing_still.hpp"
#include "opendrive/read/lanes/lane_step.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using core::GeometryError;
using support::Result;

// A lane line this much longer than its station step is cut: no rounding makes one so long.
constexpr double kChordMargin = 1e-9;
// Stations this close are one.
constexpr double kSameStation = 1e-9;
// Widths further apart than this at one station are a step.
constexpr double kLeastStep = 1e-9;
Result<void, GeometryError> hold_to_limit(std::size_t held, double more) {
  if (!(static_cast<double>(held) + more < static_cast<double>(core::kMaxCurvePoints))) {
    const double asked = static_cast<double>(held) + more + 1;
    return support::fail(GeometryError::too_many_points(
        asked < 1.8e19 ? static_cast<std::uint64_t>(asked) : UINT64_MAX));
  }
  return {};
}

// Ascending, each once (a station within 1e-9 of the one before is that one), within the
// plan view.
void settle(std::vector<double>& stations, double start, double end) {
  std::sort(stations.begin(), stations.end());
  std::size_t kept = 0;
  for (const double s : stations) {
    if (!(s >= start - kSameStation) || !(s <= end + kSameStation)) continue;
    const double at = std::clamp(s, start, end);
    if (kept > 0 && at - stations[kept - 1] < kSameStation) continue;
    stations[kept++] = at;
  }
  stations.resize(kept);
}

// Either side of every station where the width steps (two knots at one station, of widths
// more than 1e-9 m apart), so that the lane changes width there and nowhere else.
void append_step_stations(const core::WidthProfile& width, std::vector<double>& stations) {
  const std::vector<core::WidthKnot>& knots = width.knots;
  for (std::size_t i = 1; i < knots.size(); ++i) {
    if (knots[i].station - knots[i - 1].station < kSameStation &&
        std::fabs(knots[i].width - knots[i - 1].width) > kLeastStep) {
      stations.push_back(knots[i].station - kWidthStepReach);
      stations.push_back(knots[i].station + kWidthStepReach);
    }
  }
}

// A micrometre before every station inside the plan view where the profile steps (a piece
// starts more than 1e-9 from where the piece before ends there), so that the lanes it carries
// step there, by the piece in force on either side, and nowhere else; none within 1e-9 m of
// `stepped` (ascending), where the lanes step already.
void append_profile_steps(const core::Poly3Profile& profile, std::span<const double> stepped,
                          std::vector<double>& stations) {
  const std::vector<core::Poly3Piece>& pieces = profile.pieces;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const double s = pieces[i].station;
    if (!(std::fabs(pieces[i].a - pieces[i - 1].at(s)) > kLeastStep)) continue;
    const auto near = std::lower_bound(stepped.begin(), stepped.end(), s - kSameStation);
    if (near != stepped.end() && *near <= s + kSameStation) continue;
    stations.push_back(s - kWidthStepReach);
  }
}

// The plan points of every boundary of a section's lanes, as the layout places them, at one
// sample: a centre line runs between its boundaries, so its chord is never the longest.
// Without heights the boundaries are the edges between the lanes, each once.
class LanePoints {
 public:
  LanePoints(const core::RoadFrames& frames, const SectionRead& section,
             const core::SectionLayout& layout)
      : frames_(frames), section_(section), layout_(layout) {
    for (const core::LaneSpec& lane : section.lanes) raised_ = raised_ || !lane.height.knots.empty();
  }

  Result<void, GeometryError> at(std::size_t i, std::vector<core::Point3>& out) const {
    out.clear();
    const core::CurveSample& sample = frames_.samples[i];
    const core::Point3 left = core::rolled_left_at(frames_, i);
    const double s = sample.station;
    // The edges outwards on each side, summed as the layout sums them.
    const double base = core::lane_offset_at(layout_.lane_offset, s);
    left_edges_.assign(1, base);
    for (const core::WidthProfile& width : layout_.left_widths) {
      left_edges_.push_back(left_edges_.back() + core::checked_width(width, s));
    }
    right_edges_.assign(1, base);
    for (const core::WidthProfile& width : layout_.right_widths) {
      right_edges_.push_back(right_edges_.back() - core::checked_width(width, s));
    }
    if (!raised_) {
      for (const double e : left_edges_) out.push_back(sample.point + e * left);
      for (std::size_t k = 1; k < right_edges_.size(); ++k) {
        out.push_back(sample.point + right_edges_[k] * left);
      }
      return {};
    }
    KORVANE_TRY_ASSIGN(const core::Point3 up, core::up_at(frames_, i));
    const auto edge = [&](std::int32_t k) {
      return k >= 0 ? left_edges_[static_cast<std::size_t>(k)]
                    : right_edges_[static_cast<std::size_t>(-k)];
    };
    for (std::size_t n = 0; n < section_.lanes.size() && n < layout_.order.size(); ++n) {
      const core::SideSlot slot = layout_.order[n];
      const auto ordinal = static_cast<std::int32_t>(slot.position + 1);
      const bool on_left = slot.side == core::Side::Left;
      const core::InnerOuter h = core::LaneHeight::at(section_.lanes[n].height, s);
      out.push_back(sample.point + edge(on_left ? ordinal : -(ordinal - 1)) * left +
                    (on_left ? h.outer : h.inner) * up);
      out.push_back(sample.point + edge(on_left ? ordinal - 1 : -ordinal) * left +
                    (on_left ? h.inner : h.outer) * up);
    }
    return {};
  }

 private:
  const core::RoadFrames& frames_;
  const SectionRead& section_;
  const core::SectionLayout& layout_;
  bool raised_ = false;
  mutable std::vector<double> left_edges_;
  mutable std::vector<double> right_edges_;
};

// The furthest a lane edge lies from the reference line in any section, near enough: its
// lane offset at the section's ends and the widest each lane gets.
double reach_of(const core::Poly3Profile& lane_offset, const std::vector<SectionRead>& sections) {
  double reach = 0;
  for (const SectionRead& section : sections) {
    double left = 0;
    double right = 0;
    for (const core::LaneSpec& lane : section.lanes) {
      double widest = 0;
      for (const core::WidthKnot& knot : lane.width.knots) widest = std::fmax(widest, knot.width);
      (lane.side == core::Side::Left ? left : right) += widest;
    }
    const double offset = std::fmax(std::fabs(core::Poly3Profile::value_at(lane_offset, section.start)),
                                    std::fabs(core::Poly3Profile::value_at(lane_offset, section.end)));
    reach = std::fmax(reach, offset + std::fmax(left, right));
  }
  return reach;
}

// How much longer than its station step a lane line along the piece may run, near enough:
// 1 + reach·curvature (the stations run with the length along every curve). Where it falls
// short the stretch is cut further once the lanes are laid out; here it spares most curves a
// second round.
double stretch_of(const FilePiece& piece, double reach) {
  constexpr int kLooks = 8;
  double curvature = 0;
  switch (piece.kind) {
    case FilePiece::Kind::Line:
      break;
    case FilePiece::Kind::Arc:
      curvature = std::fabs(piece.curv_start);
      break;
    case FilePiece::Kind::Spiral:
      curvature = std::fmax(std::fabs(piece.curv_start), std::fabs(piece.curv_end));
      break;
    case FilePiece::Kind::Poly3: {
      // Up to where the curve ends, `length` along it: short of u = `length` where it bends.
      const double end = poly3_u(piece.v, piece.length);
      for (int k = 0; k <= kLooks; ++k) {
        const double u = end * k / kLooks;
        const double slope = piece.v.slope(u);
        const double bend = 2 * piece.v.c + 6 * piece.v.d * u;
        curvature = std::fmax(curvature, std::fabs(bend) / std::pow(1 + slope * slope, 1.5));
      }
      break;
    }
    case FilePiece::Kind::ParamPoly3: {
      // Where the curve stands still (a `bU` of 0 at its start), its curvature says nothing
      // of how far its lanes run: the chords there are cut once they are laid out.
      for (int k = 0; k <= kLooks; ++k) {
        const double p = piece.p_range * k / kLooks;
        const double du = piece.u.slope(p), dv = piece.v.slope(p);
        const double ddu = 2 * piece.u.c + 6 * piece.u.d * p;
        const double ddv = 2 * piece.v.c + 6 * piece.v.d * p;
        const double norm = std::hypot(du, dv);
        if (stands_still(piece.length, piece.p_range, du, dv)) continue;
        curvature = std::fmax(curvature, std::fabs(du * ddv - dv * ddu) / (norm * norm * norm));
      }
      break;
    }
  }
  const double factor = 1 + reach * curvature;
  return std::isfinite(factor) ? factor : 1;
}

}  // namespace

Result<std::vector<double>, GeometryError> lane_stations(const FilePlan& plan,
                                                         const core::Poly3Profile& superelevation,
                                                         const core::Poly3Profile& lane_offset,
                                                         const std::vector<SectionRead>& sections,
                                                         std::span<const double> turns,
                                                         double step) {
  const double h = lane_step(step);
  const double end = plan.end();
  std::vector<double> stations;
  const double reach = reach_of(lane_offset, sections);
  for (const FilePiece& piece : plan.pieces) {
    if (piece.kind == FilePiece::Kind::Line) {
      stations.push_back(piece.s);
      stations.push_back(piece.end());
      continue;
    }
    const double n = std::fmax(1.0, std::ceil(piece.length * stretch_of(piece, reach) / h));
    KORVANE_TRY(hold_to_limit(stations.size(), n));
    const std::uint64_t count = core::to_count(n);
    for (std::uint64_t k = 0; k < count; ++k) {
      stations.push_back(piece.s + static_cast<double>(k) * piece.length / n);
    }
    stations.push_back(piece.end());
  }
  // The elevation: where each record starts, and every h along those that curve.
  const std::vector<ElevationRecord>& records = plan.elevation.records;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ElevationRecord& r = records[i];
    if (r.c == 0 && r.d == 0) {
      stations.push_back(r.station);
      continue;
    }
    const double to = i + 1 < records.size() ? records[i + 1].station : end;
    KORVANE_TRY(core::append_stretch_stations(r.station, to, h, end, stations));
  }
  for (const SectionRead& section : sections) stations.push_back(section.start);
  if (!sections.empty()) stations.push_back(sections.back().end);
  for (const SectionRead& section : sections) {
    for (const core::LaneSpec& lane : section.lanes) {
      for (const core::HeightKnot& knot : lane.height.knots) stations.push_back(knot.station);
      KORVANE_TRY(core::append_width_stations(lane.width, h, end, stations));
      append_step_stations(lane.width, stations);
    }
  }
  KORVANE_TRY(core::append_banking_stations(superelevation, h, end, stations));
  // The lane offset shifts every lane: sampled where it changes, as the banking is. Where
  // either steps, the stations either side of the step are sampled; a step in the offset
  // where a section starts is one already (section_offset), each section laid out on its own.
  std::vector<double> section_starts;
  for (const SectionRead& section : sections) section_starts.push_back(section.start);
  append_profile_steps(superelevation, {}, stations);
  KORVANE_TRY(core::append_banking_stations(lane_offset, h, end, stations));
  append_profile_steps(lane_offset, section_starts, stations);
  for (const double s : turns) stations.push_back(s - kWidthStepReach);
  settle(stations, plan.start(), end);
  return stations;
}

Result<core::RoadFrames, GeometryError> frames_at(const FilePlan& plan,
                                                  const core::Poly3Profile& superelevation,
                                                  const std::vector<double>& stations,
                                                  std::span<const double> turns) {
  KORVANE_TRY(hold_to_limit(stations.size(), turns.size()));
  return core::road_frames_of(file_samples(plan, stations, turns), superelevation);
}

// The stations that cut every stretch of the section whose longest lane line runs further
// than h into steps that do not.
Result<void, GeometryError> chord_cuts(const core::RoadFrames& frames, const SectionRead& section,
                                       const core::SectionLayout& layout, double step,
                                       std::span<const Stretch> only, std::vector<double>& cuts,
                                       std::vector<Stretch>& cut) {
  const double limit = step * (1 - kChordMargin);
  const double straight_run = step * (1 + kChordMargin);
  const auto& samples = frames.samples;
  const auto first = std::lower_bound(
      samples.begin(), samples.end(), section.start - kSameStation,
      [](const core::CurveSample& sample, double s) { return sample.station < s; });
  const LanePoints points(frames, section, layout);
  std::vector<core::Point3> before;
  std::vector<core::Point3> after;
  std::size_t known = samples.size();  // the sample `before` holds the points of
  for (auto it = first; it != samples.end() && std::next(it) != samples.end() &&
                        std::next(it)->station <= section.end + kSameStation;
       ++it) {
    const double from = it->station;
    const double run = std::next(it)->station - from;
    // A jump, or a line's stretch along which every lane runs straight.
    if (!(run > 0) || run > straight_run) continue;
    if (!only.empty()) {
      // Only within the stretches asked about (cut before, to be checked again).
      const auto within = std::upper_bound(
          only.begin(), only.end(), from + kSameStation,
          [](double v, const Stretch& stretch) { return v < stretch.from; });
      if (within == only.begin() || std::prev(within)->to < from + run - kSameStation) continue;
    }
    const auto i = static_cast<std::size_t>(it - samples.begin());
    if (known != i) KORVANE_TRY(points.at(i, before));
    KORVANE_TRY(points.at(i + 1, after));
    double farthest = 0;  // the longest line's length squared
    for (std::size_t k = 0; k < before.size(); ++k) {
      const double dx = after[k].x - before[k].x;
      const double dy = after[k].y - before[k].y;
      farthest = std::fmax(farthest, dx * dx + dy * dy);
    }
    const double longest = std::sqrt(farthest);
    std::swap(before, after);
    known = i + 1;
    if (!(longest > limit)) continue;
    const double m = std::ceil(longest / limit);
    KORVANE_TRY(hold_to_limit(cuts.size() + samples.size(), m));
    for (double k = 1; k < m; ++k) cuts.push_back(from + k * run / m);
    cut.push_back({from, from + run});
  }
  return {};
}

void add_cuts(std::vector<double>& stations, const std::vector<double>& cuts,
              const FilePlan& plan) {
  stations.insert(stations.end(), cuts.begin(), cuts.end());
  settle(stations, plan.start(), plan.end());
}

}  // namespace korvane::opendrive
