/*
 * Builds the surface meshes in stages, each feeding the next: road frames give the junction
 * centres, frames and centres give the sections' meshes and outlines, and the outlines with a
 * ground source give the terrain. Frames and sections are made in runs on several threads, but
 * their results are taken on the calling thread in road order, and the final mesh numbers are
 * drawn there. The later stages draw from the same numbers, so the order of the calls decides the
 * names. A stop returns the meshes gathered so far.
 */
#include "carla/meshes/surface_build.hpp"

#include <algorithm>
#include <cmath>
#include <future>
#include <utility>

#include "carla/carla_names.hpp"
#include "carla/lane_markings.hpp"
#include "carla/lane_surfaces.hpp"
#include "carla/object_markings.hpp"
#include "carla/road_frames.hpp"
#include "carla/section_lanes.hpp"
#include "carla/section_rows.hpp"
#include "carla/structures/barrier_meshes.hpp"
#include "carla/structures/structure_meshes.hpp"
#include "carla/terrain/ground_grid.hpp"
#include "carla/terrain/surface_outlines.hpp"
#include "carla/terrain/terrain_input.hpp"
#include "carla/terrain/terrain_mesh.hpp"
#include "carla/terrain/tin_ground.hpp"
#include "carla/water_meshes.hpp"
#include "support/threads.hpp"

namespace korvane::carla {

// A verge of 3.0 gives verge, outline_verge and clearance of 3.0 without TIN surfaces, and 3.0, 0
// and 1.0 with them. A verge of NaN, infinity or -1 turns all three into 0.
SurfaceSettings surface_settings(const core::Map& map, const SurfaceOptions& options) {
  SurfaceSettings settings;
  settings.tin_ground = !map.tin_surfaces.empty();
  settings.densify_step = densify_step(map, options);
  const double verge = options.verge_width;
  settings.verge = std::isfinite(verge) && verge > 0 ? verge : 0.0;
  settings.outline_verge = settings.tin_ground ? 0.0 : settings.verge;
  settings.clearance = settings.tin_ground ? std::min(settings.verge, 1.0) : settings.verge;
  settings.options = options;
  settings.options.verge_width = settings.verge;
  // The sections read this copy, so that their lanes and the outlines made from them work with one
  // verge.
  settings.section_options = options;
  settings.section_options.verge_width = settings.outline_verge;
  return settings;
}

namespace {

constexpr std::size_t kRoadsPerRun = 32;  // roads whose frames a thread makes at once

void append(std::vector<core::Mesh>& to, std::vector<core::Mesh> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

SurfaceMeshes build_surface_meshes(const core::Map& map, std::string_view map_name,
                                   const SurfaceOptions& options,
                                   support::Cancellation* cancellation) {
  // Without a cancellation both lambdas answer false. The first is asked road by road inside the
  // loops, the second between the later stages.
  const auto stop = [cancellation] { return cancellation && cancellation->stop_requested(); };
  const auto stopped = [cancellation] {
    return cancellation && cancellation->stop_requested_now();
  };
  const SurfaceSettings settings = surface_settings(map, options);
  SurfaceMeshes out;
  std::vector<core::Mesh>& meshes = out.meshes;
  core::MeshNumbers& numbers = out.numbers;
  std::vector<core::SurfaceOutline> outlines;

  // The roads' frames in runs on several threads, taken here in order.
  MapRoadFrames frames;
  frames.reserve(map.roads.size());
  bool stopped_in_frames = false;
  // One entry is pushed for each road, empty ones included, so frames[r] stays the entry of
  // map.roads[r]; the section runs below index by that.
  support::runs_in_order<MapRoadFrames>(
      map.roads.size(), kRoadsPerRun,
      [&](std::size_t begin, std::size_t end) {
        MapRoadFrames run;
        run.reserve(end - begin);
        for (std::size_t r = begin; r < end; ++r) {
          run.push_back(road_frames(map, map.roads[r], settings.densify_step));
        }
        return run;
      },
      [&](MapRoadFrames& run) {
        for (auto& road : run) {
          frames.push_back(std::move(road));
          if (stop()) {
            stopped_in_frames = true;
            return false;
          }
        }
        return true;
      });
  // Going on with a shortened list would let the section runs read frames[r] past its end.
  if (stopped_in_frames) return out;
  const JunctionCentres centres = junction_centres(map, frames);

  // The roads' sections in runs on several threads, each run numbering its meshes from 0; as
  // a run is taken here, in order, its meshes are numbered again from the build's numbers.
  // Each section builder numbers a mesh as it makes it and keeps every mesh it numbers, so
  // the names come out as one thread draws them.
  struct SectionRun {
    std::vector<core::Mesh> meshes;
    std::vector<core::SurfaceOutline> outlines;
    std::size_t roads = 0;
  };
  bool stopped_in_sections = false;
  support::runs_in_order<SectionRun>(
      map.roads.size(), kRoadsPerRun,
      [&](std::size_t begin, std::size_t end) {
        SectionRun run;
        run.roads = end - begin;
        core::MeshNumbers local;
        for (std::size_t r = begin; r < end; ++r) {
          if (!frames[r]) continue;
          const core::Road& road = map.roads[r];
          for (std::size_t i = 0; i < road.sections.size(); ++i) {
            const auto section = section_lanes(map, road.id, i, settings.section_options);
            if (!section) continue;
            const std::vector<SectionRow> rows = section_rows(*frames[r], *section);
            if (rows.size() < 2) continue;
            // The three builders append to one list, so the index where this section starts lets
            // the loop below give the road's id to its new meshes alone.
            const std::size_t before = run.meshes.size();
            build_lane_surfaces(*section, rows, map_name, local, run.meshes);
            build_section_markings(*section, rows, map_name, local, run.meshes);
            build_surface_outlines(map, road, *section, rows, centres, settings.outline_verge,
                                   map_name, local, run.meshes, run.outlines);
            for (std::size_t m = before; m < run.meshes.size(); ++m) {
              run.meshes[m].element = road.id;
            }
          }
        }
        return run;
      },
      [&](SectionRun& run) {
        for (core::Mesh& mesh : run.meshes) {
          // If the first run made 40 Road meshes, they keep 0 to 39, and the second run's local
          // Road 0 becomes 40 here.
          mesh.name = mesh_name(map_name, mesh.kind, numbers.next(mesh.kind));
          meshes.push_back(std::move(mesh));
        }
        outlines.insert(outlines.end(), std::make_move_iterator(run.outlines.begin()),
                        std::make_move_iterator(run.outlines.end()));
        // Asked once per road of the run, roads that made no mesh included. The run's meshes and
        // outlines are already kept by then.
        for (std::size_t r = 0; r < run.roads; ++r) {
          if (stop()) {
            stopped_in_sections = true;
            return false;
          }
        }
        return true;
      });
  if (stopped_in_sections) return out;

  // Without a TIN ground the terrain's lines are the outlines' rings alone: with a thread to
  // spare they are registered beside the markings and the ground.
  std::optional<RingsAhead> rings;
  if (!settings.tin_ground && !outlines.empty() && support::thread_count() > 1) {
    rings.emplace(outlines, cancellation);
  }

  build_object_markings(map, map_name, settings.options, numbers, meshes);
  if (stopped()) return out;

  // The outlines' indexes ask no stop: with a thread to spare they are made beside the ground
  // (a stop there waits for them).
  std::future<OutlineIndexes> indexes = std::async(support::beside_launch(), [&outlines, &settings] {
    return outline_indexes(outlines, settings.clearance);
  });

  std::optional<GroundSource> ground;
  if (std::optional<TinGround> tin = build_tin_ground(map)) {
    ground.emplace(std::move(*tin));
  } else {
    // The grid is given the meshes built so far, so the sections and object markings must come
    // before it. It has three results: a refusal, whose sentence is kept; no grid, which leaves
    // the ground empty without a sentence; or a grid to use as the source.
    auto grid = carla_ground_grid(map, meshes, settings.options);
    if (!grid) {
      out.ground_limit = grid.error().message();
    } else if (*grid) {
      ground.emplace(std::move(**grid));
    }
  }
  // Points into `ground`, which must stay in place until the terrain and the structures have read
  // it.
  const GroundSource* source = ground ? &*ground : nullptr;
  if (stopped()) return out;

  const OutlineIndexes outline_indexes_made = indexes.get();
  auto terrain = build_terrain_mesh(outlines, source, map_name, numbers, settings.clearance,
                                    cancellation, &outline_indexes_made,
                                    rings ? &*rings : nullptr);
  if (stopped()) return out;
  if (terrain) {
    meshes.push_back(std::move(*terrain));
  }
  append(meshes, build_water_meshes(map, map_name, numbers));
  append(meshes, build_structure_meshes(map, source, map_name, numbers));
  append(meshes, build_barrier_meshes(map, map_name, numbers));

  // Done last, after the numbers are drawn, so names may skip: with an empty Marking 3, Marking 2
  // and 4 keep theirs. The early returns above leave empty meshes in.
  std::erase_if(meshes, [](const core::Mesh& mesh) { return mesh.triangles.empty(); });
  return out;
}

}  // namespace korvane::carla
