/*
 * Sums the lane offset and the lane widths outwards, lane by lane, as cubics, and fails when an
 * edge lies further from the reference line than kFarthestLanes. The section is first cut at the
 * piece starts inside it, so that one cubic per profile holds over each stretch. A PieceCursor for
 * each profile then supplies that cubic. The cursors only move forward, so the stretches have to
 * be visited in ascending station order.
 */
#include "opendrive/read/lanes/lane_reach.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "opendrive/merged_records.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/context/record_reach.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

// The position of the first piece starting after `x`.
std::size_t starting_after(const std::vector<core::Poly3Piece>& pieces, double x) {
  // The pieces must be sorted by station. One starting exactly at `x` counts as already started:
  // with starts 0, 10 and 20, x = 10 gives 2.
  return static_cast<std::size_t>(
      std::upper_bound(pieces.begin(), pieces.end(), x,
                       [](double at, const core::Poly3Piece& piece) { return at < piece.station; }) -
      pieces.begin());
}

// The pieces of a profile in force stretch by stretch, the stretches met in station order.
class PieceCursor {
 public:
  // Stretches from `start` on.
  PieceCursor(const std::vector<core::Poly3Piece>& pieces, double start)
      : pieces_(pieces), next_(starting_after(pieces, start)) {}

  // The cubic in force at `x` (the stretch holding it having no piece start inside it),
  // stated from `from`: before its first piece a profile holds that piece's first value.
  core::Poly3Piece at(double x, double from) {
    while (next_ < pieces_.size() && pieces_[next_].station <= x) ++next_;
    // This reads the front piece, so a profile needs at least one.
    if (next_ == 0) return core::Poly3Piece{from, pieces_.front().a, 0, 0, 0};
    const core::Poly3Piece& piece = pieces_[next_ - 1];
    // Restating every cubic from the same station is what lets `add` sum them coefficient by
    // coefficient.
    core::Poly3Piece restated = shifted_piece(piece, from - piece.station);
    restated.station = from;
    return restated;
  }

 private:
  // Held by reference: the vector must outlive the cursor and stay unchanged.
  const std::vector<core::Poly3Piece>& pieces_;
  std::size_t next_ = 0;
};

void add(core::Poly3Piece& sum, const core::Poly3Piece& piece, double factor) {
  sum.a += factor * piece.a;
  sum.b += factor * piece.b;
  sum.c += factor * piece.c;
  sum.d += factor * piece.d;
}

}  // namespace

support::Result<void, OpenDriveReadError> check_edges_within_reach(
    std::string_view road, double s, double start, double end, double sign,
    const core::Poly3Profile& offset, std::span<const SideLane> lanes) {
  // Written as a negation so that a NaN bound also returns here.
  if (lanes.empty() || !(end > start)) return {};
  std::vector<core::Poly3Profile> widths;
  widths.reserve(lanes.size());
  for (const SideLane& lane : lanes) {
    widths.push_back(core::WidthProfile::poly3_pieces(*lane.width, 0));
  }
  // The stretches: between every station inside the section where a piece starts.
  std::vector<double> cuts{start, end};
  const auto cut_at = [&](const core::Poly3Profile& profile) {
    for (std::size_t i = starting_after(profile.pieces, start);
         i < profile.pieces.size() && profile.pieces[i].station < end; ++i) {
      cuts.push_back(profile.pieces[i].station);
    }
  };
  cut_at(offset);
  for (const core::Poly3Profile& width : widths) cut_at(width);
  std::sort(cuts.begin(), cuts.end());
  // Profiles often share a station, and a repeated cut would make a stretch of no length.
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  PieceCursor offset_at(offset.pieces, start);
  std::vector<PieceCursor> width_at;
  width_at.reserve(widths.size());
  for (const core::Poly3Profile& width : widths) width_at.emplace_back(width.pieces, start);
  double farthest = 0;
  double where = start;
  std::size_t lane_at = 0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double from = cuts[i];
    const double to = cuts[i + 1];
    // No piece starts strictly inside a stretch, so its middle picks the piece in force without
    // doubt at the cuts.
    const double middle = from + (to - from) / 2;
    core::Poly3Piece edge = offset_at.at(middle, from);
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      // `edge` carries over from lane to lane: offset 2 with widths 3 and 4 on the right (sign -1)
      // gives edges at -1, then -5.
      add(edge, width_at[k].at(middle, from), sign);
      for (const double t : cubic_turns(edge, 0, to - from)) {
        const double out = std::fabs(edge.at(from + t));
        // Strict, so on a tie the earlier stretch and the inner lane are the ones reported.
        if (out > farthest) {
          farthest = out;
          where = from + t;
          lane_at = k;
        }
      }
    }
  }
  // An edge exactly at the limit passes.
  if (!(farthest > kFarthestLanes)) return {};
  return support::fail(
      lanes_beyond_reach(
          support::format("its lane offset and lane widths together carry the edge of lane {} "
                          "of the section at s={} {} km out at s={}",
                          lanes[lane_at].id, s, km_shown(farthest), station_shown(where)))
          .at(FilePlace{lanes[lane_at].line,
                        support::format("road {}, lane {} at s={}", road, lanes[lane_at].id, s)}));
}

}  // namespace korvane::opendrive
