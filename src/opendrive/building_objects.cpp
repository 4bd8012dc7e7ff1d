/*
 * Writes a building as an object in the local frame of a road. The centroid of the lowest part's
 * ring is projected onto the road, and the reference line's point and heading there give the axes
 * for the corners. A building that cannot be placed returns success before anything is written or
 * linked. After that the identifier is looked up, the trace links are pushed and the record is
 * written. An outline keeps its part's index in both the link and the record.
 */
#include "opendrive/building_objects.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <string>

#include "core/geometry/curve.hpp"
#include "core/geometry/rings.hpp"
#include "core/map/queries.hpp"
#include "opendrive/placement.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;
using Done = support::Result<void, Error>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kLeastArea = 1e-9;  // m², as the ring kernels judge an area

// Smallest and largest z of the ring, NaN left out; +inf and -inf without any.
std::pair<double, double> z_range(const core::Footprint& footprint) {
  // The limits start reversed, so the first real height replaces both. A caller recognises a ring
  // without heights by a low of +inf.
  double low = kInfinity;
  double high = -kInfinity;
  for (const core::Point3& p : footprint.ring) {
    if (std::isnan(p.z)) continue;
    low = std::min(low, p.z);
    high = std::max(high, p.z);
  }
  return {low, high};
}

double part_height(const core::BuildingPart& part) {
  return part.solid.wall_height + part.solid.roof.height;
}

}  // namespace

std::optional<std::size_t> lowest_part(std::span<const core::BuildingPart* const> parts) {
  std::optional<std::size_t> lowest;
  double lowest_z = kInfinity;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const double z = z_range(parts[i]->solid.footprint).first;
    // The first part is taken whatever its height, so parts that are all at +inf still give index
    // 0. Later parts must be strictly lower, which keeps the first of equals: heights 5, 3, 3 give
    // index 1.
    if (!lowest || std::strong_order(z, lowest_z) < 0) {
      lowest = i;
      lowest_z = z;
    }
  }
  return lowest;
}

Done write_building_object(ExportContext& context, const core::Road& road,
                           const core::Building& building, OdrGroup& objects) {
  const std::vector<const core::BuildingPart*> parts =
      core::building_parts_of(context.map, building.id);
  const auto lowest = lowest_part(parts);
  if (!lowest) return {};
  // A footprint enclosing no area has no centroid to stand the building on.
  const std::vector<core::Point3>& lowest_ring = parts[*lowest]->solid.footprint.ring;
  // Written as a negated comparison so that a NaN area is turned away too. The absolute value lets
  // a ring run either way round.
  if (!(std::abs(core::ring_signed_area(lowest_ring)) >= kLeastArea)) {
    return {};
  }
  const core::Point3 c = core::ring_centroid(lowest_ring);
  if (!core::is_finite(c)) return {};
  const auto at = project_onto_road(context, road, c);
  if (!at) return {};
  const auto origin = core::Curve::sample_at(road.reference_line, at->s, context.step());
  if (!origin) return {};
  const double theta = std::atan2(origin->tangent.y, origin->tangent.x);
  const double cs = std::cos(theta);
  const double sn = std::sin(theta);
  const core::Point3& o = origin->point;
  // u runs along the road's heading and v to its left. On a road heading along +y, cs is 0 and sn
  // is 1, so a point 2 m towards -x and 5 m towards +y of the origin has u = 5 and v = 2.
  const auto u_of = [&](const core::Point3& p) { return cs * (p.x - o.x) + sn * (p.y - o.y); };
  const auto v_of = [&](const core::Point3& p) { return cs * (p.y - o.y) - sn * (p.x - o.x); };
  const double u_c = u_of(c);
  const double v_c = v_of(c);

  std::vector<std::size_t> outline_parts;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (!parts[k]->solid.footprint.ring.empty()) outline_parts.push_back(k);
  }
  if (outline_parts.empty()) return {};

  const std::string* id = context.ids.building(building.id);
  // Looked up only once the building is known to be placeable, so one that is skipped never fails
  // for want of an identifier.
  if (id == nullptr) return support::fail(Error::missing_id(building.id.str()));
  context.trace.push(building.id, "object:" + *id, trace::LinkRel::Exact);
  for (const std::size_t k : outline_parts) {
    // k is the position among all parts, not among the outlines. If part 1 of three has no ring,
    // the outlines are 0 and 2, matching the ids written below.
    context.trace.push(parts[k]->id, support::format("outline:{}/{}", *id, k),
                       trace::LinkRel::Exact);
  }

  double top = -kInfinity;
  double bottom = kInfinity;
  for (const core::BuildingPart* part : parts) {
    const auto [low, high] = z_range(part->solid.footprint);
    if (low == kInfinity) continue;
    // A part's height stands on its highest ring point. Parts with flat rings at 10 and 12 and
    // heights of 6 and 5 reach 16 and 17, so the object is 17 - 10 = 7 high.
    top = std::max(top, high + part_height(*part));
    bottom = std::min(bottom, low);
  }

  OdrOut& out = objects.child();
  out.open("object");
  out.text("dynamic", "no")
      .real("hdg", 0)
      .real("height", top - bottom)
      .text("id", *id)
      .text("name", building.id.str())
      .text("orientation", "none")
      .station("s", at->s)
      .text("subtype", building.kind)
      .real("t", v_c)
      .text("type", "building")
      .real("zOffset", c.z - o.z);
  out.open("outlines");
  for (const std::size_t k : outline_parts) {
    const core::BuildingPart& part = *parts[k];
    const std::vector<core::Point3>& ring = part.solid.footprint.ring;
    out.open("outline");
    out.text("closed", "true").integer("id", static_cast<std::int64_t>(k)).text("outer", "true");
    for (std::size_t j = 0; j < ring.size(); ++j) {
      const core::Point3& p = ring[j];
      out.open("cornerLocal");
      out.real("height", part_height(part))
          .integer("id", static_cast<std::int64_t>(j))
          .real("u", u_of(p) - u_c)
          .real("v", v_of(p) - v_c)
          .real("z", p.z - c.z);
      out.close();
    }
    out.close();
  }
  out.close();
  out.close();
  return {};
}

}  // namespace korvane::opendrive
