// Sites and the land covers they are made of.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// A place made of several features.
struct Site {
  SiteId id;
  std::optional<std::string> name;
  std::string kind;  // the site's kind word, such as pit, heap, pad, river or land
  std::vector<LandCoverId> land_covers;
  std::vector<TinSurfaceId> surfaces;
  std::vector<RoadId> roads;

  friend bool operator==(const Site&, const Site&) = default;
};

struct LandCover {
  LandCoverId id;
  std::optional<SiteId> site;
  std::string kind;  // what covers the land, such as water
  Footprint area;
  std::optional<TinSurfaceId> draped_on;  // the surface whose heights it follows

  friend bool operator==(const LandCover&, const LandCover&) = default;
};

}  // namespace korvane::core
