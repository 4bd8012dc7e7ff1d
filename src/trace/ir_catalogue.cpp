#include "trace/ir_catalogue.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "support/threads.hpp"
#include "trace/geometry_digest.hpp"
#include "trace/ir_catalogue_entries.hpp"

namespace korvane::trace {

namespace {

// Elements a block makes entries for on one thread.
constexpr std::size_t kEntryBlock = 256;

// The list's entries in list order, made on several threads a block at a time, each entry
// into its own slot.
template <class Entry, class List, class Make>
std::vector<Entry> entries(const List& list, Make make) {
  std::vector<Entry> out(list.size());
  const std::size_t blocks = (list.size() + kEntryBlock - 1) / kEntryBlock;
  support::run_parallel(blocks, [&](std::size_t block) {
    const std::size_t end = std::min(list.size(), (block + 1) * kEntryBlock);
    for (std::size_t i = block * kEntryBlock; i < end; ++i) out[i] = make(list[i]);
  });
  return out;
}

}  // namespace

IrCatalogue build_ir_catalogue(const core::Map& map) {
  // Bound by name so that a list added to the map stops the build until it is looked at here;
  // building parts have no entries of their own.
  const auto& [roads, lanes, junctions, connections, objects, rules, buildings, building_parts,
               sites, tin_surfaces, tin_breaklines, land_covers, structures, grade_separations,
               interchanges, metadata] = map;
  (void)building_parts;
  IrCatalogue catalogue;
  catalogue.metadata = metadata_entry(metadata);
  catalogue.roads = entries<RoadEntry>(roads, road_entry);
  catalogue.lanes = entries<LaneEntry>(lanes, lane_entry);
  catalogue.junctions = entries<JunctionEntry>(junctions, junction_entry);
  catalogue.connections = entries<ConnectionEntry>(connections, connection_entry);
  catalogue.objects = entries<ObjectEntry>(objects, object_entry);
  catalogue.rules.reserve(rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) catalogue.rules.push_back(rule_entry(rules[i], i));
  catalogue.buildings = entries<BuildingEntry>(buildings, building_entry);
  catalogue.sites = entries<SiteEntry>(sites, site_entry);
  catalogue.tin_surfaces = entries<TinSurfaceEntry>(tin_surfaces, tin_surface_entry);
  catalogue.tin_breaklines = entries<TinBreaklineEntry>(tin_breaklines, tin_breakline_entry);
  catalogue.land_covers = entries<LandCoverEntry>(land_covers, land_cover_entry);
  catalogue.structures = entries<StructureEntry>(structures, structure_entry);
  catalogue.grade_separations =
      entries<GradeSeparationEntry>(grade_separations, grade_separation_entry);
  catalogue.interchanges = entries<InterchangeEntry>(interchanges, interchange_entry);
  catalogue.geometry = geometry_digest(map);
  return catalogue;
}

}  // namespace korvane::trace
