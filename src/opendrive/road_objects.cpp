#include "opendrive/road_objects.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <variant>

#include "core/geometry/curve.hpp"
#include "core/geometry/overload.hpp"
#include "opendrive/building_objects.hpp"
#include "opendrive/placement.hpp"
#include "opendrive/structure_objects.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;
using Maybe = support::Result<std::optional<OdrElement>, Error>;

constexpr double kStopLineLength = 0.4;

OdrElement placed(std::string_view type, const RoadPosition& at) {
  OdrElement out("object");
  out.text("type", std::string(type)).text("dynamic", "no");
  out.real("s", at.s).real("t", at.t).real("zOffset", at.h);
  return out;
}

// Adds the id, name and validity every road object carries and pushes its link.
Maybe finish(ExportContext& context, const core::Road& road, const core::MapObject& object,
             OdrElement out) {
  auto id = context.ids.require_object(object.id);
  if (!id) return support::fail(std::move(id).error());
  auto validity = lane_validity(context.map, context.ids, object.lanes, road.id);
  if (!validity) return support::fail(std::move(validity).error());
  push_object_link(context, object.id, "object:" + std::string(*id));
  out.text("id", std::string(*id)).text("name", object.id.str());
  for (OdrElement& v : *validity) out.add(std::move(v));
  return std::optional<OdrElement>(std::move(out));
}

Maybe stop_line(ExportContext& context, const core::Road& road, const core::MapObject& object) {
  const CenterAndLength centre = object_center_and_length(object.geometry);
  const auto at = project_onto_road(context, road, centre.center);
  if (!at) return std::optional<OdrElement>{};
  OdrElement out = placed("roadMark", *at);
  out.text("subtype", "stopLine")
      .real("length", kStopLineLength)
      .real("width", centre.length)
      .text("orientation", std::string(first_lane_orientation(context.map, object)));
  return finish(context, road, object, std::move(out));
}

Maybe crosswalk(ExportContext& context, const core::Road& road, const core::MapObject& object,
                const core::BandGeometry& band) {
  const std::array<core::Point3, 4> corners = {
      core::Curve::start(band.left), core::Curve::end(band.left), core::Curve::end(band.right),
      core::Curve::start(band.right)};
  std::array<RoadPosition, 4> at;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto p = project_onto_road(context, road, corners[i]);
    if (!p) return std::optional<OdrElement>{};
    at[i] = *p;
  }
  const auto centre = project_onto_road(context, road, (corners[0] + corners[2]) * 0.5);
  if (!centre) return std::optional<OdrElement>{};
  double t_min = at[0].t, t_max = at[0].t, s_min = at[0].s, s_max = at[0].s;
  for (const RoadPosition& p : at) {
    t_min = std::min(t_min, p.t);
    t_max = std::max(t_max, p.t);
    s_min = std::min(s_min, p.s);
    s_max = std::max(s_max, p.s);
  }
  OdrElement out = placed("crosswalk", *centre);
  out.real("hdg", std::numbers::pi / 2)
      .real("length", t_max - t_min)
      .real("width", s_max - s_min)
      .text("orientation", "+");
  OdrElement& outline = out.add("outline");
  outline.text("closed", "true").text("outer", "true");
  for (const std::size_t i : {0, 1, 2, 3, 0}) {
    outline.add("cornerLocal")
        .real("u", at[i].t - centre->t)
        .real("v", centre->s - at[i].s)
        .real("z", at[i].h - centre->h)
        .real("height", 0);
  }
  return finish(context, road, object, std::move(out));
}

Maybe barrier(ExportContext& context, const core::Road& road, const core::MapObject& object,
              const core::BandGeometry& band, const core::BarrierObject& kind) {
  const auto left_start = project_onto_road(context, road, core::Curve::start(band.left));
  const auto right_start = project_onto_road(context, road, core::Curve::start(band.right));
  const auto left_end = project_onto_road(context, road, core::Curve::end(band.left));
  const auto right_end = project_onto_road(context, road, core::Curve::end(band.right));
  if (!left_start || !right_start || !left_end || !right_end) return std::optional<OdrElement>{};
  struct BandEnd {
    double s, t, h, w;
  };
  const auto end_of = [](const RoadPosition& l, const RoadPosition& r) {
    return BandEnd{(l.s + r.s) / 2, (l.t + r.t) / 2, (l.h + r.h) / 2, std::abs(l.t - r.t)};
  };
  const BandEnd a = end_of(*left_start, *right_start);
  const BandEnd b = end_of(*left_end, *right_end);
  const BandEnd& near = a.s <= b.s ? a : b;
  const BandEnd& far = a.s <= b.s ? b : a;

  OdrElement out = placed("barrier", RoadPosition{near.s, near.t, near.h});
  out.text("subtype", kind.kind)
      .real("length", far.s - near.s)
      .real("width", near.w)
      .real("height", kind.height)
      .text("orientation", "none");
  out.add("repeat")
      .real("s", near.s)
      .real("length", far.s - near.s)
      .real("distance", 0)
      .real("tStart", near.t)
      .real("tEnd", far.t)
      .real("widthStart", near.w)
      .real("widthEnd", far.w)
      .real("heightStart", kind.height)
      .real("heightEnd", kind.height)
      .real("zOffsetStart", near.h)
      .real("zOffsetEnd", far.h);
  return finish(context, road, object, std::move(out));
}

}  // namespace

Maybe road_object_record(ExportContext& context, const core::Road& road,
                         const core::MapObject& object) {
  const auto* band = std::get_if<core::BandGeometry>(&object.geometry);
  return std::visit(
      core::Overload{
          [&](const core::StopLineObject&) { return stop_line(context, road, object); },
          [&](const core::CrosswalkObject&) -> Maybe {
            if (band == nullptr) return std::optional<OdrElement>{};
            return crosswalk(context, road, object, *band);
          },
          [&](const core::BarrierObject& kind) -> Maybe {
            if (band == nullptr) return std::optional<OdrElement>{};
            return barrier(context, road, object, *band, kind);
          },
          [&](const auto&) -> Maybe { return std::optional<OdrElement>{}; },
      },
      object.kind);
}

Maybe road_objects_record(ExportContext& context, const core::Road& road) {
  OdrElement group("objects");
  if (const auto objects = context.objects_by_road.find(road.id);
      objects != context.objects_by_road.end()) {
    for (const core::MapObject* object : objects->second) {
      auto record = road_object_record(context, road, *object);
      if (!record) return record;
      if (*record) group.add(std::move(**record));
    }
  }
  if (const auto buildings = context.buildings_by_road.find(road.id);
      buildings != context.buildings_by_road.end()) {
    for (const core::Building* building : buildings->second) {
      auto record = building_object_record(context, road, *building);
      if (!record) return record;
      if (*record) group.add(std::move(**record));
    }
  }
  auto structures = structure_records(context, road);
  if (!structures) return support::fail(std::move(structures).error());
  for (OdrElement& tunnel : structures->tunnels) group.add(std::move(tunnel));
  for (OdrElement& bridge : structures->bridges) group.add(std::move(bridge));
  if (group.children.empty()) return std::optional<OdrElement>{};
  return std::optional<OdrElement>(std::move(group));
}

}  // namespace korvane::opendrive
