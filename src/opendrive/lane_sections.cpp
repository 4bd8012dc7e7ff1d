#include "opendrive/lane_sections.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/lane_height.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/junction.hpp"
#include "core/map/queries.hpp"
#include "opendrive/merged_records.hpp"
#include "opendrive/opendrive_words.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using Done = support::Result<void, OpenDriveExportError>;

constexpr double kMarkWidth = 0.13;
// A width or height record starting this close to its lane's end covers nothing.
constexpr double kEmptyRecord = 1e-9;

void write_road_mark(OdrOut& out, const core::BoundaryMarking& marking) {
  out.open("roadMark");
  out.text("color", odr_word(marking.color))
      .station("sOffset", 0)
      .text("type", odr_word(marking.marking));
  if (marking.marking != core::LineStyle::None) out.real("width", kMarkWidth);
  out.close();
}

// The lane `number` of the road's section at `position`, by its written section.
std::string lane_ref(const RoadLinks& links, const core::Road& road, std::string_view road_id,
                     std::size_t position, std::int64_t number) {
  return support::format("lane:{}/{}/{}", road_id, written_section(links, road, position),
                         number);
}

// How far past its written section's start the lane begins: where its road's lanes begin past
// the road's start and are written from it (leaves_by_laneless_start), reaching back over that
// stretch, its length; else 0.
double written_before(const RoadLinks& links, const core::Road& road, const core::Lane& lane) {
  if (lane.section != 0 || !core::starts_without_lanes(road) ||
      !links.leaves_by_laneless_start(road)) {
    return 0;
  }
  return lane.station_range.first;
}

void write_centre_lane(OdrOut& out, const core::BoundaryMarking& marking) {
  out.open("center");
  out.open("lane");
  out.text("type", "none").integer("id", 0);
  write_road_mark(out, marking);
  out.close();
  out.close();
}

}  // namespace

bool writes_laneless_section(const RoadLinks& links, const core::Road& road) {
  return core::starts_without_lanes(road) && !links.leaves_by_laneless_start(road);
}

std::size_t written_section(const RoadLinks& links, const core::Road& road,
                            std::size_t position) {
  return writes_laneless_section(links, road) ? position + 1 : position;
}

void write_laneless_section(OdrOut& out) {
  out.open("laneSection");
  out.station("s", 0);
  write_centre_lane(out, core::BoundaryMarking{});
  out.close();
}

bool lane_link_resolves(const core::Map& map, const RoadLinks& links, const core::Road& road,
                        const core::Lane& lane, core::End touched, const core::Lane& other,
                        core::End other_end) {
  const bool start = touched == core::End::Start;
  const bool inner = start ? lane.section > 0 : lane.section + 1 < road.sections.size();
  if (inner) {
    return other.road == road.id && other.section == (start ? lane.section - 1 : lane.section + 1);
  }
  if (start && writes_laneless_section(links, road)) return false;
  const auto& link = links.at(road, touched);
  const auto* target = link ? std::get_if<core::RoadEndpoint>(&*link) : nullptr;
  if (target == nullptr || target->road != other.road || target->end != other_end) return false;
  const core::Road* other_road = map.roads.get(other.road);
  if (other_road == nullptr) return false;
  // Into a road whose lanes start past its start, the link finds the lane in the first
  // section that holds it (its first section as the map has it), as a reader looks for it.
  const std::uint64_t end_section = target->end == core::End::Start
                                        ? 0
                                        : std::max<std::size_t>(other_road->sections.size(), 1) - 1;
  return other.section == end_section;
}

bool writes_lane_link(const core::Map& map, const RoadLinks& links, const core::Road& road,
                      const core::Lane& lane, const core::LaneConnection& connection,
                      core::End touched, const core::Lane& other) {
  // The connection's end on `other`: the one it does not touch `lane` with.
  const bool from_lane = connection.from.lane == lane.id && connection.from.end == touched;
  const core::End other_end = from_lane ? connection.to.end : connection.from.end;
  return lane_link_resolves(map, links, road, lane, touched, other, other_end);
}

bool said_by_a_lane_link(const core::Map& map, const RoadLinks& links,
                         const core::LaneConnection& c) {
  const core::Lane* from = map.lanes.get(c.from.lane);
  const core::Lane* to = map.lanes.get(c.to.lane);
  if (from == nullptr || to == nullptr) return true;
  const auto says = [&](const core::Lane& lane, core::End end, const core::Lane& other) {
    const core::Road* road = map.roads.get(lane.road);
    return road != nullptr && writes_lane_link(map, links, *road, lane, c, end, other);
  };
  return says(*from, c.from.end, *to) || says(*to, c.to.end, *from);
}

namespace {

// A lane linked to several lanes at one end lists the nearest first (a reader that follows one
// follows the first, and the lane that meets it is the one it continues into), the rest as
// they come, nearer before farther.
struct LinkedLane {
  std::int64_t number = 0;
  double gap = 0;
};

void write_linked(OdrOut& out, std::string_view name, std::vector<LinkedLane>& lanes) {
  std::stable_sort(lanes.begin(), lanes.end(),
                   [](const LinkedLane& a, const LinkedLane& b) { return a.gap < b.gap; });
  for (const LinkedLane& linked : lanes) {
    out.open(name);
    out.integer("id", linked.number);
    out.close();
  }
}

Done write_link(ExportContext& context, const core::Road& road, const core::Lane& lane,
                OdrOut& out) {
  std::vector<LinkedLane> predecessors;
  std::vector<LinkedLane> successors;
  std::string self_ref;
  const auto take = [&](const core::LaneConnection& connection, const core::LaneEndpoint& far,
                        core::End touched) -> support::Result<void, OpenDriveExportError> {
    const core::Lane* other = context.map.lanes.get(far.lane);
    if (other == nullptr ||
        !writes_lane_link(context.map, context.links, road, lane, connection, touched, *other)) {
      return {};
    }
    auto number = context.ids.require_lane(*other);
    if (!number) return support::fail(std::move(number).error());
    const bool before = touched == core::End::Start;
    const double gap = core::lane_end_gap(context.map, core::LaneEndpoint{lane.id, touched}, far)
                           .value_or(std::numeric_limits<double>::infinity());
    (before ? predecessors : successors).push_back(LinkedLane{*number, gap});
    if (self_ref.empty()) {
      auto road_id = context.ids.require_road(road);
      if (!road_id) return support::fail(std::move(road_id).error());
      auto own = context.ids.require_lane(lane);
      if (!own) return support::fail(std::move(own).error());
      self_ref = lane_ref(context.links, road, *road_id, lane.section, *own);
    }
    push_collapsed_connection_link(context, connection.id, self_ref,
                                   before ? "predecessor" : "successor");
    return {};
  };
  for (const core::LaneConnection* c : context.connections.from(lane)) {
    auto taken = take(*c, c->to, c->from.end);
    if (!taken) return taken;
  }
  for (const core::LaneConnection* c : context.connections.to(lane)) {
    auto taken = take(*c, c->from, c->to.end);
    if (!taken) return taken;
  }
  if (predecessors.empty() && successors.empty()) return {};
  out.open("link");
  write_linked(out, "predecessor", predecessors);
  write_linked(out, "successor", successors);
  out.close();
  return {};
}

// The lane's length: a record starting there covers nothing.
double written_length(const core::Lane& lane) {
  return lane.station_range.second - lane.station_range.first;
}

bool covers_nothing(double s_offset, double length, bool first) {
  return !first && s_offset >= length - kEmptyRecord;
}

// The lane's widths; a lane written `before` metres before it begins is as wide there as where
// it begins (a lane 0 m wide there would begin on the lane-offset line, where a reader joins it
// to lanes across the road).
void write_widths(const core::Lane& lane, double before, OdrOut& out) {
  const double length = written_length(lane);
  const std::vector<core::Poly3Piece> pieces =
      without_continuations(lane_width_pieces(lane).pieces, length);
  // Where the lane keeps the width it begins with, its first piece reaches back itself.
  const bool first_reaches_back = !pieces.empty() && pieces.front().b == 0 &&
                                  pieces.front().c == 0 && pieces.front().d == 0;
  if (before > 0 && !first_reaches_back) {
    const double begins = core::WidthProfile::width_at(lane.width, lane.station_range.first);
    out.open("width");
    out.real("a", begins).real("b", 0).real("c", 0).real("d", 0).station("sOffset", 0);
    out.close();
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const core::Poly3Piece& piece = pieces[i];
    const double s_offset = std::max(piece.station, 0.0);
    if (covers_nothing(s_offset, length, i == 0)) continue;
    out.open("width");
    out.real("a", piece.a)
        .real("b", piece.b)
        .real("c", piece.c)
        .real("d", piece.d)
        .station("sOffset", i == 0 && first_reaches_back ? 0.0 : before + s_offset);
    out.close();
  }
}

// The lane's materials from `start`, where it is written from.
void write_materials(const core::Road& road, const core::Lane& lane, double start, OdrOut& out) {
  const auto& spans = road.pavement.spans;
  const double end = lane.station_range.second;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const double from = spans[i].first;
    const double to =
        i + 1 < spans.size() ? spans[i + 1].first : std::numeric_limits<double>::infinity();
    if (!(from < end && to > start)) continue;
    const SurfaceMaterial material = surface_material(spans[i].second);
    out.open("material");
    out.real("friction", material.friction)
        .real("roughness", material.roughness)
        .station("sOffset", std::max(from - start, 0.0))
        .text("surface", material.surface);
    out.close();
  }
}

// The lane's heights; a lane written `before` metres before it begins is as high there as
// where it begins.
void write_heights(const core::Lane& lane, double before, OdrOut& out) {
  const auto& knots = lane.height.knots;
  if (knots.empty()) return;
  const auto [start, end] = lane.station_range;
  if (before > 0) {
    const core::InnerOuter h = core::LaneHeight::at(lane.height, start);
    out.open("height");
    out.real("inner", h.inner).real("outer", h.outer).station("sOffset", 0);
    out.close();
  }
  std::vector<double> at{start};
  for (const core::HeightKnot& knot : knots) {
    if (knot.station > start && knot.station < end) at.push_back(knot.station);
  }
  at.push_back(end);
  const double length = written_length(lane);
  double previous = std::numeric_limits<double>::quiet_NaN();
  bool first = true;
  for (const double station : at) {
    if (std::abs(station - previous) <= 1e-9) continue;
    previous = station;
    const double s_offset = station - start;
    if (covers_nothing(s_offset, length, first)) continue;
    // Where it begins, as high as the record reaching back to the road's start says.
    const bool reached = first && before > 0;
    first = false;
    if (reached) continue;
    const core::InnerOuter h = core::LaneHeight::at(lane.height, station);
    out.open("height");
    out.real("inner", h.inner).real("outer", h.outer).station("sOffset", before + s_offset);
    out.close();
  }
}

}  // namespace

core::Poly3Profile lane_width_pieces(const core::Lane& lane) {
  core::Poly3Profile profile =
      core::WidthProfile::poly3_pieces(lane.width, lane.station_range.first);
  profile.pieces = pieces_from_start(std::move(profile.pieces));
  return profile;
}

Done write_lane(ExportContext& context, const core::Road& road, const core::Lane& lane,
                std::int64_t id, OdrOut& out) {
  out.open("lane");
  out.text("type", odr_word(lane.lane_type)).integer("id", id);
  KORVANE_TRY(write_link(context, road, lane, out));
  const double before = written_before(context.links, road, lane);
  write_widths(lane, before, out);
  write_road_mark(out, lane.side == core::Side::Left ? lane.left_marking : lane.right_marking);
  write_materials(road, lane, lane.station_range.first - before, out);
  if (lane.speed_limit) {
    out.open("speed");
    out.real("max", lane.speed_limit->value).station("sOffset", 0).text("unit", "m/s");
    out.close();
  }
  write_heights(lane, before, out);
  out.close();
  return {};
}

Done write_lane_section(ExportContext& context, const core::Road& road, std::size_t position,
                        OdrOut& out) {
  std::vector<const core::Lane*> left;
  std::vector<const core::Lane*> right;
  for (const core::Lane* lane : core::section_lanes(context.map, road.id, position)) {
    (lane->side == core::Side::Left ? left : right).push_back(lane);
  }
  // Left lanes outermost first, right lanes innermost first.
  const auto outer_first = [](const core::Lane* a, const core::Lane* b) {
    return a->ordinal > b->ordinal;
  };
  const auto inner_first = [](const core::Lane* a, const core::Lane* b) {
    return a->ordinal < b->ordinal;
  };
  std::stable_sort(left.begin(), left.end(), outer_first);
  std::stable_sort(right.begin(), right.end(), inner_first);

  auto road_id = context.ids.require_road(road);
  if (!road_id) return support::fail(std::move(road_id).error());
  std::vector<std::int64_t> numbers;
  for (const auto* list : {&left, &right}) {
    for (const core::Lane* lane : *list) {
      auto number = context.ids.require_lane(*lane);
      if (!number) return support::fail(std::move(number).error());
      numbers.push_back(*number);
      context.trace.push(lane->id,
                         lane_ref(context.links, road, *road_id, lane->section, *number),
                         trace::LinkRel::Exact);
    }
  }

  core::BoundaryMarking centre_marking;
  if (!right.empty()) {
    centre_marking = right.front()->left_marking;
  } else if (!left.empty()) {
    centre_marking = left.back()->right_marking;
  }

  out.open("laneSection");
  // A road's lanes written from its start before they begin: their section with them.
  const bool from_start = position == 0 && core::starts_without_lanes(road) &&
                          !writes_laneless_section(context.links, road);
  out.station("s", from_start ? 0.0 : road.sections[position].station);
  std::size_t n = 0;
  const auto group = [&](std::string_view name, const std::vector<const core::Lane*>& lanes)
      -> Done {
    if (lanes.empty()) return {};
    out.open(name);
    for (const core::Lane* lane : lanes) {
      KORVANE_TRY(write_lane(context, road, *lane, numbers[n++], out));
    }
    out.close();
    return {};
  };
  KORVANE_TRY(group("left", left));
  write_centre_lane(out, centre_marking);
  KORVANE_TRY(group("right", right));
  out.close();
  return {};
}

}  // namespace korvane::opendrive
