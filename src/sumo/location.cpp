#include "sumo/location.hpp"

#include <cmath>
#include <memory>

#include "geo/transverse_mercator_projector.hpp"
#include "geo/utm_projector.hpp"
#include "sumo/network_queries.hpp"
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
  const core::GeoOrigin& o = map.metadata.origin;
  const geo::GeoPoint origin{o.latitude, o.longitude, o.altitude};
  if (map.metadata.projection != core::Projection::Utm) {
    return std::unique_ptr<geo::Projector>(
        std::make_unique<geo::TransverseMercatorProjector>(origin));
  }
  auto utm = geo::UtmProjector::create(origin, false);
  if (!utm) return support::fail(SumoError::georeference(utm.error().message()));
  return std::unique_ptr<geo::Projector>(
      std::make_unique<geo::UtmProjector>(std::move(utm).value()));
}

// Both boxes over the points, one reverse projection each.
class Fold {
 public:
  explicit Fold(const geo::Projector& projector) : projector_(projector) {}

  support::Result<void, SumoError> add(const core::Point3& p) {
    plan.add(p.x, p.y);
    auto geo = projector_.reverse({p.x, p.y, p.z});
    if (!geo) return support::fail(SumoError::georeference(geo.error().message()));
    globe.add(geo->latitude, geo->longitude);
    return {};
  }

  support::Result<void, SumoError> add(const core::Polyline3& points) {
    for (const core::Point3& p : points.points) KORVANE_TRY(add(p));
    return {};
  }

  Box plan;
  Box globe;  // latitude, longitude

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
  for (const auto& [id, node] : nodes) KORVANE_TRY(fold.add(node.position));
  for (const SumoEdge& edge : edges) {
    KORVANE_TRY(fold.add(edge.shape));
    for (const SumoLane& lane : edge.lanes) KORVANE_TRY(fold.add(lane.shape));
  }
  for (const auto& [key, connection] : connections) {
    if (connection.via_shape) KORVANE_TRY(fold.add(*connection.via_shape));
  }
  if (fold.plan.empty) {
    const core::GeoOrigin& o = map.metadata.origin;
    fold.globe.add(o.latitude, o.longitude);
  }
  const Box& p = fold.plan;
  const Box& g = fold.globe;
  LocationAttributes out;
  out.emplace_back("netOffset", joined_fixed({proj.x, proj.y}, 3));
  out.emplace_back("convBoundary", joined_fixed({p.min_a, p.min_b, p.max_a, p.max_b}, 3));
  out.emplace_back("origBoundary", joined_fixed({g.min_b, g.min_a, g.max_b, g.max_a}, 9));
  out.emplace_back("projParameter", std::move(proj.text));
  return out;
}

}  // namespace korvane::sumo
