#include "opendrive/read/geometry/section_steps.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/lane_layers.hpp"

namespace korvane::opendrive {

namespace {

// The record's `name` as a number, 0 when it is none.
double value_of(const XmlElement& element, std::string_view name) {
  const std::optional<std::string> text = attribute_text(element, name);
  const std::optional<double> value = text ? decimal_number(*text) : std::nullopt;
  return value && std::isfinite(*value) ? *value : 0;
}

// The farthest the section's lanes reach on either side, near enough: each lane as wide as
// its widest `width` record starts, or its outer `border` as far as its farthest record.
double section_reach(const XmlElement& section) {
  double reach = 0;
  for (const std::string_view side : {"left", "right"}) {
    const XmlElement* group = section.child(side);
    if (group == nullptr) continue;
    double sum = 0;
    double border = 0;
    for (const XmlElement* lane : children_named(*group, "lane")) {
      double widest = 0;
      for (const XmlElement* width : children_named(*lane, "width")) {
        widest = std::fmax(widest, std::fabs(value_of(*width, "a")));
      }
      sum += widest;
      for (const XmlElement* edge : children_named(*lane, "border")) {
        border = std::fmax(border, std::fabs(value_of(*edge, "a")));
      }
    }
    reach = std::fmax(reach, std::fmax(sum, border));
  }
  return reach;
}

}  // namespace

std::optional<SectionStart> SectionStarts::rounded_to(double station) const {
  const auto after = std::lower_bound(
      starts.begin(), starts.end(), station,
      [](const SectionStart& start, double s) { return start.station < s; });
  std::optional<SectionStart> out;
  // A record standing on a section's start, the road's first among them, is that section's own
  // (a converter writes a micrometre's section with records of its own at both its ends).
  if ((after != starts.end() && after->station == station) || (first && *first == station)) {
    return out;
  }
  // A millimetre as the file writes it (19.999 is as far from 20 as a millimetre, rounding
  // aside).
  double nearest = kRoundedStation + 1e-9;
  for (auto it = after == starts.begin() ? after : std::prev(after);
       it != starts.end() && it <= after; ++it) {
    const double apart = std::fabs(it->station - station);
    if (apart > 0 && apart <= nearest) {
      nearest = apart;
      out = *it;
    }
  }
  return out;
}

SectionStarts section_starts(const XmlElement& road) {
  SectionStarts out;
  const XmlElement* lanes = own_lanes(road);
  if (lanes == nullptr) return out;
  std::vector<SectionStart> all;
  for (const XmlElement* section : children_named(*lanes, "laneSection")) {
    const std::optional<std::string> text = attribute_text(*section, "s");
    const std::optional<double> s = text ? decimal_number(*text) : std::nullopt;
    if (!s || !std::isfinite(*s)) continue;
    all.push_back({*s, section_reach(*section)});
  }
  std::stable_sort(all.begin(), all.end(), [](const SectionStart& a, const SectionStart& b) {
    return a.station < b.station;
  });
  if (!all.empty()) out.first = all.front().station;
  for (std::size_t i = 1; i < all.size(); ++i) {
    // The lanes either side of the start: those of the section before and of this one.
    out.starts.push_back({all[i].station, std::fmax(all[i].reach, all[i - 1].reach)});
  }
  return out;
}

core::Poly3Piece started_at(const core::Poly3Piece& piece, double to) {
  const double t = to - piece.station;
  core::Poly3Piece out = piece;
  out.station = to;
  out.a = piece.at(to);
  out.b = piece.b + t * (2 * piece.c + 3 * t * piece.d);
  out.c = piece.c + 3 * t * piece.d;
  return out;
}

double moved_by(const core::Poly3Piece* before, const core::Poly3Piece& piece, double to) {
  if (before == nullptr) return 0;
  // Over a millimetre or less a cubic runs straight: its ends say how far it moves.
  double moved = 0;
  for (const double x : {piece.station, to}) {
    moved = std::fmax(moved, std::fabs(piece.at(x) - before->at(x)));
  }
  return moved;
}

}  // namespace korvane::opendrive
