// What the built map of the grid town holds, and what the build holds on the way: the heap
// in use (mallinfo2), the free heap kept and the resident memory after each build stage and
// after validation (the CPU column counts mallinfo2's own walk too), then the built map's heap
// by kind of record, worked out from its vectors' capacities (allocator chunk sizes included,
// indexes estimated), and what malloc_trim gives back.
//
//   korvane_map_memory_bench [N]     default: 40 (28,880 roads)
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/builder/map_builder.hpp"
#include "core/builder/stages.hpp"
#include "core/validation/validate_map.hpp"
#include "fixtures/grid_town.hpp"
#include "peak_memory.hpp"

namespace {

using namespace korvane::core;

constexpr double kMiB = 1024.0 * 1024.0;

// Large blocks that glibc maps on their own are missing from uordblks and counted in hblkhd, so a
// big vector would vanish from the figure without the second term.
double heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// Free bytes that malloc holds for reuse instead of returning them to the system; they can still
// be part of the resident memory.
double heap_free_kept() { return static_cast<double>(mallinfo2().fordblks); }

// Resident memory now, from /proc/self/statm (its second field, in pages).
double resident() {
  unsigned long pages = 0, resident_pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The first field has to be read to reach the second. A failed open or parse ends as 0 pages,
    // so the column shows 0.0 and the run goes on.
    if (std::fscanf(statm, "%lu %lu", &pages, &resident_pages) != 2) resident_pages = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident_pages) * 4096.0;
}

// The size of the chunk glibc hands out for a request of n bytes (none for nothing).
std::size_t chunk(std::size_t n) {
  if (n == 0) return 0;
  // Adds the 8-byte chunk header and rounds up to a multiple of 16: 24 bytes give 32, 25 bytes
  // give 48.
  const std::size_t size = (n + 8 + 15) & ~std::size_t{15};
  // No chunk is smaller than 32 bytes: a request of 1 rounds to 16 above and is raised here.
  return size < 32 ? 32 : size;
}

// Goes by capacity, not size, because spare slots take heap too. Heap owned by the elements
// themselves is left for the caller to add.
template <class T>
std::size_t vector_heap(const std::vector<T>& v) {
  return chunk(v.capacity() * sizeof(T));
}

// The heap a curve's shape holds beyond the Curve record itself.
std::size_t curve_heap(const Curve& curve) {
  if (const auto* polyline = std::get_if<Polyline3>(&curve.shape)) {
    return vector_heap(polyline->points);
  }
  if (const auto* composite = std::get_if<CompositeCurve>(&curve.shape)) {
    // The piece records lie inside this vector, so the recursion below adds just what each piece
    // holds beyond its record and nothing is counted twice.
    std::size_t bytes = vector_heap(composite->pieces);
    for (const Curve& piece : composite->pieces) bytes += curve_heap(piece);
    return bytes;
  }
  return 0;
}

// Distinct identifier texts: a shared block (counts and the text record) and, for a text too
// long to be held in place, its characters.
struct IdTexts {
  // Keyed by the address of the characters, not their content: identifiers sharing one text count
  // once, while equal texts stored apart count separately.
  std::unordered_set<const void*> seen;
  std::size_t bytes = 0;

  template <class Tag>
  void add(const Id<Tag>& id) {
    if (!seen.insert(id.text().data()).second) return;
    // With a 32-byte std::string and an 8-byte size this asks for 16 + 32 + 8 = 56 bytes, a chunk
    // of 64.
    bytes += chunk(16 + sizeof(std::string) + sizeof(std::size_t));
    // Up to 15 characters fit inside the string record; a longer text has its own block, with one
    // byte more for the terminator.
    if (id.text().size() > 15) bytes += chunk(id.text().size() + 1);
  }
};

// An arena's element vector and its index: the identifiers at their positions and an open
// table of 8-byte slots at most half full (its size a power of two, at least 16).
template <class T, class I>
std::pair<std::size_t, std::size_t> arena_heap(const Arena<T, I>& arena) {
  // The index's identifier list is taken to have the same capacity as the element vector, which is
  // part of why the index figure is an estimate.
  const std::size_t capacity = arena.elements().capacity();
  // For 28,880 roads the loop doubles 16 until it reaches 57,760 or more, which gives 65,536
  // slots, or 512 KiB.
  std::size_t slots = 16;
  while (slots < 2 * arena.size()) slots *= 2;
  return {chunk(capacity * sizeof(T)), chunk(capacity * sizeof(I)) + chunk(slots * 8)};
}

struct Row {
  const char* kind;
  std::size_t bytes;
};

// Walks every arena once, adding up what the records own outside themselves; the records come from
// arena_heap at the end. One IdTexts serves all five arenas, so a text shared between them is
// counted once.
std::vector<Row> breakdown(const Map& map) {
  IdTexts ids;
  std::size_t lane_lines = 0, lane_profiles = 0, road_lines = 0, road_tables = 0;
  std::size_t junction_tables = 0, object_heap = 0, rule_heap = 0;
  for (const Road& road : map.roads) {
    ids.add(road.id);
    road_lines += curve_heap(road.reference_line) + vector_heap(road.lane_offset.pieces) +
                  vector_heap(road.superelevation.pieces);
    road_tables += vector_heap(road.lanes) + vector_heap(road.sections) +
                   vector_heap(road.pavement.spans) + vector_heap(road.structure.spans);
    // The section records were counted with road.sections above; this adds the lane list each one
    // owns.
    for (const CrossSection& section : road.sections) road_tables += vector_heap(section.lanes);
    if (road.name && road.name->size() > 15) road_tables += chunk(road.name->size() + 1);
  }
  for (const Lane& lane : map.lanes) {
    ids.add(lane.id);
    lane_lines += curve_heap(lane.left_boundary) + curve_heap(lane.right_boundary) +
                  curve_heap(lane.centerline);
    lane_profiles += vector_heap(lane.width.knots) + vector_heap(lane.height.knots);
  }
  for (const Junction& junction : map.junctions) {
    ids.add(junction.id);
    junction_tables += vector_heap(junction.incoming_roads) +
                       vector_heap(junction.connecting_roads);
  }
  for (const LaneConnection& connection : map.connections) ids.add(connection.id);
  for (const MapObject& object : map.objects) {
    ids.add(object.id);
    object_heap += vector_heap(object.lanes);
    if (const auto* line = std::get_if<LineGeometry>(&object.geometry)) {
      object_heap += curve_heap(line->line);
    } else if (const auto* band = std::get_if<BandGeometry>(&object.geometry)) {
      object_heap += curve_heap(band->left) + curve_heap(band->right);
    }
  }
  for (const Rule& rule : map.rules) {
    // Other kinds of rule add nothing here and count just by their slot in map.rules, added after
    // the loop.
    if (const auto* lights = std::get_if<TrafficLightRule>(&rule)) {
      rule_heap += vector_heap(lights->lights) + vector_heap(lights->stop_lines) +
                   vector_heap(lights->lanes);
    }
  }
  rule_heap += vector_heap(map.rules);
  const auto [roads, road_index] = arena_heap(map.roads);
  const auto [lanes, lane_index] = arena_heap(map.lanes);
  const auto [junctions, junction_index] = arena_heap(map.junctions);
  const auto [connections, connection_index] = arena_heap(map.connections);
  const auto [objects, object_index] = arena_heap(map.objects);
  return {{"road records", roads},
          {"road lines and profiles", road_lines},
          {"road lane and section lists", road_tables},
          {"lane records", lanes},
          {"lane lines (boundaries, centre)", lane_lines},
          {"lane widths and heights", lane_profiles},
          {"junction records and tables", junctions + junction_tables},
          {"connection records", connections},
          {"object records and lines", objects + object_heap},
          {"rules", rule_heap},
          {"identifier texts", ids.bytes},
          {"arena indexes (est.)",
           road_index + lane_index + junction_index + connection_index + object_index}};
}

using Stage = BuildResult<void> (*)(MapBuilder&);

// The name serves both as the row's label and as the prefix of the error message if the stage
// fails.
struct NamedStage {
  const char* name;
  Stage stage;
};

}  // namespace

int main(int argc, char** argv) {
  const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 40;
  const double start_heap = heap_in_use();
  MapDescription description = fixtures::grid_town(n);
  // Baseline of the heap column: the description stays alive until main ends, so subtracting it
  // leaves the build's own heap. The kept and RSS columns are not offset.
  const double described = heap_in_use();
  std::printf("grid town %zu x %zu: description %.1f MiB\n", n, n, (described - start_heap) / kMiB);
  std::printf("%-28s %10s %10s %10s %10s\n", "after", "heap MiB", "kept MiB", "RSS MiB", "cpu s");

  const auto clock = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  double cpu = clock();
  const auto report = [&](const char* name) {
    // Read before the heap walks and the printing, so their cost falls into the next row's CPU
    // time, not this one's.
    const double now = clock();
    std::printf("%-28s %10.1f %10.1f %10.1f %10.3f\n", name, (heap_in_use() - described) / kMiB,
                heap_free_kept() / kMiB, resident() / kMiB, now - cpu);
    cpu = now;
  };
  // Declared outside the block so that the map outlives the builder, whose remaining state is
  // freed at the closing brace and shows as the drop in the next row.
  Map built;
  {
    MapBuilder builder = start_builder(description, Map(description.metadata));
    report("builder started");
    // Step 4, build_joint_nodes, is called between the two lists without a result to check or a
    // row of its own; its heap and CPU time appear under "5 roads laid out".
    const NamedStage before_nodes[] = {{"1 point roads fitted", fit_point_roads},
                                       {"2 joints rounded", round_joints},
                                       {"3 road frames", build_road_frames}};
    const NamedStage after_nodes[] = {{"5 roads laid out", build_roads},
                                      {"6 corner connections", add_corner_connections},
                                      {"7 junctions, connections", build_connections},
                                      {"8 road objects", place_road_objects},
                                      {"9 rules", resolve_rules},
                                      {"10 structures", build_structures},
                                      {"11 interchanges", insert_interchanges},
                                      {"12 grade separations", separate_grades}};
    const auto run = [&](const NamedStage& stage) {
      auto done = stage.stage(builder);
      // Later stages work on the same builder, so a failure ends the run before its row is
      // printed.
      if (!done.ok()) {
        std::fprintf(stderr, "%s: %s\n", stage.name, done.error().message().c_str());
        std::exit(1);
      }
      report(stage.name);
    };
    for (const NamedStage& stage : before_nodes) run(stage);
    build_joint_nodes(builder);
    for (const NamedStage& stage : after_nodes) run(stage);
    built = std::move(builder.map);
  }
  report("build state dropped");
  const auto issues = validate_map(built, ValidationOptions{});
  report("validated");
  // Measured while the issues list is still alive, so its heap is included here but not in the
  // breakdown's sum.
  const double held = heap_in_use() - described;
  std::printf("%zu roads, %zu lanes, %zu connections, %zu issues; peak RSS %.1f MiB\n",
              built.roads.size(), built.lanes.size(), built.connections.size(), issues.size(),
              korvane::bench::peak_mb());

  std::printf("\nthe built map by kind of record\n");
  std::size_t accounted = 0;
  for (const Row& row : breakdown(built)) {
    std::printf("  %-34s %8.1f MiB\n", row.kind, static_cast<double>(row.bytes) / kMiB);
    accounted += row.bytes;
  }
  std::printf("  %-34s %8.1f MiB\n", "sum", static_cast<double>(accounted) / kMiB);
  std::printf("  %-34s %8.1f MiB\n", "held after validation", held / kMiB);

  // The effect is read mainly from the RSS column: pages released inside the heap still count as
  // free heap, so the kept column may hardly move.
  malloc_trim(0);
  report("malloc_trim(0)");
  return 0;
}
