#include "opendrive/road_writer.hpp"

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "opendrive/file_stations.hpp"
#include "opendrive/lane_sections.hpp"
#include "opendrive/merged_records.hpp"
#include "opendrive/opendrive_words.hpp"
#include "opendrive/plan_view.hpp"
#include "opendrive/road_objects.hpp"
#include "opendrive/signal_writer.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;

constexpr double kStationEpsilon = 2.220446049250313e-16;

// No record is needed when every piece is exactly zero; NaN counts as non-zero.
bool all_zero(const core::Poly3Profile& profile) {
  for (const core::Poly3Piece& p : profile.pieces) {
    if (!(p.a == 0 && p.b == 0 && p.c == 0 && p.d == 0)) return false;
  }
  return true;
}

OdrElement poly3(std::string name, const core::Poly3Piece& p) {
  OdrElement e(std::move(name));
  e.real("s", p.station).real("a", p.a).real("b", p.b).real("c", p.c).real("d", p.d);
  return e;
}

}  // namespace

std::vector<OdrElement> elevation_records(std::span<const core::CurveSample> samples) {
  std::vector<core::Poly3Piece> pieces;
  pieces.reserve(samples.size());
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    const double s0 = samples[i].station;
    const double z0 = samples[i].point.z;
    const double ds = samples[i + 1].station - s0;
    const double b = std::abs(ds) > kStationEpsilon ? (samples[i + 1].point.z - z0) / ds : 0.0;
    pieces.push_back({s0, z0, b, 0, 0});
  }
  if (pieces.empty() && samples.size() == 1) pieces.push_back({0, samples[0].point.z, 0, 0, 0});
  const double end = samples.empty() ? 0.0 : samples.back().station;
  std::vector<OdrElement> out;
  for (const core::Poly3Piece& p : without_continuations(std::move(pieces), end)) {
    out.push_back(poly3("elevation", p));
  }
  return out;
}

support::Result<std::optional<OdrElement>, Error> road_link_record(const OpenDriveIds& ids,
                                                                   const core::Road& road,
                                                                   LinkEnd end) {
  const auto& target = end == LinkEnd::Predecessor ? road.link.predecessor : road.link.successor;
  if (!target) return std::optional<OdrElement>{};
  OdrElement out(end == LinkEnd::Predecessor ? "predecessor" : "successor");
  if (const auto* other = std::get_if<core::RoadEndpoint>(&*target)) {
    auto id = ids.require_road(other->road);
    if (!id) return support::fail(std::move(id).error());
    out.text("elementType", "road")
        .text("elementId", std::string(*id))
        .text("contactPoint", std::string(contact_point_word(other->end)));
  } else {
    auto id = ids.require_junction(std::get<core::JunctionId>(*target));
    if (!id) return support::fail(std::move(id).error());
    out.text("elementType", "junction").text("elementId", std::string(*id));
  }
  return std::optional<OdrElement>(std::move(out));
}

support::Result<OdrElement, Error> road_record(ExportContext& context, const core::Road& road) {
  const core::Map& map = context.map;
  auto samples = core::Curve::sample(road.reference_line, context.step());
  if (!samples) return support::fail(Error::from_geometry(samples.error()));
  const double length = core::Curve::length(road.reference_line);

  auto id = context.ids.require_road(road.id);
  if (!id) return support::fail(std::move(id).error());
  context.trace.push(road.id, "road:" + std::string(*id), trace::LinkRel::Exact);

  OdrElement out("road");
  out.text("id", std::string(*id));
  if (road.junction) {
    auto junction = context.ids.require_junction(*road.junction);
    if (!junction) return support::fail(std::move(junction).error());
    out.text("junction", std::string(*junction));
  } else {
    out.text("junction", "-1");
  }
  out.real("length", length);
  if (road.name) out.text("name", *road.name);
  out.text("rule", std::string(traffic_rule_word(map.metadata.handedness)));

  auto predecessor = road_link_record(context.ids, road, LinkEnd::Predecessor);
  if (!predecessor) return support::fail(std::move(predecessor).error());
  auto successor = road_link_record(context.ids, road, LinkEnd::Successor);
  if (!successor) return support::fail(std::move(successor).error());
  if (*predecessor || *successor) {
    OdrElement& link = out.add("link");
    if (*predecessor) link.add(std::move(**predecessor));
    if (*successor) link.add(std::move(**successor));
  }

  OdrElement& type = out.add("type");
  type.real("s", 0).text("type", std::string(road_type_word(road.road_type)));
  if (road.speed_limit) type.add("speed").real("max", road.speed_limit->value).text("unit", "m/s");

  auto geometries = plan_view_geometries(road.reference_line, *samples, 0, context.step());
  if (!geometries) return support::fail(Error::from_geometry(geometries.error()));
  if (geometries->empty()) return support::fail(Error::other("a road has no plan-view geometry"));
  OdrElement& plan_view = out.add("planView");
  plan_view.children = with_lines_joined(std::move(geometries).value());

  const FileStations stations = FileStations::of(road);
  if (const auto heights = stations.bezier_heights()) {
    out.add("elevationProfile").add(poly3("elevation", *heights));
  } else {
    out.add("elevationProfile").children = elevation_records(*samples);
  }
  // A profile's pieces on the file's stations, less those that continue the one before.
  const auto written = [&](const core::Poly3Profile& profile) {
    return without_continuations(stations.pieces(profile.pieces, length), stations(length));
  };
  if (!all_zero(road.superelevation)) {
    OdrElement& lateral = out.add("lateralProfile");
    for (const core::Poly3Piece& p : written(road.superelevation)) {
      lateral.add(poly3("superelevation", p));
    }
  }

  if (road.sections.empty()) return support::fail(Error::other("a road has no lane section"));
  OdrElement lanes("lanes");
  if (!all_zero(road.lane_offset)) {
    for (const core::Poly3Piece& p : written(road.lane_offset)) lanes.add(poly3("laneOffset", p));
  }
  for (std::size_t i = 0; i < road.sections.size(); ++i) {
    auto section = lane_section_record(context, road, i);
    if (!section) return support::fail(std::move(section).error());
    lanes.add(std::move(section).value());
  }
  out.add(std::move(lanes));

  auto objects = road_objects_record(context, road);
  if (!objects) return support::fail(std::move(objects).error());
  if (*objects) out.add(std::move(**objects));
  auto signals = road_signals_record(context, road);
  if (!signals) return support::fail(std::move(signals).error());
  if (*signals) out.add(std::move(**signals));
  return out;
}

}  // namespace korvane::opendrive
