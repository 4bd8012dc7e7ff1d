// The built map: one arena per kind of element, the rules and the metadata.
#pragma once

#include <utility>
#include <vector>

#include "core/ids/arena.hpp"
#include "core/ids/id.hpp"
#include "core/map/building.hpp"
#include "core/map/grade_separation.hpp"
#include "core/map/junction.hpp"
#include "core/map/lane.hpp"
#include "core/map/metadata.hpp"
#include "core/map/object.hpp"
#include "core/map/road.hpp"
#include "core/map/rule.hpp"
#include "core/map/site.hpp"
#include "core/map/structure.hpp"
#include "core/map/tin.hpp"

namespace korvane::core {

struct Map {
  Arena<Road, RoadId> roads;
  Arena<Lane, LaneId> lanes;
  Arena<Junction, JunctionId> junctions;
  Arena<LaneConnection, ConnectionId> connections;
  Arena<MapObject, ObjectId> objects;
  std::vector<Rule> rules;  // a rule's position is its reference
  Arena<Building, BuildingId> buildings;
  Arena<BuildingPart, BuildingPartId> building_parts;
  Arena<Site, SiteId> sites;
  Arena<TinSurface, TinSurfaceId> tin_surfaces;
  Arena<TinBreakline, TinBreaklineId> tin_breaklines;
  Arena<LandCover, LandCoverId> land_covers;
  Arena<Structure, StructureId> structures;
  Arena<GradeSeparation, GradeSeparationId> grade_separations;
  Arena<Interchange, InterchangeId> interchanges;
  MapMetadata metadata;

  Map() = default;
  // Every arena empty, no rules.
  explicit Map(MapMetadata metadata) : metadata(std::move(metadata)) {}

  // Equal when every element list, the rules and the metadata are equal; the arenas' hash
  // indexes follow from their elements and play no part.
  friend bool operator==(const Map&, const Map&) = default;
};

}  // namespace korvane::core
