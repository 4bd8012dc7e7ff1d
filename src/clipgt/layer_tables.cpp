/*
 * Builds a clip's tables one after another: the camera rig from the scenario, the ego track from
 * map and scenario, then the map layers through a list of functions that share one signature. The
 * map layers all receive the same sampling step and the same trace, which the finite check then
 * reads to name a bad row's elements. The finished list is compared with kLayerNames by position.
 */
#include "clipgt/layer_tables.hpp"

#include <iterator>
#include <utility>

#include "clipgt/camera_rig.hpp"
#include "clipgt/ego.hpp"
#include "clipgt/furniture_layers.hpp"
#include "clipgt/intersection_areas.hpp"
#include "clipgt/lane_layers.hpp"
#include "export/export_output.hpp"
#include "support/fault.hpp"
#include "support/try.hpp"

namespace korvane::clipgt {

namespace {

support::Result<LayerTable, ClipGtError> calibration_estimate(const ClipScenario& scenario) {
  // Checked ahead of the JSON because the numbers end up as text there, where
  // layer_numbers_finite, which looks at float columns, would not see them.
  KORVANE_TRY(camera_numbers_finite(scenario.cameras));
  ColumnGroup group{"calibration_estimate", {}};
  KORVANE_TRY_ASSIGN(ArrowColumn rig, text_column({camera_rig_json(scenario.cameras)}));
  append_column(group, "rig_json", std::move(rig));
  return assemble_layer_table("calibration_estimate", {std::move(group)});
}

support::Result<LayerTable, ClipGtError> egomotion_estimate(const core::Map& map,
                                                            const ClipScenario& scenario) {
  KORVANE_TRY_ASSIGN(const std::vector<EgoPose> poses, scenario_ego_track(map, scenario));
  std::vector<std::int64_t> timestamps;
  std::vector<core::Point3> locations;
  std::vector<Quaternion> orientations;
  timestamps.reserve(poses.size());
  locations.reserve(poses.size());
  orientations.reserve(poses.size());
  // The three lists grow together, so entry i of each belongs to pose i and both groups below have
  // the same row count.
  for (const EgoPose& pose : poses) {
    timestamps.push_back(pose.timestamp_micros);
    locations.push_back(pose.location);
    orientations.push_back(pose.orientation);
  }
  ColumnGroup key{"key", {}};
  append_column(key, "timestamp_micros", int64_column(std::move(timestamps)));
  ColumnGroup ego{"egomotion_estimate", {}};
  append_column(ego, "location", point_column(locations));
  append_column(ego, "orientation", quaternion_column(orientations));
  std::vector<ColumnGroup> groups;
  groups.push_back(std::move(key));
  groups.push_back(std::move(ego));
  return assemble_layer_table("egomotion_estimate", std::move(groups));
}

}  // namespace

support::Result<std::vector<LayerTable>, ClipGtError> build_layer_tables(
    const core::Map& map, const ClipScenario& scenario, trace::ExportTrace& trace,
    support::Cancellation* cancellation) {
  const double step = map.metadata.sampling.max_segment_length;
  using MapLayer = support::Result<LayerTable, ClipGtError> (*)(const core::Map&, double,
                                                                  trace::ExportTrace&);
  // The order is that of kLayerNames from its third name on; the two tables before it are built
  // separately.
  static constexpr MapLayer kMapLayers[] = {
      &build_lane_layer,          &build_lane_line_layer,     &build_road_boundary_layer,
      &build_crosswalk_layer,     &build_wait_line_layer,     &build_traffic_light_layer,
      &build_traffic_sign_layer,  &build_intersection_areas,
  };
  std::vector<LayerTable> tables;
  tables.reserve(2 + std::size(kMapLayers));
  KORVANE_TRY_ASSIGN(LayerTable calibration, calibration_estimate(scenario));
  tables.push_back(std::move(calibration));
  KORVANE_TRY_ASSIGN(LayerTable ego, egomotion_estimate(map, scenario));
  KORVANE_TRY(layer_numbers_finite(ego, trace));
  tables.push_back(std::move(ego));
  for (const MapLayer layer : kMapLayers) {
    // Asked before each map layer, so a stop request waits for the layer in hand to finish.
    KORVANE_TRY(exports::stop_if_asked(cancellation));
    KORVANE_TRY_ASSIGN(LayerTable table, layer(map, step, trace));
    // Checked before the next layer is built, so the first bad layer ends the build.
    KORVANE_TRY(layer_numbers_finite(table, trace));
    tables.push_back(std::move(table));
  }
  // The count comes first because the loop below indexes kLayerNames with the tables' positions.
  KORVANE_ASSERT(tables.size() == std::size(kLayerNames), "a layer without its name listed");
  for (std::size_t k = 0; k < tables.size(); ++k) {
    KORVANE_ASSERT(tables[k].layer == kLayerNames[k], "a layer listed under another name");
  }
  return tables;
}

}  // namespace korvane::clipgt
