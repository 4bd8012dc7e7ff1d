/*
 * Trims profile and plan-view records to those a reader needs. Cubic profiles are first cut to
 * begin at the road's start and then thinned of pieces that repeat the one before; lines are
 * folded by their own pass. Both merging passes compare each record with the last one kept in the
 * output, so small deviations cannot add up along a chain of dropped records. Nothing is shared
 * between calls: each takes its list by value and returns a new one.
 */
#include "opendrive/merged_records.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <variant>

namespace korvane::opendrive {

namespace {

// Whether the two cubics, each written out in powers of the station itself, have every
// coefficient within kSameEquation of the other's.
bool one_equation(const core::Poly3Piece& p, const core::Poly3Piece& q) {
  const auto power_form = [](const core::Poly3Piece& r) {
    // Shifting by minus the station puts the origin at station 0, so cubics that start at
    // different stations become comparable term by term.
    const core::Poly3Piece at_zero = shifted_piece(r, -r.station);
    return std::array<double, 4>{at_zero.a, at_zero.b, at_zero.c, at_zero.d};
  };
  const auto a = power_form(p);
  const auto b = power_form(q);
  for (std::size_t i = 0; i < 4; ++i) {
    // Written as a negated less-than so that a NaN coefficient counts as different.
    if (!(std::abs(a[i] - b[i]) < kSameEquation)) return false;
  }
  return true;
}

bool is_line(const PlanRecord& geometry) {
  return std::holds_alternative<PlanLine>(geometry.shape);
}

}  // namespace

// A Taylor expansion at u: value, slope and half the second derivative there become a, b and c,
// while d never changes. With a=1, b=2, c=3, d=0 and u=2 the result is a=17, b=14, c=3.
core::Poly3Piece shifted_piece(const core::Poly3Piece& p, double u) {
  return core::Poly3Piece{
      p.station + u,
      p.a + u * (p.b + u * (p.c + u * p.d)),
      p.b + u * (2 * p.c + 3 * u * p.d),
      p.c + 3 * u * p.d,
      p.d,
  };
}

std::vector<core::Poly3Piece> pieces_from_start(std::vector<core::Poly3Piece> pieces) {
  if (pieces.empty()) return pieces;
  // The list's size stands for "no piece in force yet".
  std::size_t in_force = pieces.size();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].station <= kAtStart) in_force = i;
  }
  if (in_force == pieces.size()) {
    pieces.insert(pieces.begin(), core::Poly3Piece{0, pieces.front().a, 0, 0, 0});
    return pieces;
  }
  // A piece at station -5 with a=1 and b=0.1 becomes one at station 0 with a=1.5. One starting
  // between 0 and kAtStart keeps its station.
  if (pieces[in_force].station < 0) {
    pieces[in_force] = shifted_piece(pieces[in_force], -pieces[in_force].station);
  }
  pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(in_force));
  return pieces;
}

std::vector<core::Poly3Piece> without_continuations(std::vector<core::Poly3Piece> pieces,
                                                    double end) {
  std::vector<core::Poly3Piece> out;
  out.reserve(pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const core::Poly3Piece& piece = pieces[k];
    if (!out.empty()) {
      const double from = piece.station;
      const double to = k + 1 < pieces.size() ? pieces[k + 1].station : end;
      // With `to` before `from` there is no span to sample, which leaves only the equation test.
      bool same = to >= from;
      for (int i = 0; i <= 3 && same; ++i) {
        // Two cubics that agree at four distinct stations are identical, hence four samples: 10,
        // 20, 30 and 40 for a span from 10 to 40.
        const double s = from + (to - from) * i / 3.0;
        same = std::abs(out.back().at(s) - piece.at(s)) < kMergeTolerance;
      }
      if (same || one_equation(out.back(), piece)) continue;
    }
    out.push_back(piece);
  }
  return out;
}

std::vector<PlanRecord> with_lines_joined(std::vector<PlanRecord> geometries) {
  std::vector<PlanRecord> out;
  out.reserve(geometries.size());
  for (const PlanRecord& geometry : geometries) {
    if (!out.empty() && is_line(out.back()) && is_line(geometry)) {
      PlanRecord& last = out.back();
      const double s0 = last.s;
      const double x0 = last.x;
      const double y0 = last.y;
      const double h0 = last.hdg;
      const double s = geometry.s;
      const double x = geometry.x;
      const double y = geometry.y;
      const double h = geometry.hdg;
      const double length = geometry.length;
      const double c0 = std::cos(h0);
      const double n0 = std::sin(h0);
      // How far a point lies from the last line's extension: along it (from where the
      // station puts it) and across it.
      const auto off = [&](double px, double py, double station) {
        const double dx = px - x0;
        const double dy = py - y0;
        return std::hypot(dx * c0 + dy * n0 - (station - s0), dy * c0 - dx * n0);
      };
      const double ex = x + length * std::cos(h);
      const double ey = y + length * std::sin(h);
      const double last_end = s0 + last.length;
      // It must start on that extension: a line of the same heading beside it (where a read
      // file's pieces do not meet) stays a record of its own.
      const bool meets = off(x, y, s) < kMergeTolerance;
      // The end test accepts short lines whose headings differ visibly; the heading test accepts
      // long ones, where 5e-7 radians over 100 m already drifts 5e-5 m. Headings are compared
      // without wrapping, so a full turn apart only the end test can pass.
      const bool runs_on =
          off(ex, ey, s + length) < kMergeTolerance || std::abs(h - h0) < kSameEquation;
      if (std::abs(s - last_end) < kMergeTolerance && meets && runs_on) {
        // Taken from stations rather than by adding lengths, so the joined line ends at the
        // station where the folded one did.
        last.length = s + length - s0;
        continue;
      }
    }
    out.push_back(geometry);
  }
  return out;
}

}  // namespace korvane::opendrive
