/*
 * Adds a primitive and its parts to one layer per kind, giving ids to those that have none.
 * LaneletMap::add first flattens the primitive into a list, then rehearses the numbering on a copy
 * of the counter, and only then numbers and inserts entry by entry. The list's order decides which
 * new record gets which id.
 */
#include "lanelet2/lanelet_map.hpp"

#include <limits>
#include <mutex>
#include <type_traits>
#include <unordered_set>

namespace korvane::lanelet2 {

namespace {

// Every primitive that adding `primitive` inserts, parts included, in the order they are
// numbered and inserted.
void collect_insertions(const Primitive& primitive, std::vector<Primitive>& out);

template <class Path>
void collect_path(const Path& path, std::vector<Primitive>& out) {
  out.emplace_back(path);
  for (LaneletPoint& point : path.points()) out.emplace_back(std::move(point));
}

// A lanelet with two-point bounds yields seven entries: itself, the left bound and its points, the
// right bound and its points. A point shared by both bounds is listed twice; by the second time it
// has its id, and inserting it changes nothing.
void collect_insertions(const Primitive& primitive, std::vector<Primitive>& out) {
  std::visit(
      [&](const auto& handle) {
        using T = std::decay_t<decltype(handle)>;
        if constexpr (std::is_same_v<T, LaneletPoint>) {
          out.emplace_back(handle);
        } else if constexpr (std::is_same_v<T, LineString> || std::is_same_v<T, Polygon>) {
          collect_path(handle, out);
        } else if constexpr (std::is_same_v<T, Lanelet>) {
          out.emplace_back(handle);
          collect_path(handle.left_bound(), out);
          collect_path(handle.right_bound(), out);
          for (const RegulatoryElement& element : handle.regulatory_elements()) {
            collect_insertions(element, out);
          }
        } else if constexpr (std::is_same_v<T, Area>) {
          out.emplace_back(handle);
          for (const LineString& line : handle.outer_bound()) collect_path(line, out);
          for (const auto& inner : handle.inner_bounds()) {
            for (const LineString& line : inner) collect_path(line, out);
          }
          for (const RegulatoryElement& element : handle.regulatory_elements()) {
            collect_insertions(element, out);
          }
        } else {
          static_assert(std::is_same_v<T, RegulatoryElement>);
          out.emplace_back(handle);
          for (const auto& [role, parameters] : handle.parameters()) {
            // Other kinds of parameter are passed over, so adding an element does not bring them
            // into the map. Elements lead to no further elements, which keeps the recursion one
            // level deep.
            for (const ElementParameter& parameter : parameters) {
              if (const auto* point = std::get_if<LaneletPoint>(&parameter)) {
                out.emplace_back(*point);
              } else if (const auto* line = std::get_if<LineString>(&parameter)) {
                collect_path(*line, out);
              } else if (const auto* polygon = std::get_if<Polygon>(&parameter)) {
                collect_path(*polygon, out);
              }
            }
          }
        }
      },
      primitive);
}

// Whether numbering these insertions in order would need a fresh id once the counter is
// exhausted, run on a copy of the counter.
bool would_exhaust_ids(const std::vector<Primitive>& insertions) {
  PrimitiveId counter = peek_primitive_id_counter();
  // Records keep id 0 during this rehearsal, so their addresses mark those already counted; a
  // repeated record needs only one id.
  std::unordered_set<const void*> numbered;
  for (const Primitive& primitive : insertions) {
    const PrimitiveId id = primitive_id(primitive);
    const void* record = &primitive_id_cell(primitive);
    if (id == 0 && !numbered.contains(record)) {
      // From one below the largest value, a first new record passes and a second one returns true.
      if (counter == std::numeric_limits<PrimitiveId>::max()) return true;
      numbered.insert(record);
      ++counter;
    } else if (id != 0) {
      counter = std::max(counter, primitive_id_successor(id));
    }
  }
  return false;
}

// Gives a record with id 0 a fresh id, or raises the counter past a set one.
bool apply_identifier_rule(const Primitive& primitive) {
  std::atomic<PrimitiveId>& cell = primitive_id_cell(primitive);
  const PrimitiveId id = cell.load(std::memory_order_relaxed);
  if (id != 0) {
    raise_primitive_id_counter(id);
    return true;
  }
  const std::optional<PrimitiveId> fresh = take_primitive_id();
  if (!fresh) return false;
  cell.store(*fresh, std::memory_order_relaxed);
  return true;
}

}  // namespace

std::string LaneletMapError::message() const {
  return "No primitive identifier is left to hand out: the largest one is taken";
}

support::Result<void, LaneletMapError> LaneletMap::add(const Primitive& primitive) {
  std::vector<Primitive> insertions;
  collect_insertions(primitive, insertions);
  // Tested before anything is changed, so failing here leaves ids and layers as they were.
  if (would_exhaust_ids(insertions)) return support::fail(LaneletMapError{});
  for (const Primitive& each : insertions) {
    // Another thread may exhaust the counter in between; what was added then stays.
    if (!apply_identifier_rule(each)) return support::fail(LaneletMapError{});
    // The id is the layer's key, so numbering must come first. Each entry locks its layer
    // separately, so a reader may see a lanelet before its points.
    insert_into_layer(each);
  }
  return {};
}

void LaneletMap::insert_into_layer(const Primitive& primitive) {
  // The variant's index picks the layer here, while layer_entries uses the value of Layer; both
  // must list the kinds in the same order.
  LayerStore& layer = layers_[primitive.index()];
  std::unique_lock lock(layer.mutex);
  // An entry already held under this id stays, even if it belongs to another record.
  layer.entries.try_emplace(primitive_id(primitive), primitive);
}

std::vector<Primitive> LaneletMap::layer_entries(Layer layer) const {
  const LayerStore& store = layers_[static_cast<std::size_t>(layer)];
  std::shared_lock lock(store.mutex);
  std::vector<Primitive> out;
  out.reserve(store.entries.size());
  for (const auto& [id, primitive] : store.entries) out.push_back(primitive);
  return out;
}

}  // namespace korvane::lanelet2
