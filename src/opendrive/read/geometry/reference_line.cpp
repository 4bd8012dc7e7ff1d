#include "opendrive/read/geometry/reference_line.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/point.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/context/station_order.hpp"
#include "opendrive/read/geometry/plan_pieces.hpp"
#include "opendrive/read/geometry/standing_still.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using core::GeometryError;

// A piece this short or shorter has no extent.
constexpr double kNoExtent = 1e-9;

constexpr std::string_view kGapWarning =
    "{n} plan-view {piece starts|pieces start} away from where the one before ends in the file, "
    "and {is|are} read where the file puts {it|them}";
constexpr std::string_view kShortWarning =
    "{n} plan-view {piece|pieces} of no length (1e-9 m or less) {is|are} left out";
constexpr std::string_view kNegativeWarning =
    "{n} plan-view {piece states|pieces state} a negative `length`, so no curve, and {is|are} "
    "left out";
constexpr std::string_view kStillWarning =
    "{n} `<paramPoly3>` {piece has|pieces have} a `bU` and `bV` of 0 or all but, so the curve "
    "stands still where it starts, and {is|are} read as {its|their} numbers run from there";
constexpr std::string_view kSpiralWarning =
    "{n} `<spiral>` {piece states|pieces state} no `curvStart` or no `curvEnd`, so no curve, and "
    "{is|are} left out";

// A `pRange` that is neither of the standard's words runs the curve's parameter over [0, 1],
// as "normalized" does (file_record): named with the file's word.
void note_range(ReadWarnings& warnings, const XmlElement& piece, const FilePlace& place) {
  const std::optional<std::string> range = attribute_text(piece, "pRange");
  if (!range || *range == "arcLength" || *range == "normalized") return;
  warnings.note(support::format("a `pRange` is \"arcLength\" or \"normalized\", so {{n}} "
                                "`<paramPoly3>` {{piece|pieces}} whose `pRange` is {} {{is|are}} "
                                "read as \"normalized\"",
                                support::verbatim(support::quoted_literal(*range))),
                place);
}

support::Result<PlanGeometry, OpenDriveReadError> read_plan_geometry(const XmlElement& element) {
  PlanGeometry geometry;
  geometry.line = element.line;
  KORVANE_TRY_ASSIGN(geometry.s, number(element, "s"));
  KORVANE_TRY_ASSIGN(geometry.x, number(element, "x"));
  KORVANE_TRY_ASSIGN(geometry.y, number(element, "y"));
  KORVANE_TRY_ASSIGN(geometry.hdg, number(element, "hdg"));
  KORVANE_TRY_ASSIGN(geometry.length, number(element, "length"));
  for (const double v : {geometry.s, geometry.x, geometry.y, geometry.hdg, geometry.length}) {
    if (!std::isfinite(v)) return support::fail(GeometryError::non_finite_coordinate());
  }
  return geometry;
}

// The geometry's one child naming its kind.
support::Result<const XmlElement*, OpenDriveReadError> kind_of(const XmlElement& element) {
  for (const XmlElement& child : element.children) {
    if (child.name == "line" || child.name == "arc" || child.name == "spiral" ||
        child.name == "poly3" || child.name == "paramPoly3") {
      return &child;
    }
  }
  return support::fail(DocumentFault{support::format(
      "line {}: <geometry> has no <line>, <arc>, <spiral>, <poly3> or <paramPoly3>",
      element.line)});
}

// The piece read `length` long rather than as the file states; a spiral keeps its rate of
// turn, so that the part both readings share is the same curve.
void restate_length(PlanEntry& entry, double length) {
  FilePiece& record = entry.record;
  if (record.kind == FilePiece::Kind::Spiral && entry.geometry.length > 0) {
    record.curv_end = record.curv_start + (record.curv_end - record.curv_start) *
                                              (length / entry.geometry.length);
  }
  entry.geometry.length = length;
  record.length = length;
  entry.geometry.length_restated = true;
}

// A station lies on one piece only, and every station of the road on one: a piece starting
// before the one before it ends cuts that one there (left out when nothing of it is left),
// and a piece starting after it ends has that one run on to where it starts, as readers that
// look a station up among the pieces take it (the jump to the next piece then said as any
// piece that starts away from where the one before ends).
void settle_stations(ReadContext& context, std::string_view road_id, PlanEntries& plan) {
  std::vector<PlanEntry> kept;
  kept.reserve(plan.pieces.size());
  for (PlanEntry& entry : plan.pieces) {
    if (!kept.empty()) {
      PlanEntry& before = kept.back();
      const double overlap = before.record.end() - entry.geometry.s;
      const double length = entry.geometry.s - before.geometry.s;
      if (overlap > kPiecesMeet) {
        context.warnings.push_plain(support::format(
            "road {}: the plan-view piece at s={} starts {} m before the one before it ends "
            "(s={}); that one is read up to s={}",
            road_id, station_shown(entry.geometry.s), station_shown(overlap),
            station_shown(before.record.end()), station_shown(entry.geometry.s)),
            entry.geometry.place(road_id));
        restate_length(before, length);
        if (!(length > kNoExtent)) kept.pop_back();
      } else if (-overlap > kPiecesMeet) {
        context.warnings.push_plain(support::format(
            "road {}: the plan-view piece at s={} starts {} m after the one before it ends "
            "(s={}); that one is read on to s={}",
            road_id, station_shown(entry.geometry.s), station_shown(-overlap),
            station_shown(before.record.end()), station_shown(entry.geometry.s)),
            entry.geometry.place(road_id));
        restate_length(before, length);
      }
    }
    kept.push_back(std::move(entry));
  }
  plan.pieces = std::move(kept);
}

}  // namespace

FilePlace PlanGeometry::place(std::string_view road) const {
  return FilePlace{line, support::format("road {} at s={}", road, station_shown(s))};
}

support::Result<PlanEntries, OpenDriveReadError> read_plan_entries(ReadContext& context,
                                                                   const XmlElement& road,
                                                                   std::string_view road_id) {
  const XmlElement* plan_view = road.child("planView");
  const std::vector<const XmlElement*> elements =
      plan_view ? children_named(*plan_view, "geometry") : std::vector<const XmlElement*>{};
  PlanEntries plan;
  plan.stated = !elements.empty();
  std::vector<PlanGeometry> geometries;
  std::vector<double> stations;
  for (const XmlElement* element : elements) {
    KORVANE_TRY_ASSIGN(PlanGeometry geometry, read_plan_geometry(*element));
    stations.push_back(geometry.s);
    geometries.push_back(geometry);
  }
  if (plan_view != nullptr) {
    note_out_of_order(context.warnings, road_id, "plan-view pieces", stations,
                      FilePlace{plan_view->line, support::format("road {}", road_id)});
  }
  for (const std::size_t i : station_order(stations)) {
    const PlanGeometry& geometry = geometries[i];
    const XmlElement& element = *elements[i];
    const FilePlace place = geometry.place(road_id);
    // A negative length would run the piece backwards from its start: no curve either.
    if (geometry.length < -kNoExtent) {
      context.warnings.note_str(kNegativeWarning, place);
      continue;
    }
    if (!(geometry.length > kNoExtent)) {
      context.warnings.note_str(kShortWarning, place);
      continue;
    }
    KORVANE_TRY_ASSIGN(const XmlElement* kind, kind_of(element));
    if (kind->name == "spiral") {
      const char* missing = !attribute_text(*kind, "curvStart") ? "curvStart"
                            : !attribute_text(*kind, "curvEnd") ? "curvEnd"
                                                                : nullptr;
      if (missing) {
        context.warnings.note_str(kSpiralWarning, place);
        if (!plan.left_out) plan.left_out = OpenDriveReadError(missing_attribute(*kind, missing));
        continue;
      }
    }
    KORVANE_TRY_ASSIGN(FilePiece record, file_record(geometry, *kind));
    if (record.kind == FilePiece::Kind::ParamPoly3) note_range(context.warnings, *kind, place);
    if (record.kind == FilePiece::Kind::ParamPoly3 &&
        stands_still(record.length, record.p_range, record.u.b, record.v.b)) {
      context.warnings.note_str(kStillWarning, place);
    }
    plan.pieces.push_back(PlanEntry{geometry, std::move(record)});
  }
  settle_stations(context, road_id, plan);
  return plan;
}

support::Result<std::optional<core::Curve>, OpenDriveReadError> read_reference_line(
    ReadContext& context, std::string_view road_id, const Elevation& elevation,
    const PlanEntries& plan, std::vector<FilePiece>& file) {
  PointBudget budget;
  PieceSource source{context, road_id, elevation, budget,
                     context.map.metadata.sampling.max_segment_length};
  std::vector<core::Curve> pieces;
  for (const PlanEntry& entry : plan.pieces) {
    const PlanGeometry& geometry = entry.geometry;
    const FilePiece& record = entry.record;
    // Each piece starts where the file says: the pieces before it, each where the file puts
    // it too, end where the file's records end, so small joints never add up.
    if (!pieces.empty()) {
      const core::Point3 previous = core::Curve::end(pieces.back());
      // Where the piece starts in the plane: a paramPoly3's `aU` and `aV`, a poly3's `a`,
      // move it off its `x`, `y`.
      const PlanPoint start = piece_point(record, 0);
      const double gap = std::hypot(start.x - previous.x, start.y - previous.y);
      if (gap > kPiecesMeet) {
        context.warnings.note_str(
            kGapWarning,
            FilePlace{geometry.line, support::format("road {}, {:.4} m at s={}", road_id, gap,
                                                     station_shown(geometry.s))});
      }
    }
    if (record.kind == FilePiece::Kind::Poly3) {
      KORVANE_TRY_ASSIGN(core::Curve piece, poly3_piece(source, geometry, record));
      pieces.push_back(std::move(piece));
    } else if (record.kind == FilePiece::Kind::ParamPoly3) {
      KORVANE_TRY_ASSIGN(const bool extent,
                         append_param_poly3_pieces(source, geometry, record, pieces));
      if (!extent) {
        context.warnings.note_str(kShortWarning, geometry.place(road_id));
        continue;
      }
    } else {
      KORVANE_TRY(append_exact_pieces(source, geometry, record, pieces));
    }
    file.push_back(record);
  }
  if (pieces.empty()) {
    if (plan.left_out) return support::fail(*plan.left_out);
    if (!plan.stated) {
      return support::fail(OpenDriveReadError::contradiction(
          support::format("road {} has no plan-view geometry", road_id)));
    }
    return std::optional<core::Curve>();
  }
  if (pieces.size() == 1) return std::optional(std::move(pieces.front()));
  // Pieces that do not meet stay apart, as the file has them (each was said above).
  return std::optional(core::Curve{core::CompositeCurve{std::move(pieces)}});
}

}  // namespace korvane::opendrive
