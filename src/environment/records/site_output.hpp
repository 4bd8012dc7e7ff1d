// What a site element contributes to the land: lines the TIN breaks along, areas filled to a
// level or profile, holes and flat regions in the generated country, height points, hill swells
// and the roads the motorway earthworks shape.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/ids/id.hpp"

namespace korvane::environment {

using PlanRing = std::vector<core::PlanPoint>;

struct SiteBreakline {
  std::string name;
  std::vector<core::Point3> line;
  std::string kind;
  bool closed = false;  // the last point joins the first

  friend bool operator==(const SiteBreakline&, const SiteBreakline&) = default;
};

// Filled with nodes at the profile's height, or at `level` when the profile is empty.
struct SiteFillArea {
  PlanRing outline;
  std::vector<core::Point3> profile;
  double level = 0;

  friend bool operator==(const SiteFillArea&, const SiteFillArea&) = default;
};

// The country rises within `reach` of the crest line, by `height` on it.
struct SiteSwell {
  std::vector<core::PlanPoint> crest;
  double reach = 0;
  double height = 0;

  friend bool operator==(const SiteSwell&, const SiteSwell&) = default;
};

struct SiteOutput {
  std::vector<SiteBreakline> breaklines;
  std::vector<SiteFillArea> fill_areas;
  std::vector<PlanRing> holes;         // no generated country inside
  std::vector<PlanRing> flat_regions;  // no relief inside
  std::vector<core::Point3> height_points;
  std::vector<SiteSwell> swells;
  std::vector<core::RoadId> earthwork_roads;

  // Moves every item of `from` to the end of the same list here, list by list, in order.
  void append(SiteOutput&& from);

  friend bool operator==(const SiteOutput&, const SiteOutput&) = default;
};

// The ring's points in plan.
PlanRing plan_ring(const std::vector<core::Point3>& points);

}  // namespace korvane::environment
