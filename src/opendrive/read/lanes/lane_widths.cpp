#include "opendrive/read/lanes/lane_widths.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/context/record_reach.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using core::GeometryError;
using core::WidthKnot;

constexpr double kZero = 1e-12;
constexpr double kSameStation = 1e-9;
// Steps in a lane's width smaller than this are not said (the lane steps all the same).
constexpr double kLeastStepSaid = 1e-3;
constexpr std::string_view kWidthStep =
    "{n} `<width>` {record starts|records start} at another width than the record before ends "
    "at, and the lane is read to step there, over the micrometre either side of the record's "
    "start";
constexpr std::string_view kBorderStep =
    "{n} `<border>` {record starts|records start} at another offset than the record before "
    "ends at, and the lane's edge is read to step there, over the micrometre either side of the "
    "record's start";
// A lane never wider than this is held at it, keeping a place of its own: a tenth of a
// millimetre, so that the lanes outside it stay where the file has them.
constexpr double kFloor = 1e-4;

enum class Shape { Constant, Linear, Smooth, Free };

using Record = WidthRecord;

Shape shape_of(const Record& r) {
  if (std::fabs(r.c) < kZero && std::fabs(r.d) < kZero) {
    return std::fabs(r.b) < kZero ? Shape::Constant : Shape::Linear;
  }
  const double ease = -2 * r.c / (3 * r.length);
  if (r.length > 0 && std::fabs(r.b) < kZero &&
      std::fabs(r.d - ease) <= (std::fabs(ease) + 1) * 1e-9) {
    return Shape::Smooth;
  }
  return Shape::Free;
}

// The record in force at x: the last starting at or before it (the first when none does).
const Record& record_at(const std::vector<Record>& records, double x) {
  const auto after = std::upper_bound(records.begin(), records.end(), x + kSameStation,
                                      [](double v, const Record& r) { return v < r.station; });
  return after == records.begin() ? records.front() : *(after - 1);
}

// Where a record's place is named: its line, the road, the lane and its station.
FilePlace record_place(const WidthSource& source, std::int64_t lane, const XmlElement& element,
                       std::string_view detail, double station) {
  return FilePlace{element.line, support::format("road {}, lane {}{} at s={}", source.road, lane,
                                                 detail, station_shown(station))};
}

// The records of that name, by road station, each running to the next or the section's end.
// A record of no length (the next starting within 1e-9 m of it, or the section ending so) is
// left out, as is one starting where the section ends or past it, unless none would be left;
// each kept record's coefficients are judged by what they do over its length; a record
// starting at another width than the one before ends at is a step there, said with its size.
support::Result<std::vector<Record>, OpenDriveReadError> read_records(WidthSource& source,
                                                                      const XmlElement& lane,
                                                                      std::int64_t lane_id,
                                                                      std::string_view name) {
  struct Written {
    const XmlElement* element = nullptr;
    Record record;
  };
  std::vector<Written> written;
  for (const XmlElement* element : children_named(lane, name)) {
    Record r;
    KORVANE_TRY_ASSIGN(const double offset, number_or(*element, "sOffset", 0));
    r.station = source.start + offset;
    KORVANE_TRY_ASSIGN(r.a, finite_number_or(*element, "a", 0));
    KORVANE_TRY_ASSIGN(r.b, finite_number_or(*element, "b", 0));
    KORVANE_TRY_ASSIGN(r.c, finite_number_or(*element, "c", 0));
    KORVANE_TRY_ASSIGN(r.d, finite_number_or(*element, "d", 0));
    written.push_back({element, r});
  }
  std::stable_sort(written.begin(), written.end(), [](const Written& x, const Written& y) {
    return x.record.station < y.record.station;
  });
  const auto length_of = [&](std::size_t i) {
    const double next = i + 1 < written.size()
                            ? std::fmin(written[i + 1].record.station, source.end)
                            : source.end;
    return next - written[i].record.station;
  };
  std::vector<const Written*> kept;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (length_of(i) > kNoRecordLength) {
      written[i].record.length = length_of(i);
      kept.push_back(&written[i]);
    }
  }
  if (kept.empty()) {
    // Nothing holds within the section: the first record holds all of it, as it stands.
    written.front().record.length = source.end - written.front().record.station;
    kept.push_back(&written.front());
  } else {
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (length_of(i) > kNoRecordLength) continue;
      const bool past = !(written[i].record.station < source.end);
      source.warnings.note(
          past ? support::format("{{n}} `<{}>` {{record starts|records start}} where {{its|"
                                 "their}} lane section ends, or past it, and {{is|are}} left out",
                                 name)
               : support::format("{{n}} `<{}>` {{record|records}} of no length (1e-9 m or less) "
                                 "{{is|are}} left out",
                                 name),
          record_place(source, lane_id, *written[i].element, "", written[i].record.station));
    }
  }
  std::vector<Record> records;
  records.reserve(kept.size());
  for (const Written* w : kept) {
    const Record& r = w->record;
    const core::Poly3Piece piece{r.station, r.a, r.b, r.c, r.d};
    const FilePlace place = record_place(source, lane_id, *w->element, "", r.station);
    KORVANE_TRY(check_record_reach(*w->element, name, piece, std::fabs(r.length), place));
    KORVANE_TRY(check_lanes_within_reach(name, piece, r.length, name == "width", place));
    if (!records.empty()) {
      const double step = r.a - records.back().at(r.station);
      if (std::fabs(step) >= kLeastStepSaid) {
        source.warnings.note_str(
            name == "border" ? kBorderStep : kWidthStep,
            record_place(source, lane_id, *w->element, support::format(", {:.4} m", step),
                         r.station));
      }
    }
    records.push_back(r);
  }
  return records;
}

// The stations record r is sampled at: N + 1 of them, N = max(⌈L/h⌉, 1), the count held to
// the limit of a curve's points (over the lane) before anything is made of it.
support::Result<std::vector<double>, OpenDriveReadError> sample_stations(const Record& r,
                                                                         double step,
                                                                         std::size_t held) {
  const double n = std::fmax(std::ceil(r.length / step), 1.0);
  if (!(static_cast<double>(held) + n < static_cast<double>(core::kMaxCurvePoints))) {
    return support::fail(GeometryError::too_many_points(
        core::plus_one(core::to_count(static_cast<double>(held) + n))));
  }
  const std::uint64_t count = core::to_count(n);
  std::vector<double> stations;
  stations.reserve(count + 1);
  for (std::uint64_t k = 0; k <= count; ++k) {
    stations.push_back(r.station + static_cast<double>(k) * r.length / n);
  }
  return stations;
}

struct Knots {
  std::vector<WidthKnot> knots;
  core::Taper taper = core::Taper::Linear;
  bool sampled = false;
};

support::Result<Knots, OpenDriveReadError> width_knots(WidthSource& source,
                                                       const std::vector<Record>& records) {
  bool free = false, linear = false, smooth = false;
  for (const Record& r : records) {
    const Shape shape = shape_of(r);
    free = free || shape == Shape::Free;
    linear = linear || shape == Shape::Linear;
    smooth = smooth || shape == Shape::Smooth;
  }
  const bool sampled = free || (linear && smooth);
  if (free) {
    source.warnings.note_str(
        "a lane width is a taper between knots in the IR, so the free cubic `<width>` of {n} "
        "{lane|lanes} is sampled into straight runs");
  } else if (sampled) {
    source.warnings.note_str(
        "a lane has one kind of taper in the IR, so {n} {lane that mixes|lanes that mix} a smooth "
        "ease with a straight run {is|are} sampled into straight runs");
  }
  Knots out;
  out.sampled = sampled;
  out.taper = smooth && !sampled ? core::Taper::Smooth : core::Taper::Linear;
  for (const Record& r : records) {
    if (!sampled || shape_of(r) == Shape::Constant) {
      out.knots.push_back({r.station, r.a});
      out.knots.push_back({r.station + r.length, r.at(r.station + r.length)});
      continue;
    }
    KORVANE_TRY_ASSIGN(const std::vector<double> stations,
                       sample_stations(r, source.step, out.knots.size()));
    for (const double x : stations) out.knots.push_back({x, r.at(x)});
  }
  return out;
}

support::Result<Knots, OpenDriveReadError> border_knots(WidthSource& source,
                                                        const std::vector<Record>& records,
                                                        core::Side side,
                                                        std::span<const core::WidthProfile> inner) {
  source.warnings.note_str(
      "the IR measures a lane by its width, so the `<border>` of {n} {lane|lanes} is read as the "
      "distance beyond the lane inside it, sampled along the section");
  const double sign = side == core::Side::Left ? 1.0 : -1.0;
  Knots out;
  out.sampled = true;
  for (const Record& r : records) {
    KORVANE_TRY_ASSIGN(const std::vector<double> stations,
                       sample_stations(r, source.step, out.knots.size()));
    for (const double x : stations) {
      double within = 0;
      for (const core::WidthProfile& width : inner) within += core::WidthProfile::width_at(width, x);
      const double offset = core::Poly3Profile::value_at(source.lane_offset, x);
      out.knots.push_back({x, sign * (r.at(x) - offset) - within});
    }
  }
  return out;
}

}  // namespace

support::Result<core::WidthProfile, OpenDriveReadError> read_lane_width(
    WidthSource& source, const XmlElement& lane, std::int64_t lane_id, core::Side side,
    std::span<const core::WidthProfile> inner, WidthRecipe& recipe) {
  recipe = WidthRecipe{};
  Knots knots;
  bool unstated = false;  // neither a width nor a border: said as such
  if (lane.child("width")) {
    if (lane.child("border")) {
      source.warnings.note_str(
          "a lane states its edge once in the IR, so the `<border>` of {n} {lane that also states|"
          "lanes that also state} a `<width>` is ignored");
    }
    KORVANE_TRY_ASSIGN(std::vector<Record> records, read_records(source, lane, lane_id, "width"));
    KORVANE_TRY_ASSIGN(knots, width_knots(source, records));
    if (knots.sampled) {
      recipe.kind = WidthRecipe::Kind::Width;
      recipe.records = std::move(records);
    }
  } else if (lane.child("border")) {
    KORVANE_TRY_ASSIGN(std::vector<Record> records, read_records(source, lane, lane_id, "border"));
    KORVANE_TRY_ASSIGN(knots, border_knots(source, records, side, inner));
    recipe.kind = WidthRecipe::Kind::Border;
    recipe.records = std::move(records);
    recipe.sign = side == core::Side::Left ? 1.0 : -1.0;
  } else {
    // A lane the file gives no width covers nothing: as readers take it, 0 m wide.
    source.warnings.note(
        support::format("{{n}} {{lane states|lanes state}} neither a `<width>` nor a `<border>`, "
                        "and {{is|are}} read as 0 m wide along {{its|their}} section, held at {} "
                        "m as a lane that is never wide is",
                        kFloor),
        record_place(source, lane_id, lane, " of the section", source.start));
    unstated = true;
    knots.knots = {{source.start, 0.0}, {source.end, 0.0}};
  }
  std::vector<WidthKnot>& list = knots.knots;
  // A width that is no number has no floor.
  for (const WidthKnot& knot : list) {
    if (!std::isfinite(knot.width) || !std::isfinite(knot.station)) {
      return support::fail(GeometryError::non_finite_coordinate());
    }
  }
  // A lane that is wide somewhere is as wide as the file says everywhere, zero included (a
  // lane opening from nothing); only a width below zero is held at zero. A lane that is
  // never wide is held at the floor all along, so that it keeps a place of its own.
  const bool wide = std::any_of(list.begin(), list.end(),
                                [](const WidthKnot& knot) { return knot.width >= kFloor; });
  const double least = wide ? 0.0 : kFloor;
  recipe.least = least;
  bool raised = false;
  for (WidthKnot& knot : list) {
    if (knot.width < least) {
      knot.width = least;
      raised = true;
    }
  }
  if (raised && wide) {
    source.warnings.note_str(
        "a lane is no narrower than nothing, so {n} {lane|lanes} whose `<width>` goes below zero "
        "{is|are} held at 0 m there");
  } else if (raised && !unstated) {
    source.warnings.note(support::format(
        "a lane width is greater than zero everywhere in the IR, so {{n}} {{lane|lanes}} whose "
        "`<width>` stays below {} m {{is|are}} held at {} m",
        kFloor, kFloor));
  }
  KORVANE_TRY_ASSIGN(core::WidthProfile width,
                     core::WidthProfile::make(std::move(list), knots.taper));
  return width;
}

support::Result<core::WidthProfile, GeometryError> resampled_width(
    const core::WidthProfile& width, const WidthRecipe& recipe, std::span<const double> stations,
    double start, double end, const core::Poly3Profile& lane_offset,
    std::span<const core::WidthProfile* const> inner) {
  if (recipe.kind == WidthRecipe::Kind::Exact || recipe.records.empty()) return width;
  std::vector<WidthKnot> knots = width.knots;
  const std::size_t own = knots.size();
  const auto has_knot = [&](double x) {
    const auto at = std::lower_bound(
        knots.begin(), knots.begin() + static_cast<std::ptrdiff_t>(own), x - kSameStation,
        [](const WidthKnot& knot, double v) { return knot.station < v; });
    return at != knots.begin() + static_cast<std::ptrdiff_t>(own) &&
           at->station <= x + kSameStation;
  };
  for (const double x : stations) {
    if (x < start - kSameStation || x > end + kSameStation || has_knot(x)) continue;
    const Record& r = record_at(recipe.records, x);
    double w = r.at(x);
    if (recipe.kind == WidthRecipe::Kind::Border) {
      double within = 0;
      for (const core::WidthProfile* profile : inner) {
        within += core::WidthProfile::width_at(*profile, x);
      }
      w = recipe.sign * (w - core::Poly3Profile::value_at(lane_offset, x)) - within;
    }
    if (!std::isfinite(w)) return support::fail(GeometryError::non_finite_coordinate());
    knots.push_back({x, std::fmax(w, recipe.least)});
  }
  if (knots.size() == own) return width;
  std::stable_sort(knots.begin(), knots.end(), [](const WidthKnot& a, const WidthKnot& b) {
    return a.station < b.station;
  });
  return core::WidthProfile::make(std::move(knots), core::Taper::Linear);
}

}  // namespace korvane::opendrive
