// The roads that junctions lend to sites: a junction whose incoming roads all belong to one
// site lends that site its connecting roads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ids/arena.hpp"
#include "core/ids/id.hpp"
#include "core/map/junction.hpp"

namespace korvane::core {

struct JunctionSiteRoads {
  std::string site;  // the normalised site name
  std::vector<RoadId> roads;

  friend bool operator==(const JunctionSiteRoads&, const JunctionSiteRoads&) = default;
};

// Steps through the junctions in order. A junction with at least one incoming road, every one
// of which was given a site whose normalised names are all equal, yields that name with a
// copy of its connecting roads; the others are passed over. `road_sites` holds the site name
// each road was given, as given. The junctions must outlive the walk.
class JunctionSiteRoadsIter {
 public:
  JunctionSiteRoadsIter(const Arena<Junction, JunctionId>& junctions,
                        const std::unordered_map<RoadId, std::string>& road_sites);

  std::optional<JunctionSiteRoads> next();

 private:
  const Arena<Junction, JunctionId>* junctions_;
  std::unordered_map<RoadId, std::string> normalised_;
  std::size_t next_ = 0;
};

}  // namespace korvane::core
