// What every writer of one OpenDRIVE export reads: the map, the options, the numbering, the
// controllers, the buildings of each road, and the trace under construction.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/ids/feature_ref.hpp"
#include "core/map/map.hpp"
#include "opendrive/connection_index.hpp"
#include "opendrive/controllers.hpp"
#include "opendrive/opendrive_ids.hpp"
#include "opendrive/options.hpp"
#include "opendrive/road_links.hpp"
#include "trace/export_trace.hpp"

namespace korvane::opendrive {

// The export's trace links behind a run-time borrow flag: each push takes the list for the
// moment of the push. A second taker is an internal fault no input can cause. Links nobody
// will read (no trace is written) are not kept.
class TraceLinks {
 public:
  explicit TraceLinks(bool kept = true);

  void push(core::FeatureRef ir, std::string_view ref, trace::LinkRel rel,
            std::optional<std::string_view> role = std::nullopt);
  // The finished trace (format "opendrive", no files); the list is left empty.
  trace::ExportTrace take();
  // Another list's links after these, in their order.
  void append(TraceLinks&& more);
  bool kept() const { return kept_; }

 private:
  trace::LinkList links_;
  bool kept_ = true;
  bool borrowed_ = false;
};

// core::road_samples of the road points were last projected onto: a road's objects, buildings
// and signals are written one after another, so its samples are taken once for all of them.
// Empty when the road cannot be sampled.
class ProjectionSamples {
 public:
  std::span<const core::CurveSample> of(const core::Map& map, const core::Road& road);

 private:
  std::optional<core::RoadId> road_;
  std::vector<core::CurveSample> samples_;
};

// The elements' ids and the controllers of a map's export: made once, and shared with a
// caller that numbers what it writes beside the file the same way (the CARLA package).
struct OpenDriveNumbering {
  OpenDriveIds ids;
  std::vector<Controller> controllers;
};

// What the writers look up, made once for an export and read by every thread writing roads.
struct ExportTables {
  std::shared_ptr<const OpenDriveNumbering> numbering;
  std::unordered_map<core::RoadId, std::vector<const core::Building*>> buildings_by_road;
  ConnectionIndex connections;
  // The road links written at every road's ends.
  RoadLinks links;
  // The objects whose first lane lies on each road, in objects-arena order.
  std::unordered_map<core::RoadId, std::vector<const core::MapObject*>> objects_by_road;
  // The junctions that hold no connection (junction_writer.hpp), which are not written: no
  // road link names them and their connecting roads are written as roads of no junction.
  std::unordered_set<core::JunctionId> unwritten_junctions;
};

struct ExportContext {
  const core::Map& map;
  const OpenDriveOptions& options;
  const OpenDriveIds& ids;
  const std::vector<Controller>& controllers;
  const std::unordered_map<core::RoadId, std::vector<const core::Building*>>& buildings_by_road;
  const ConnectionIndex& connections;
  const RoadLinks& links;
  const std::unordered_map<core::RoadId, std::vector<const core::MapObject*>>& objects_by_road;
  const std::unordered_set<core::JunctionId>& unwritten_junctions;
  TraceLinks trace;
  ProjectionSamples projection_samples = {};

  // The same lookups with links and samples of its own, for another thread; its links are
  // kept when this context keeps its own.
  ExportContext on_another_thread() const;

  double step() const { return map.metadata.sampling.max_segment_length; }
  // The junction when the export writes it.
  std::optional<core::JunctionId> written(const std::optional<core::JunctionId>& junction) const {
    if (!junction || unwritten_junctions.contains(*junction)) return std::nullopt;
    return junction;
  }
};

// The four pushes of the export's links (the general one is TraceLinks::push).
void push_object_link(ExportContext& context, const core::ObjectId& object,
                      std::string_view ref);
void push_link_with_role(ExportContext& context, core::FeatureRef ir, std::string_view ref,
                         trace::LinkRel rel, std::string_view role);
void push_controller_link(ExportContext& context, const core::ObjectId& light,
                          std::string_view ref);
void push_collapsed_connection_link(ExportContext& context, const core::ConnectionId& connection,
                                    std::string_view ref, std::string_view role);

}  // namespace korvane::opendrive
