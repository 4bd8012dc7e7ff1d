#include "opendrive/road_writer.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/map/queries.hpp"
#include "opendrive/bezier_elevation.hpp"
#include "opendrive/lane_sections.hpp"
#include "opendrive/merged_records.hpp"
#include "opendrive/opendrive_words.hpp"
#include "opendrive/plan_view.hpp"
#include "opendrive/polyline_plan.hpp"
#include "opendrive/road_objects.hpp"
#include "opendrive/signal_writer.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;

constexpr double kStationEpsilon = 2.220446049250313e-16;
// A road whose lanes end this close to where its reference line does ends where they do.
constexpr double kSameEnd = 1e-9;

// No record is needed when every piece is exactly zero; NaN counts as non-zero.
bool all_zero(const core::Poly3Profile& profile) {
  for (const core::Poly3Piece& p : profile.pieces) {
    if (!(p.a == 0 && p.b == 0 && p.c == 0 && p.d == 0)) return false;
  }
  return true;
}

void write_poly3(OdrOut& out, std::string_view name, const core::Poly3Piece& p) {
  out.open(name);
  out.real("a", p.a).real("b", p.b).real("c", p.c).real("d", p.d).station("s", p.station);
  out.close();
}

// One end of the road's `link`: what it leads to.
struct LinkTarget {
  std::string_view element_type;
  std::string_view element_id;
  std::optional<std::string_view> contact_point;  // for a road
};

// None as well for a junction the export does not write.
support::Result<std::optional<LinkTarget>, Error> link_target(const ExportContext& context,
                                                              const core::Road& road,
                                                              bool predecessor) {
  const auto& target = context.links.at(road, predecessor ? core::End::Start : core::End::End);
  if (!target) return std::optional<LinkTarget>{};
  if (const auto* other = std::get_if<core::RoadEndpoint>(&*target)) {
    KORVANE_TRY_ASSIGN(const std::string_view id, context.ids.require_road(other->road));
    return std::optional<LinkTarget>(LinkTarget{"road", id, odr_word(other->end)});
  }
  const auto junction = context.written(std::get<core::JunctionId>(*target));
  if (!junction) return std::optional<LinkTarget>{};
  KORVANE_TRY_ASSIGN(const std::string_view id, context.ids.require_junction(*junction));
  return std::optional<LinkTarget>(LinkTarget{"junction", id, std::nullopt});
}

void write_link_target(OdrOut& out, std::string_view name, const LinkTarget& target) {
  out.open(name);
  if (target.contact_point) out.text("contactPoint", *target.contact_point);
  out.text("elementId", target.element_id).text("elementType", target.element_type);
  out.close();
}

// The road's length as written: where its lanes end, when its reference line measures that
// within rounding (a read road's lines, each measured again between its ends, add up to a
// hair more or less than the file's length, and a reader that steps along each lane until
// the road's length would find a point more or fewer); its reference line's length otherwise.
double stated_length(const core::Map& map, const core::Road& road, double length) {
  if (road.sections.empty() || road.sections.back().lanes.empty()) return length;
  double end = -std::numeric_limits<double>::infinity();
  for (const core::LaneId& id : road.sections.back().lanes) {
    if (const core::Lane* lane = map.lanes.get(id)) end = std::fmax(end, lane->station_range.second);
  }
  return std::fabs(end - length) <= kSameEnd ? end : length;
}

// One straight grade from each sample to the next, stations from `from`.
void append_grades(std::span<const core::CurveSample> samples, double from,
                   std::vector<core::Poly3Piece>& pieces) {
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    const double s0 = samples[i].station;
    const double z0 = samples[i].point.z;
    const double ds = samples[i + 1].station - s0;
    const double b = std::abs(ds) > kStationEpsilon ? (samples[i + 1].point.z - z0) / ds : 0.0;
    pieces.push_back({from + s0, z0, b, 0, 0});
  }
}

bool holds_bezier(const core::Curve& curve) {
  if (std::holds_alternative<core::Bezier3>(curve.shape)) return true;
  const auto* composite = std::get_if<core::CompositeCurve>(&curve.shape);
  if (composite == nullptr) return false;
  for (const core::Curve& piece : composite->pieces) {
    if (holds_bezier(piece)) return true;
  }
  return false;
}

// The elevation pieces of `curve` starting at station `from`, its pieces taken one by one as
// the plan view writes them: a Bezier's heights as cubic pieces of its length (each ending
// where its paramPoly3 does, so that a reader cuts the curve nowhere else), any other piece's
// as straight grades between its samples.
support::Result<void, core::GeometryError> append_elevation(const core::Curve& curve,
                                                            double from, double step,
                                                            std::vector<core::Poly3Piece>& out) {
  if (const auto* bezier = std::get_if<core::Bezier3>(&curve.shape)) {
    for (core::Poly3Piece p : bezier_elevation(*bezier)) {
      p.station += from;
      out.push_back(p);
    }
    return {};
  }
  if (const auto* composite = std::get_if<core::CompositeCurve>(&curve.shape)) {
    double s = from;
    for (const core::Curve& piece : composite->pieces) {
      KORVANE_TRY(append_elevation(piece, s, step, out));
      s += core::Curve::length(piece);
    }
    return {};
  }
  KORVANE_TRY_ASSIGN(const auto samples, core::Curve::sample(curve, step));
  append_grades(samples, from, out);
  return {};
}

}  // namespace

std::vector<core::Poly3Piece> elevation_records(std::span<const core::CurveSample> samples) {
  std::vector<core::Poly3Piece> pieces;
  pieces.reserve(samples.size());
  append_grades(samples, 0, pieces);
  if (pieces.empty() && samples.size() == 1) pieces.push_back({0, samples[0].point.z, 0, 0, 0});
  const double end = samples.empty() ? 0.0 : samples.back().station;
  return without_continuations(std::move(pieces), end);
}

support::Result<void, Error> write_road(ExportContext& context, const core::Road& road,
                                        OdrOut& out) {
  const core::Map& map = context.map;
  auto samples = core::Curve::sample(road.reference_line, context.step());
  if (!samples) return support::fail(Error::from_geometry(samples.error(), road.id.text()));
  const double length = core::Curve::length(road.reference_line);

  KORVANE_TRY_ASSIGN(const std::string_view id, context.ids.require_road(road));
  context.trace.push(road.id, "road:" + std::string(id), trace::LinkRel::Exact);
  std::string_view junction = "-1";
  if (const auto written = context.written(road.junction)) {
    KORVANE_TRY_ASSIGN(junction, context.ids.require_junction(*written));
  }
  KORVANE_TRY_ASSIGN(const auto predecessor, link_target(context, road, true));
  KORVANE_TRY_ASSIGN(const auto successor, link_target(context, road, false));

  out.open("road");
  out.text("id", id).text("junction", junction).real(
      "length", stated_length(map, road, length));
  if (road.name) out.text("name", *road.name);
  out.text("rule", odr_word(map.metadata.handedness));
  if (predecessor || successor) {
    out.open("link");
    if (predecessor) write_link_target(out, "predecessor", *predecessor);
    if (successor) write_link_target(out, "successor", *successor);
    out.close();
  }

  out.open("type");
  out.station("s", 0).text("type", odr_word(road.road_type));
  if (road.speed_limit) {
    out.open("speed");
    out.real("max", road.speed_limit->value).text("unit", "m/s");
    out.close();
  }
  out.close();

  const double reach =
      holds_polyline(road.reference_line) ? lane_reach(map, road, *samples) : 0;
  auto geometries = plan_view_geometries(road.reference_line, *samples, 0, context.step(), reach);
  if (!geometries) return support::fail(Error::from_geometry(geometries.error(), road.id.text()));
  if (geometries->records.empty()) {
    return support::fail(Error::other("a road has no plan-view geometry"));
  }
  out.open("planView");
  for (const PlanRecord& g : with_lines_joined(std::move(geometries->records))) {
    write_plan_geometry(out, g);
  }
  out.close();

  out.open("elevationProfile");
  if (const auto* bezier = std::get_if<core::Bezier3>(&road.reference_line.shape)) {
    for (const core::Poly3Piece& p : bezier_elevation(*bezier)) write_poly3(out, "elevation", p);
  } else if (holds_bezier(road.reference_line)) {
    std::vector<core::Poly3Piece> pieces;
    if (auto done = append_elevation(road.reference_line, 0, context.step(), pieces); !done) {
      return support::fail(Error::from_geometry(done.error(), road.id.text()));
    }
    for (const core::Poly3Piece& p : without_continuations(std::move(pieces), length)) {
      write_poly3(out, "elevation", p);
    }
  } else {
    for (const core::Poly3Piece& p : elevation_records(*samples)) write_poly3(out, "elevation", p);
  }
  out.close();
  // A profile's pieces from the road's start, less those that continue the one before.
  const auto written = [&](const core::Poly3Profile& profile) {
    return without_continuations(pieces_from_start(profile.pieces), length);
  };
  if (!all_zero(road.superelevation)) {
    out.open("lateralProfile");
    for (const core::Poly3Piece& p : written(road.superelevation)) {
      write_poly3(out, "superelevation", p);
    }
    out.close();
  }

  if (road.sections.empty()) return support::fail(Error::other("a road has no lane section"));
  out.open("lanes");
  if (!all_zero(road.lane_offset)) {
    for (const core::Poly3Piece& p : written(road.lane_offset)) write_poly3(out, "laneOffset", p);
  }
  if (writes_laneless_section(context.links, road)) write_laneless_section(out);
  for (std::size_t i = 0; i < road.sections.size(); ++i) {
    KORVANE_TRY(write_lane_section(context, road, i, out));
  }
  out.close();

  KORVANE_TRY(write_road_objects(context, road, out));
  KORVANE_TRY(write_road_signals(context, road, out));
  out.close();
  return {};
}

}  // namespace korvane::opendrive
