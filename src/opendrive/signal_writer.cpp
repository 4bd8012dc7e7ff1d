/*
 * Writes the traffic lights and signs of one road as its signals group. write_road_signals goes
 * through the same per-road object list the objects group uses, and write_signal passes over other
 * kinds. A signal comes from the map object alone unless the export options hold a placement for
 * its id, which can then change its station, lateral position, type and heading and adds an
 * inertial position. Projection, id and validity are settled before the record is opened.
 */
#include "opendrive/signal_writer.hpp"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <variant>

#include "core/map/road_frame.hpp"
#include "export/geometry_place.hpp"
#include "opendrive/opendrive_words.hpp"
#include "opendrive/placement.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;

constexpr std::string_view kTrafficLightType = "1000001";

// The signal of one light or sign into the group; nothing when it is neither or does not
// project.
support::Result<void, Error> write_signal(ExportContext& context, const core::Road& road,
                                          const core::MapObject& object, OdrGroup& signals) {
  const auto* light = std::get_if<core::TrafficLightObject>(&object.kind);
  const auto* sign = std::get_if<core::TrafficSignObject>(&object.kind);
  if (light == nullptr && sign == nullptr) return {};
  const CenterAndLength centre = object_center_and_length(object.geometry);
  const auto found = context.options.signal_placements.find(object.id);
  const SignalPlacement* placement =
      found == context.options.signal_placements.end() ? nullptr : &found->second;

  // The anchor decides the station, and without one the object's centre does. If it does not
  // project, the signal is left out even when the placement's position would.
  const core::Point3 anchor =
      placement != nullptr && placement->anchor ? *placement->anchor : centre.center;
  auto position = project_onto_road(context, road, anchor);
  if (!position) return {};

  // The starting type, which a placement's catalogue entry replaces together with the subtype.
  std::string_view type = light != nullptr ? kTrafficLightType : std::string_view(sign->code);
  std::string_view subtype = "-1";
  const SignalCatalogue* catalogue = nullptr;
  std::optional<double> h_offset;
  if (placement != nullptr) {
    // Only t and h move to where the signal stands, while s stays at the anchor. An anchor at s
    // 40, t -2 with a position at s 43, t -6 is written at s 40, t -6. If the position does not
    // project, the anchor's t and h remain.
    if (const auto stands = project_onto_road(context, road, placement->position)) {
      position->t = stands->t;
      position->h = stands->h;
    }
    if (placement->catalogue) {
      // Points into the export options, which must therefore stay unchanged until the record is
      // written.
      catalogue = &*placement->catalogue;
      type = catalogue->type;
      subtype = catalogue->subtype;
    }
    // The offset is measured from the road's direction at the written station, so it has to follow
    // the projection. A road frame that cannot be found is an error here, not a reason to skip the
    // signal.
    if (placement->heading) {
      const auto frame = core::road_frame_at(road, position->s, context.step());
      if (!frame) {
        return support::fail(Error::from_geometry(
            frame.error(), support::format("{} on {}", object.id,
                                           exports::road_place(road.id, position->s))));
      }
      h_offset = heading_offset(*placement->heading,
                                std::atan2(frame->tangent.y, frame->tangent.x));
    }
  }

  auto id = context.ids.require_object(object);
  if (!id) return support::fail(std::move(id).error());
  push_object_link(context, object.id, "signal:" + std::string(*id));
  auto validity = lane_validity(context.map, context.ids, object.lanes, road.id);
  if (!validity) return support::fail(std::move(validity).error());

  OdrOut& out = signals.child();
  out.open("signal");
  // Attributes are kept in alphabetical order, which is why the optional ones are spread among the
  // fixed ones.
  if (catalogue != nullptr && catalogue->country) out.text("country", *catalogue->country);
  out.text("dynamic", light != nullptr ? "yes" : "no");
  if (light != nullptr && light->head.height) out.real("height", *light->head.height);
  if (h_offset) out.real("hOffset", *h_offset);
  out.text("id", *id)
      .text("name", object.id.str())
      .text("orientation", first_lane_orientation(context.map, object))
      .station("s", position->s)
      .text("subtype", subtype)
      .real("t", position->t)
      .text("type", type);
  if (catalogue != nullptr && catalogue->value) {
    out.text("unit", "km/h").real("value", *catalogue->value);
  }
  // The object's measured length serves as the width only when no placement overrides the map.
  if (placement == nullptr && centre.length > 0) out.real("width", centre.length);
  out.real("zOffset", position->h);

  write_validity(out, *validity);
  if (placement != nullptr) {
    out.open("positionInertial");
    // A placement without a heading gets hdg 0 here, while hOffset is left out above.
    out.real("hdg", placement->heading.value_or(0.0))
        .real("x", placement->position.x)
        .real("y", placement->position.y)
        .real("z", placement->position.z);
    out.close();
  }
  if (light != nullptr) {
    for (const core::LightBulb& bulb : light->head.bulbs) {
      out.open("userData");
      out.text("code", "lightBulb").text("value", bulb_user_data(bulb));
      out.close();
    }
  }
  out.close();
  return {};
}

}  // namespace

// Joins the fields with semicolons and leaves the arrow out when the bulb has none. A bulb at x
// 1.5 gives x=1.500000.
std::string bulb_user_data(const core::LightBulb& bulb) {
  std::string value = "color=";
  value += odr_word(bulb.color);
  if (bulb.arrow) {
    value += ";arrow=";
    value += odr_word(*bulb.arrow);
  }
  value += ";x=";
  support::append_fixed(value, bulb.position.x, 6);
  value += ";y=";
  support::append_fixed(value, bulb.position.y, 6);
  value += ";z=";
  support::append_fixed(value, bulb.position.z, 6);
  return value;
}

// Gives the turn from the road's heading to the signal's in radians, above -pi and up to pi.
// Heading 3 on a road at -3 differs by 6, which is more than pi and becomes about -0.283.
double heading_offset(double heading, double road_heading) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  double offset = std::fmod(heading - road_heading, kTwoPi);
  // fmod keeps the sign of the difference, so a negative remainder is lifted by a full turn before
  // the upper half is folded back. A difference of -6 becomes about 0.283, and -pi becomes pi.
  if (offset < 0) offset += kTwoPi;
  if (offset > std::numbers::pi) offset -= kTwoPi;
  return offset;
}

support::Result<void, Error> write_road_signals(ExportContext& context, const core::Road& road,
                                                OdrOut& out) {
  const auto objects = context.objects_by_road.find(road.id);
  if (objects == context.objects_by_road.end()) return {};
  OdrGroup signals(out, "signals");
  for (const core::MapObject* object : objects->second) {
    // A skipped object counts as success, so the loop stops only at a real failure and passes it
    // on.
    auto written = write_signal(context, road, *object, signals);
    if (!written) return written;
  }
  signals.close();
  return {};
}

}  // namespace korvane::opendrive
