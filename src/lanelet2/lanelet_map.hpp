// A Lanelet2 map: six layers, each an ordered map from id to primitive behind its own
// reader-writer lock, holding at most one entry per id. A layer keeps its ids in the order an
// OSM file lists them (lanelet2::OsmIdOrder: 0, -1, -2, ..., then 1, 2, ...), which for the
// positive ids an export gives is ascending.
#pragma once

#include <array>
#include <map>
#include <shared_mutex>
#include <utility>
#include <variant>
#include <vector>

#include "lanelet2/lanelet_map_error.hpp"
#include "lanelet2/osm_document.hpp"
#include "lanelet2/primitive.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2 {

class LaneletMap {
 public:
  LaneletMap() = default;
  LaneletMap(const LaneletMap&) = delete;
  LaneletMap& operator=(const LaneletMap&) = delete;

  // Adds the primitive and its parts: points of a line string or polygon; bounds and
  // regulatory elements of a lanelet; boundaries and regulatory elements of an area; the
  // point, line-string and polygon parameters of a regulatory element (never the lanelets or
  // areas it names, never a lanelet's centre line). Each record with id 0 takes a fresh id
  // from the process-wide counter; any other id raises the counter past it. The first
  // primitive under an id stays in its layer. Fails, adding nothing, only when a fresh id is
  // needed and the counter is exhausted.
  support::Result<void, LaneletMapError> add(const Primitive& primitive);

  // The layer's entries in id order, copied under its read lock.
  std::vector<Primitive> layer_entries(Layer layer) const;

  // Calls f with each entry of the layer in id order, under its read lock, until f
  // returns false: a large layer walked without a copy.
  template <class F>
  void for_each_entry(Layer layer, F&& f) const {
    const LayerStore& store = layers_[static_cast<std::size_t>(layer)];
    std::shared_lock lock(store.mutex);
    for (const auto& [id, primitive] : store.entries) {
      if (!f(primitive)) return;
    }
  }

 private:
  struct LayerStore {
    mutable std::shared_mutex mutex;
    std::map<PrimitiveId, Primitive, OsmIdOrder> entries;
  };

  void insert_into_layer(const Primitive& primitive);

  std::array<LayerStore, kLayerCount> layers_;
};

// The layer's entries as handles of its kind (LineString for Layer::LineStrings...), in id
// order.
template <class Handle>
std::vector<Handle> layer_handles(const LaneletMap& map, Layer layer) {
  std::vector<Handle> out;
  for (Primitive& primitive : map.layer_entries(layer)) {
    out.push_back(std::get<Handle>(std::move(primitive)));
  }
  return out;
}

}  // namespace korvane::lanelet2
