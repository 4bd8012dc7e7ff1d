/*
 * Gathers the derived members of each interchange, one interchange at a time, reading the map into
 * local lists and only then writing them back. Roads come first, because the search for structures
 * tests against the completed set of roads.
 */
#include "core/structure/interchanges.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "support/fault.hpp"

namespace korvane::core {

void collect_interchange_members(Map& map) {
  // Ids are copied out up front because the loop below changes interchanges through get_mut, and
  // looks each one up afresh.
  std::vector<InterchangeId> ids;
  ids.reserve(map.interchanges.size());
  for (const Interchange& interchange : map.interchanges) ids.push_back(interchange.id);
  for (const InterchangeId& id : ids) {
    const Interchange* interchange = map.interchanges.get(id);
    KORVANE_ASSERT(interchange, "listed");
    std::vector<RoadId> roads = interchange->roads;
    std::unordered_set<RoadId> listed(roads.begin(), roads.end());
    for (const JunctionId& junction_id : interchange->junctions) {
      const Junction* junction = map.junctions.get(junction_id);
      if (!junction) continue;
      for (const RoadId& road : junction->connecting_roads) {
        // Own roads stay in front and new ones follow: own roads A, B and connecting roads B, C
        // give A, B, C.
        if (listed.insert(road).second) roads.push_back(road);
      }
    }
    std::vector<StructureId> structures;
    for (const Structure& structure : map.structures) {
      const bool carries = std::any_of(structure.carries.begin(), structure.carries.end(),
                                       [&](const RoadSpan& span) { return listed.count(span.road) > 0; });
      if (carries) structures.push_back(structure.id);
    }
    for (const JunctionId& junction_id : interchange->junctions) {
      if (Junction* junction = map.junctions.get_mut(junction_id)) junction->interchange = id;
    }
    Interchange* target = map.interchanges.get_mut(id);
    KORVANE_ASSERT(target, "listed");
    target->roads = std::move(roads);
    // The structure list is replaced, not extended, so one that no longer carries a listed road
    // drops out.
    target->structures = std::move(structures);
  }
}

}  // namespace korvane::core
