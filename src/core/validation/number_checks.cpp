/*
 * Searches the numbers that place or shape each element for one that in_map_range rejects, and
 * reports the first such number per element. Small finders return an optional that is empty when
 * all is well; larger ones call them in turn and hand on the first finding, so the order of the
 * calls decides which number an issue names. check_arena runs one finder over an arena and turns
 * its findings into issues. The map is only read, and no state passes from one element to the
 * next.
 */
#include "core/validation/number_checks.hpp"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "core/errors/map_range.hpp"
#include "core/geometry/overload.hpp"

namespace korvane::core {

namespace {

using I = ValidationIssue;

// The first number not held, with where in the element it was met.
struct Unheld {
  // Only the pointer is kept, not the text: the callers pass string literals, which outlive any
  // finding.
  const char* part = "";
  double value = 0;
};
using Found = std::optional<Unheld>;

// Values are tried in the order given, and an empty list finds nothing.
Found first_of(const char* part, std::initializer_list<double> values) {
  for (const double v : values) {
    if (!in_map_range(v)) return Unheld{part, v};
  }
  return std::nullopt;
}

// With both x and z out of range, x is the one reported.
Found point(const char* part, const Point3& p) { return first_of(part, {p.x, p.y, p.z}); }

Found points(const char* part, std::span<const Point3> ps) {
  for (const Point3& p : ps) {
    if (Found found = point(part, p)) return found;
  }
  return std::nullopt;
}

// Each shape is judged by its stored numbers; no points are sampled along it. The lambdas spell
// out their return type because std::visit needs the same one from all of them, and a bare
// std::nullopt would give another.
Found curve(const char* part, const Curve& c) {
  return std::visit(
      Overload{
          [&](const Shared<Line3>& line) -> Found {
            if (Found found = point(part, line->start)) return found;
            return point(part, line->end);
          },
          [&](const Shared<Arc3>& arc) -> Found {
            if (Found found = point(part, arc->start)) return found;
            // The end in plan is not worked out from these; only the stored end height is looked
            // at.
            return first_of(part, {arc->heading, arc->curvature, arc->horizontal_length,
                                   arc->end_z});
          },
          [&](const Shared<Clothoid3>& clothoid) -> Found {
            if (Found found = point(part, clothoid->start)) return found;
            return first_of(part, {clothoid->heading, clothoid->curvature_start,
                                   clothoid->curvature_end, clothoid->horizontal_length,
                                   clothoid->end_z});
          },
          [&](const Bezier3& bezier) -> Found { return points(part, bezier.control()); },
          [&](const Polyline3& polyline) -> Found { return points(part, polyline.points); },
          [&](const CompositeCurve& composite) -> Found {
            // Recurses with the same part name, so a bad number deep in a nested piece is still
            // reported under the name of the whole curve, such as "reference line".
            for (const Curve& piece : composite.pieces) {
              if (Found found = curve(part, piece)) return found;
            }
            return std::nullopt;
          },
      },
      c.shape);
}

Found profile(const char* part, const Poly3Profile& profile) {
  for (const Poly3Piece& piece : profile.pieces) {
    // The station comes before the coefficients, so it is the number named when both are bad.
    if (Found found = first_of(part, {piece.station, piece.a, piece.b, piece.c, piece.d})) {
      return found;
    }
  }
  return std::nullopt;
}

// Runs from the reference line to the pavement and stops at the first finding: a road with a bad
// curve and a bad speed limit is reported for the curve alone.
Found road_numbers(const Road& road) {
  if (Found found = curve("reference line", road.reference_line)) return found;
  if (Found found = profile("lane offset", road.lane_offset)) return found;
  if (Found found = profile("superelevation", road.superelevation)) return found;
  for (const CrossSection& section : road.sections) {
    if (Found found = first_of("cross-section station", {section.station})) return found;
  }
  // An absent limit is no finding; only a stated one has a number to test.
  if (road.speed_limit) {
    if (Found found = first_of("speed limit", {road.speed_limit->value})) return found;
  }
  // Only the station of each pavement entry is a number to test here; the other half of the pair
  // is passed over.
  for (const auto& [station, _] : road.pavement.spans) {
    if (Found found = first_of("pavement station", {station})) return found;
  }
  return std::nullopt;
}

// The width and height knots go first and the three curves last, so a bad width hides a bad
// boundary until it is put right.
Found lane_numbers(const Lane& lane) {
  for (const WidthKnot& knot : lane.width.knots) {
    if (Found found = first_of("width", {knot.station, knot.width})) return found;
  }
  for (const HeightKnot& knot : lane.height.knots) {
    if (Found found = first_of("height", {knot.station, knot.inner, knot.outer})) return found;
  }
  if (lane.speed_limit) {
    if (Found found = first_of("speed limit", {lane.speed_limit->value})) return found;
  }
  if (Found found =
          first_of("station range", {lane.station_range.first, lane.station_range.second})) {
    return found;
  }
  if (Found found = first_of("left offset", {lane.left_offset})) return found;
  if (Found found = first_of("right offset", {lane.right_offset})) return found;
  if (Found found = curve("left boundary", lane.left_boundary)) return found;
  if (Found found = curve("right boundary", lane.right_boundary)) return found;
  return curve("centre line", lane.centerline);
}

// A light's head and a barrier's height are the furniture checks' (furniture_checks.hpp).
Found object_numbers(const MapObject& object) {
  return std::visit(
      Overload{
          [](const PointGeometry& g) { return point("position", g.point); },
          [](const LineGeometry& g) { return curve("line", g.line); },
          [](const BandGeometry& g) -> Found {
            // The right side is looked at only when the left one is clean of findings.
            if (Found side = curve("left side", g.left)) return side;
            return curve("right side", g.right);
          },
      },
      object.geometry);
}

// Its heights and roof are the building checks' (building_checks.hpp).
Found part_numbers(const BuildingPart& part) {
  return points("footprint", part.solid.footprint.ring);
}

// One issue per element of the arena whose numbers include one not held.
template <class Arena, class Numbers>
void check_arena(const Arena& arena, Numbers numbers, std::vector<ValidationIssue>& issues) {
  // Works for an arena whose elements have an `id` with text(), given a finder that takes one
  // element and returns a Found.
  for (const auto& element : arena) {
    if (Found found = numbers(element)) {
      issues.push_back(I::NumberNotHeld{std::string(element.id.text()), found->part,
                                        found->value});
    }
  }
}

}  // namespace

// The order of these calls is the order of the issues: roads first, land covers last.
void check_map_numbers(const Map& map, std::vector<ValidationIssue>& issues) {
  check_arena(map.roads, road_numbers, issues);
  check_arena(map.lanes, lane_numbers, issues);
  check_arena(map.objects, object_numbers, issues);
  check_arena(map.building_parts, part_numbers, issues);
  check_arena(map.tin_surfaces,
              [](const TinSurface& surface) { return points("node", surface.tin.nodes); },
              issues);
  check_arena(map.tin_breaklines,
              [](const TinBreakline& line) { return points("line", line.line.points); }, issues);
  check_arena(map.land_covers,
              [](const LandCover& cover) { return points("area", cover.area.ring); }, issues);
}

}  // namespace korvane::core
