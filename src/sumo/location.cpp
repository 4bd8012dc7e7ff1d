#include "sumo/location.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/map_projector.hpp"
#include "sumo/network_queries.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

// A bound that a NaN on either side leaves to the other.
double lower(double bound, double value) {
  if (std::isnan(bound)) return value;
  if (std::isnan(value)) return bound;
  return value < bound ? value : bound;
}

double upper(double bound, double value) {
  if (std::isnan(bound)) return value;
  if (std::isnan(value)) return bound;
  return value > bound ? value : bound;
}

struct Box {
  double min_a = 0, min_b = 0, max_a = 0, max_b = 0;
  bool empty = true;

  void add(double a, double b) {
    if (empty) {
      *this = Box{a, b, a, b, false};
      return;
    }
    min_a = lower(min_a, a);
    min_b = lower(min_b, b);
    max_a = upper(max_a, a);
    max_b = upper(max_b, b);
  }
};

std::string joined_fixed(std::initializer_list<double> values, int decimals) {
  std::string out;
  for (const double v : values) {
    if (!out.empty()) out += ',';
    support::append_fixed(out, v, decimals);
  }
  return out;
}

support::Result<std::unique_ptr<geo::Projector>, SumoError> projector_for(
    const core::Map& map) {
  auto projector =
      exports::map_projector(map.metadata, exports::LocalPlane::TransverseMercator);
  if (!projector) return support::fail(SumoError::georeference(projector.error().message()));
  return std::move(projector).value();
}

// Both boxes over the points, one reverse projection each.
class Fold {
 public:
  explicit Fold(const geo::Projector& projector) : projector_(projector) {}

  // A point of `element` ("node", "n1"; "edge", "e1"; "a connection" with no id); the first
  // the projection places at no latitude and longitude is named, to be said if no point gets a
  // place on the globe.
  support::Result<void, SumoError> add(const core::Point3& p, std::string_view element,
                                       std::optional<std::string_view> id = {}) {
    plan.add(p.x, p.y);
    auto geo = projector_.reverse({p.x, p.y, p.z});
    if (!geo) return support::fail(SumoError::georeference(geo.error().message()));
    if (!unplaced && !(std::isfinite(geo->latitude) && std::isfinite(geo->longitude))) {
      unplaced = id ? support::format("{} {} at ({}, {})", element, *id, p.x, p.y)
                    : support::format("{} at ({}, {})", element, p.x, p.y);
    }
    globe.add(geo->latitude, geo->longitude);
    return {};
  }

  support::Result<void, SumoError> add(const core::Polyline3& points, std::string_view element,
                                       std::optional<std::string_view> id = {}) {
    for (const core::Point3& p : points.points) KORVANE_TRY(add(p, element, id));
    return {};
  }

  Box plan;
  Box globe;  // latitude, longitude
  std::optional<std::string> unplaced;  // the first point with no place on the globe

 private:
  const geo::Projector& projector_;
};

}  // namespace

support::Result<LocationAttributes, SumoError> sumo_location(
    const core::Map& map, const std::map<std::string, SumoNode, std::less<>>& nodes,
    const std::vector<SumoEdge>& edges, const std::map<ConnectionKey, ConnectionSources>& connections) {
  KORVANE_TRY_ASSIGN(ProjParameter proj, proj_parameter(map));
  KORVANE_TRY_ASSIGN(std::unique_ptr<geo::Projector> projector, projector_for(map));
  Fold fold(*projector);
  for (const auto& [id, node] : nodes) KORVANE_TRY(fold.add(node.position, "node", id));
  for (const SumoEdge& edge : edges) {
    KORVANE_TRY(fold.add(edge.shape, "edge", edge.id));
    for (const SumoLane& lane : edge.lanes) KORVANE_TRY(fold.add(lane.shape, "edge", edge.id));
  }
  for (const auto& [key, connection] : connections) {
    if (connection.via_shape) KORVANE_TRY(fold.add(*connection.via_shape, "a connection"));
  }
  if (fold.plan.empty) {
    const core::GeoOrigin& o = map.metadata.origin;
    fold.globe.add(o.latitude, o.longitude);
  }
  const Box& p = fold.plan;
  const Box& g = fold.globe;
  // A box that no point could enter (every one placed nowhere) has no bounds to write.
  for (const double bound : {g.min_a, g.min_b, g.max_a, g.max_b}) {
    if (std::isfinite(bound)) continue;
    return support::fail(SumoError::georeference(support::format(
        "no point of the network has a place on the globe: the projection gives no latitude and "
        "longitude for any of them, {} the first",
        fold.unplaced.value_or("the origin"))));
  }
  LocationAttributes out;
  out.emplace_back("netOffset", joined_fixed({proj.x, proj.y}, 3));
  out.emplace_back("convBoundary", joined_fixed({p.min_a, p.min_b, p.max_a, p.max_b}, 3));
  out.emplace_back("origBoundary", joined_fixed({g.min_b, g.min_a, g.max_b, g.max_a}, 9));
  out.emplace_back("projParameter", std::move(proj.text));
  return out;
}

}  // namespace korvane::sumo
