// What the environment stage's steps hand on to the later ones within one build.
#pragma once

#include <vector>

#include "environment/motorway/motorway_land_cover.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_outcome.hpp"
#include "environment/records/ground_settings.hpp"
#include "environment/records/site_output.hpp"
#include "environment/sites/site_parts.hpp"
#include "support/cancellation.hpp"

namespace korvane::environment {

struct StageBuild {
  GroundSettings ground;  // the settings of the build, with the seed
  // The site parts; their outputs have been moved into `site`.
  std::vector<SitePart> parts;
  // What shapes the land: the parts' and hills' outputs, grown by the corridor steps.
  SiteOutput site;
  // The corridor roads being worked: the description's and those of corridor junctions.
  std::vector<CorridorRoad> corridor_roads;
  bool motorway = false;  // whether the motorway steps ran
  // The plan outlines of roads clear of the ground, kept off by the town.
  std::vector<PlanRing> off_ground_footprints;
  // The cuttings and embankments of the motorway earthworks, each with its road, in order.
  std::vector<MotorwayLandCover> motorway_covers;
  EnvironmentOutcome outcome;
  // The caller's, asked within the long steps (the land's nodes and triangles); may be none.
  support::Cancellation* cancellation = nullptr;
};

}  // namespace korvane::environment
