#include "opendrive/read/lanes/lane_sections.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "core/errors/map_range.hpp"
#include "core/map/junction.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/geometry/elevation.hpp"
#include "opendrive/read/lanes/lane_reach.hpp"
#include "opendrive/read/lanes/lane_step.hpp"
#include "opendrive/read/lanes/lane_widths.hpp"
#include "opendrive/read/lanes/lane_words.hpp"
#include "opendrive/read/context/includes.hpp"
#include "opendrive/read/context/lane_layers.hpp"
#include "opendrive/read/context/station_order.hpp"
#include "opendrive/read/context/speed.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using core::GeometryError;

constexpr double kNoHeight = 1e-12;

struct DocumentLaneRef {
  const XmlElement* element = nullptr;
  std::int64_t id = 0;
};

// |id| without overflow at the least 64-bit value.
std::uint64_t magnitude(std::int64_t id) {
  return id < 0 ? static_cast<std::uint64_t>(-(id + 1)) + 1 : static_cast<std::uint64_t>(id);
}

// A height by its name, or by its name before OpenDRIVE 1.5 ("heightInner",
// "heightOuter"); 0 when the element gives neither.
support::Result<double, OpenDriveReadError> height_value(const XmlElement& element,
                                                         std::string_view name,
                                                         std::string_view older) {
  KORVANE_TRY_ASSIGN(const std::optional<double> value, optional_number(element, name));
  if (value) return *value;
  KORVANE_TRY_ASSIGN(const double other, number_or(element, older, 0));
  return other;
}

support::Result<core::LaneHeight, OpenDriveReadError> read_height(const XmlElement& lane,
                                                                  double start) {
  core::LaneHeight height;
  bool raised = false;
  for (const XmlElement* element : children_named(lane, "height")) {
    core::HeightKnot knot;
    KORVANE_TRY_ASSIGN(const double offset, number_or(*element, "sOffset", 0));
    knot.station = start + offset;
    KORVANE_TRY_ASSIGN(knot.inner, height_value(*element, "inner", "heightInner"));
    KORVANE_TRY_ASSIGN(knot.outer, height_value(*element, "outer", "heightOuter"));
    if (!std::isfinite(knot.station) || !std::isfinite(knot.inner) ||
        !std::isfinite(knot.outer)) {
      return support::fail(GeometryError::non_finite_coordinate());
    }
    raised = raised || std::fabs(knot.inner) >= kNoHeight || std::fabs(knot.outer) >= kNoHeight;
    height.knots.push_back(knot);
  }
  if (!raised) return core::LaneHeight{};
  std::stable_sort(height.knots.begin(), height.knots.end(),
                   [](const core::HeightKnot& a, const core::HeightKnot& b) {
                     return a.station < b.station;
                   });
  return height;
}

support::Result<std::optional<double>, OpenDriveReadError> read_lane_speed(
    const XmlElement& lane, ReadWarnings& warnings) {
  const XmlElement* speed = lane.child("speed");
  if (speed == nullptr) return std::optional<double>();
  KORVANE_TRY_ASSIGN(const std::optional<double> value, stated_speed(*speed));
  if (value && std::isfinite(*value) && *value > 0) return value;
  warnings.note_str(
      "a speed limit is a positive speed in the IR, so the `<speed>` of {n} {lane that "
      "states|lanes that state} none is dropped");
  return std::optional<double>();
}

// One side's lanes: from `left` then `right`, those whose id has the pass's sign, outwards
// by their ids. Lane 0 is the centre lane wherever it is written; a number given twice keeps
// its first lane; both are counted, as is a side whose numbers leave one out (its lanes
// follow each other outwards all the same).
support::Result<std::vector<DocumentLaneRef>, OpenDriveReadError> pass_lanes(
    const XmlElement& section, bool right, ReadWarnings& warnings) {
  std::vector<DocumentLaneRef> lanes;
  for (const char* group_name : {"left", "right"}) {
    const XmlElement* group = section.child(group_name);
    if (group == nullptr) continue;
    for (const XmlElement* lane : children_named(*group, "lane")) {
      KORVANE_TRY_ASSIGN(const std::int64_t id, integer(*lane, "id"));
      if (id == 0) {
        if (right) {
          warnings.note_str(
              "{n} {lane|lanes} numbered 0 beside the centre {is|are} the centre lane, and "
              "{is|are} not read as {a lane|lanes} of a side",
              FilePlace{lane->line, warnings.current().element});
        }
        continue;
      }
      if ((id < 0) == right) lanes.push_back({lane, id});
    }
  }
  std::stable_sort(lanes.begin(), lanes.end(), [](const DocumentLaneRef& a, const DocumentLaneRef& b) {
    return magnitude(a.id) < magnitude(b.id);
  });
  const auto twice = std::unique(lanes.begin(), lanes.end(),
                                 [](const DocumentLaneRef& a, const DocumentLaneRef& b) {
                                   return a.id == b.id;
                                 });
  for (auto it = twice; it != lanes.end(); ++it) {
    warnings.note_str("{n} {lane repeats|lanes repeat} the number of a lane before {it in its|them "
                      "in their} section, and {is|are} not read",
                      FilePlace{it->element->line, warnings.current().element});
  }
  lanes.erase(twice, lanes.end());
  for (std::size_t k = 0; k < lanes.size(); ++k) {
    if (magnitude(lanes[k].id) != k + 1) {
      warnings.note_str(
          "{n} {side|sides} of a lane section {is|are} not numbered 1, 2, … outwards, and "
          "{its|their} lanes are read outwards in the order of their numbers",
          FilePlace{section.line, warnings.current().element});
      break;
    }
  }
  return lanes;
}

struct SectionBounds {
  std::string_view road;
  double start = 0;  // the section's s: its records' stations count from it
  double end = 0;
};

// One pass: its lanes' descriptions, outwards, appended to the section; `own_offset` the
// lane offset as it holds within the section (section_offset).
support::Result<void, OpenDriveReadError> read_pass(ReadContext& context,
                                                    const XmlElement& element,
                                                    const SectionBounds& bounds, bool right,
                                                    const core::Poly3Profile& lane_offset,
                                                    const core::Poly3Profile& own_offset,
                                                    SectionRead& section) {
  ReadWarnings& warnings = context.warnings;
  KORVANE_TRY_ASSIGN(const std::vector<DocumentLaneRef> lanes,
                     pass_lanes(element, right, warnings));
  const XmlElement* center = element.child("center");
  const XmlElement* center_lane = center ? center->child("lane") : nullptr;
  core::BoundaryMarking inner_marking =
      read_road_mark(center_lane ? center_lane->child("roadMark") : nullptr, warnings);
  const bool right_hand = context.map.metadata.handedness == core::Handedness::RightHand;
  const core::Side side = right ? core::Side::Right : core::Side::Left;
  std::vector<core::WidthProfile> inner;
  WidthSource width_source{warnings, bounds.road, bounds.start, bounds.end,
                           lane_step(context.map.metadata.sampling.max_segment_length),
                           lane_offset};
  for (const DocumentLaneRef& lane : lanes) {
    const ReadWarnings::Scope at(
        warnings, FilePlace{lane.element->line, support::format("road {}, lane {} at s={}",
                                                                 bounds.road, lane.id,
                                                                 bounds.start)});
    core::LaneSpec spec;
    spec.side = side;
    spec.direction =
        right == right_hand ? core::Direction::Forward : core::Direction::Backward;
    WidthRecipe recipe;
    KORVANE_TRY_ASSIGN(spec.width, read_lane_width(width_source, *lane.element, lane.id, side,
                                                   inner, recipe));
    // A width the file's own numbers make too large (a steep cubic over a long section) is
    // refused before the lanes are laid out on it.
    for (const core::WidthKnot& knot : spec.width.knots) {
      if (core::in_map_range(knot.width)) continue;
      return support::fail(OpenDriveReadError::message(core::number_not_held(
          support::format("road {}, lane {} at s={}", bounds.road, lane.id, bounds.start),
          "width", knot.width)));
    }
    // The lanes inside it: those of this pass before it.
    for (std::size_t k = section.lanes.size() - inner.size(); k < section.lanes.size(); ++k) {
      recipe.inner.push_back(k);
    }
    const std::vector<const XmlElement*> marks = children_named(*lane.element, "roadMark");
    if (marks.size() > 1) {
      warnings.note_str(
          "a lane boundary has one marking in the IR, so {n} {lane whose `<roadMark>` changes "
          "along it keeps its|lanes whose `<roadMark>` changes along them keep their} first");
    }
    const core::BoundaryMarking own =
        read_road_mark(marks.empty() ? nullptr : marks.front(), warnings);
    spec.left_marking = right ? inner_marking : own;
    spec.right_marking = right ? own : inner_marking;
    inner_marking = own;
    spec.lane_type =
        read_lane_type(attribute_text(*lane.element, "type").value_or(""), warnings);
    KORVANE_TRY_ASSIGN(spec.height, read_height(*lane.element, bounds.start));
    KORVANE_TRY_ASSIGN(spec.speed_limit, read_lane_speed(*lane.element, warnings));
    note_lane_access(*lane.element, bounds.start, warnings);
    inner.push_back(spec.width);
    section.lanes.push_back(std::move(spec));
    section.ids.push_back(lane.id);
    section.widths.push_back(std::move(recipe));
  }
  // Each record within reach, what they make together too.
  std::vector<SideLane> side_lanes;
  side_lanes.reserve(lanes.size());
  for (std::size_t k = 0; k < lanes.size(); ++k) {
    side_lanes.push_back(SideLane{lanes[k].id, lanes[k].element->line, &inner[k]});
  }
  return check_edges_within_reach(bounds.road, bounds.start, section.start, section.end,
                                  right ? -1 : 1, own_offset, side_lanes);
}

}  // namespace

core::Poly3Profile section_offset(const core::Poly3Profile& offset, double end) {
  // A record starting within kStationSlack before the section's end starts at its end.
  core::Poly3Profile out = offset;
  std::erase_if(out.pieces, [end](const core::Poly3Piece& piece) {
    return piece.station >= end - kStationSlack;
  });
  if (out.pieces.empty()) out.pieces.push_back(offset.pieces.front());
  return out;
}

support::Result<std::vector<SectionRead>, OpenDriveReadError> section_descriptions(
    ReadContext& context, const XmlElement& road, std::string_view road_id,
    const core::Poly3Profile& lane_offset, double road_start, double road_end) {
  std::vector<SectionRead> sections;
  const XmlElement* lanes = own_lanes(road);
  const std::vector<const XmlElement*> elements =
      lanes ? sections_by_station(*lanes) : std::vector<const XmlElement*>{};
  // A road with no lane section is read with one that holds no lane, as a file writes a road
  // of no lanes, so that every export writes it whole; said with its place, and with the
  // `<include>` that would have given its sections, when one stands for them.
  if (elements.empty()) {
    const XmlElement* include = first_include(lanes ? lanes : &road);
    const FilePlace place{lanes ? lanes->line : road.line, support::format("road {}", road_id)};
    if (include == nullptr) {
      context.warnings.note_str(
          "{n} {road has|roads have} no lane section, and {is|are} read with one that holds no "
          "lane, over {its|their} whole length",
          place);
    } else {
      context.warnings.note_str(
          "{n} {road has its|roads have their} lane sections in another file, named by an "
          "`<include>` that is not read, and {is|are} read with one that holds no lane, over "
          "{its|their} whole length",
          FilePlace{place.line, support::format("{}, {}", place.element, include_text(*include))});
    }
    SectionRead section;
    section.start = road_start;
    section.end = road_end;
    sections.push_back(std::move(section));
    return sections;
  }
  // A road with lanes states its length, though the map takes the plan view's end
  // (read_plan_views.hpp).
  KORVANE_TRY(number(road, "length"));
  std::vector<double> starts;
  for (const XmlElement* element : elements) {
    KORVANE_TRY_ASSIGN(const double s, number(*element, "s"));
    starts.push_back(s);
  }
  const std::vector<const XmlElement*> in_document = children_named(*lanes, "laneSection");
  if (elements != in_document) {
    std::vector<double> written;
    for (const XmlElement* element : in_document) {
      KORVANE_TRY_ASSIGN(const double s, number(*element, "s"));
      written.push_back(s);
    }
    note_out_of_order(context.warnings, road_id, "lane sections", written,
                      FilePlace{lanes->line, support::format("road {}", road_id)});
  }
  const auto section_place = [&](std::size_t i) {
    return FilePlace{elements[i]->line,
                     support::format("road {}, lane section at s={}", road_id, starts[i])};
  };
  // Sections that start where the road ends, or past it, hold nothing of the road: left out,
  // unless no section would be left (then the road fails as it stands).
  std::size_t within = elements.size();
  while (within > 1 && !(starts[within - 1] < road_end)) --within;
  for (std::size_t i = within; i < elements.size(); ++i) {
    context.warnings.note_str(
        "{n} lane {section starts|sections start} where the road's plan view ends, or past it, and "
        "{is|are} left out",
        section_place(i));
  }
  const bool right_first = context.map.metadata.handedness == core::Handedness::RightHand;
  // The sections read, by position: a section of no length is left out, the one before it
  // taking its stretch; so is one holding nothing of the road, ending where its plan view
  // starts or before.
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < within; ++i) {
    const double end = i + 1 < within ? starts[i + 1] : road_end;
    // A section whose s is no number has no length either.
    if (!(end - starts[i] > 0)) {
      return support::fail(OpenDriveReadError::contradiction(support::format(
          "road {}: the lane section at s={} has no length", road_id, starts[i])));
    }
    if (end <= road_start + kNoSectionLength) {
      context.warnings.note_str(
          "{n} lane {section ends|sections end} where the road's plan view starts, or before "
          "it, and {is|are} left out",
          section_place(i));
    } else if (end - starts[i] > kNoSectionLength) {
      kept.push_back(i);
    } else {
      context.warnings.note_str(
          "{n} lane {section|sections} of no length (1e-9 m or less) {is|are} left out, the lane "
          "links either side of {it|them} joined across",
          section_place(i));
    }
  }
  // Nothing of the road would be left.
  if (kept.empty()) {
    return support::fail(OpenDriveReadError::contradiction(support::format(
        "road {}: the lane section at s={} has no length", road_id, starts.front())));
  }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::size_t i = kept[k];
    SectionRead section;
    // Read from where the road starts: its lanes hold nothing before.
    section.start = std::fmax(starts[i], road_start);
    if (section.start - starts[i] > kNoSectionLength) {
      context.warnings.note_str(
          "{n} lane {section starts|sections start} before the road's plan view starts, and "
          "{is|are} read from where it starts",
          section_place(i));
    }
    section.end = k + 1 < kept.size() ? starts[kept[k + 1]] : road_end;
    section.document = static_cast<std::uint64_t>(
        std::find(in_document.begin(), in_document.end(), elements[i]) - in_document.begin());
    const SectionBounds bounds{road_id, starts[i], section.end};
    const core::Poly3Profile own_offset = section_offset(lane_offset, section.end);
    KORVANE_TRY(read_pass(context, *elements[i], bounds, right_first, lane_offset, own_offset,
                          section));
    KORVANE_TRY(read_pass(context, *elements[i], bounds, !right_first, lane_offset, own_offset,
                          section));
    sections.push_back(std::move(section));
  }
  // Sections at the road's start holding no lane, before one that holds some, hold no more
  // than the stretch before a first section does (as an export writes that stretch): read as
  // that stretch.
  const auto holding = std::find_if(sections.begin(), sections.end(),
                                    [](const SectionRead& s) { return !s.lanes.empty(); });
  const std::size_t first = holding == sections.end() ? 0 : holding - sections.begin();
  sections.erase(sections.begin(), sections.begin() + static_cast<std::ptrdiff_t>(first));
  // The road's lanes begin where its first section does: before it the map holds none, and no
  // export draws any there.
  if (const double bare = sections.front().start - road_start; bare > core::kJointTolerance) {
    context.warnings.note_str(
        "{n} {road starts|roads start} before {its|their} first lane section, and {is|are} read "
        "with no lane over that stretch",
        FilePlace{elements[kept[first]]->line,
                  support::format("road {}: {:.1} m before the lane section at s={}", road_id,
                                  bare, starts[kept[first]])});
  }
  return sections;
}

}  // namespace korvane::opendrive
