/*
 * Writes the stop lines, crosswalks and barriers of one road, then hands the same group to the
 * building and structure writers. write_road_objects looks the road up in the context's per-road
 * lists, and write_road_object picks a writer by the object's kind. Each writer first projects
 * what it needs into the road's s, t and h, and leaves the object out when a projection finds
 * nothing. Only then does identify resolve the id and lane validity and push the link, and only
 * after that is a child of the group opened, so a skipped object leaves neither link nor record.
 */
#include "opendrive/road_objects.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <variant>

#include "core/geometry/curve.hpp"
#include "core/geometry/overload.hpp"
#include "opendrive/building_objects.hpp"
#include "opendrive/placement.hpp"
#include "opendrive/structure_objects.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;
using Done = support::Result<void, Error>;

// The extent along the road. The length measured on the map object goes across the road instead,
// as the record's width.
constexpr double kStopLineLength = 0.4;

// The id and validity every road object carries; pushes its link.
struct Identity {
  std::string_view id;
  std::optional<LaneValidity> validity;
};

// Fails when the object has no id or its lanes give no validity. The link is pushed last, so a
// failure here leaves no link behind. Callers run it after their projections, since a link must
// not name an object that is never written.
support::Result<Identity, Error> identify(ExportContext& context, const core::Road& road,
                                          const core::MapObject& object) {
  auto id = context.ids.require_object(object);
  if (!id) return support::fail(std::move(id).error());
  auto validity = lane_validity(context.map, context.ids, object.lanes, road.id);
  if (!validity) return support::fail(std::move(validity).error());
  push_object_link(context, object.id, "object:" + std::string(*id));
  return Identity{*id, *validity};
}

// Takes any geometry, since only its centre and length are used, and places the record at the
// centre's s and t.
Done stop_line(ExportContext& context, const core::Road& road, const core::MapObject& object,
               OdrGroup& objects) {
  const CenterAndLength centre = object_center_and_length(object.geometry);
  const auto at = project_onto_road(context, road, centre.center);
  if (!at) return {};
  KORVANE_TRY_ASSIGN(const Identity identity, identify(context, road, object));
  OdrOut& out = objects.child();
  out.open("object");
  out.text("dynamic", "no")
      .text("id", identity.id)
      .real("length", kStopLineLength)
      .text("name", object.id.str())
      .text("orientation", first_lane_orientation(context.map, object))
      .station("s", at->s)
      .text("subtype", "stopLine")
      .real("t", at->t)
      .text("type", "roadMark")
      .real("width", centre.length)
      .real("zOffset", at->h);
  write_validity(out, identity.validity);
  out.close();
  return {};
}

// The box and its outline are both built from the band's four end corners as projected onto the
// road, so points of the edges between them have no effect. One corner that does not project drops
// the whole crosswalk.
Done crosswalk(ExportContext& context, const core::Road& road, const core::MapObject& object,
               const core::BandGeometry& band, OdrGroup& objects) {
  // The order goes round the band: along the left edge, across, and back along the right edge.
  // Listing both starts first would make the outline cross itself.
  const std::array<core::Point3, 4> corners = {
      core::Curve::start(band.left), core::Curve::end(band.left), core::Curve::end(band.right),
      core::Curve::start(band.right)};
  std::array<RoadPosition, 4> at;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto p = project_onto_road(context, road, corners[i]);
    if (!p) return {};
    at[i] = *p;
  }
  // Corners 0 and 2 are diagonal, so their midpoint is the middle of the band's ends. It is
  // projected itself, and the corner offsets below are taken from the result.
  const auto centre = project_onto_road(context, road, (corners[0] + corners[2]) * 0.5);
  if (!centre) return {};
  double t_min = at[0].t, t_max = at[0].t, s_min = at[0].s, s_max = at[0].s;
  for (const RoadPosition& p : at) {
    t_min = std::min(t_min, p.t);
    t_max = std::max(t_max, p.t);
    s_min = std::min(s_min, p.s);
    s_max = std::max(s_max, p.s);
  }
  KORVANE_TRY_ASSIGN(const Identity identity, identify(context, road, object));
  OdrOut& out = objects.child();
  out.open("object");
  // The quarter-turn heading points the object's own length axis across the road, so length is the
  // spread in t and width the spread in s. Corners with t from -4 to 4 and s from 48 to 52 give
  // length 8 and width 4.
  out.text("dynamic", "no")
      .real("hdg", std::numbers::pi / 2)
      .text("id", identity.id)
      .real("length", t_max - t_min)
      .text("name", object.id.str())
      .text("orientation", "+")
      .station("s", centre->s)
      .real("t", centre->t)
      .text("type", "crosswalk")
      .real("width", s_max - s_min)
      .real("zOffset", centre->h);
  out.open("outline");
  out.text("closed", "true").text("outer", "true");
  // Index 0 comes again at the end, so the ring is closed by its corners as well as by the closed
  // attribute.
  for (const std::size_t i : {0, 1, 2, 3, 0}) {
    out.open("cornerLocal");
    // Under the quarter turn local u runs along +t and local v along -s, hence the swapped order
    // of the subtraction for v. With the centre at s 50, t 0, a corner at s 52, t 3 becomes u 3, v
    // -2. Heights are relative to the centre because zOffset already carries its h.
    out.real("height", 0)
        .real("u", at[i].t - centre->t)
        .real("v", centre->s - at[i].s)
        .real("z", at[i].h - centre->h);
    out.close();
  }
  out.close();
  write_validity(out, identity.validity);
  out.close();
  return {};
}

// Reduces the band to its two ends and writes one repeat running between them, with t, width and
// height given at each end. All four end corners must project.
Done barrier(ExportContext& context, const core::Road& road, const core::MapObject& object,
             const core::BandGeometry& band, const core::BarrierObject& kind,
             OdrGroup& objects) {
  const auto left_start = project_onto_road(context, road, core::Curve::start(band.left));
  const auto right_start = project_onto_road(context, road, core::Curve::start(band.right));
  const auto left_end = project_onto_road(context, road, core::Curve::end(band.left));
  const auto right_end = project_onto_road(context, road, core::Curve::end(band.right));
  if (!left_start || !right_start || !left_end || !right_end) return {};
  struct BandEnd {
    double s, t, h, w;
  };
  // Averages the left and right corners and takes the width from their t alone: t 2.5 and 2.1 give
  // a middle of 2.3 and a width of 0.4.
  const auto end_of = [](const RoadPosition& l, const RoadPosition& r) {
    return BandEnd{(l.s + r.s) / 2, (l.t + r.t) / 2, (l.h + r.h) / 2, std::abs(l.t - r.t)};
  };
  const BandEnd a = end_of(*left_start, *right_start);
  const BandEnd b = end_of(*left_end, *right_end);
  // A band may be drawn against the road's direction, so its ends are ordered by s to keep the
  // length from going negative. With a at s 80 and b at s 30, b is near, and the record starts at
  // 30 with length 50.
  const BandEnd& near = a.s <= b.s ? a : b;
  const BandEnd& far = a.s <= b.s ? b : a;

  KORVANE_TRY_ASSIGN(const Identity identity, identify(context, road, object));
  OdrOut& out = objects.child();
  out.open("object");
  out.text("dynamic", "no")
      .real("height", kind.height)
      .text("id", identity.id)
      .real("length", far.s - near.s)
      .text("name", object.id.str())
      .text("orientation", "none")
      .station("s", near.s)
      .text("subtype", kind.kind)
      .real("t", near.t)
      .text("type", "barrier")
      .real("width", near.w)
      .real("zOffset", near.h);
  out.open("repeat");
  // A distance of 0 makes this one continuous object rather than spaced copies. Its start values
  // must come from the near end, since it begins at near.s.
  out.real("distance", 0)
      .real("heightEnd", kind.height)
      .real("heightStart", kind.height)
      .real("length", far.s - near.s)
      .station("s", near.s)
      .real("tEnd", far.t)
      .real("tStart", near.t)
      .real("widthEnd", far.w)
      .real("widthStart", near.w)
      .real("zOffsetEnd", far.h)
      .real("zOffsetStart", near.h);
  out.close();
  write_validity(out, identity.validity);
  out.close();
  return {};
}

}  // namespace

Done write_road_object(ExportContext& context, const core::Road& road,
                       const core::MapObject& object, OdrGroup& objects) {
  const auto* band = std::get_if<core::BandGeometry>(&object.geometry);
  // The generic last case takes kinds not named above it, so a kind added to the map is skipped
  // here without an error until it gets its own case. Crosswalks and barriers need band geometry
  // and are skipped without it.
  return std::visit(
      core::Overload{
          [&](const core::StopLineObject&) { return stop_line(context, road, object, objects); },
          [&](const core::CrosswalkObject&) -> Done {
            if (band == nullptr) return {};
            return crosswalk(context, road, object, *band, objects);
          },
          [&](const core::BarrierObject& kind) -> Done {
            if (band == nullptr) return {};
            return barrier(context, road, object, *band, kind, objects);
          },
          [&](const auto&) -> Done { return {}; },
      },
      object.kind);
}

Done write_road_objects(ExportContext& context, const core::Road& road, OdrOut& out) {
  // Shared by everything below, so that the road gets a single group. The first failure ends the
  // whole road's objects.
  OdrGroup group(out, "objects");
  if (const auto objects = context.objects_by_road.find(road.id);
      objects != context.objects_by_road.end()) {
    for (const core::MapObject* object : objects->second) {
      KORVANE_TRY(write_road_object(context, road, *object, group));
    }
  }
  if (const auto buildings = context.buildings_by_road.find(road.id);
      buildings != context.buildings_by_road.end()) {
    for (const core::Building* building : buildings->second) {
      KORVANE_TRY(write_building_object(context, road, *building, group));
    }
  }
  KORVANE_TRY(write_structures(context, road, group));
  group.close();
  return {};
}

}  // namespace korvane::opendrive
