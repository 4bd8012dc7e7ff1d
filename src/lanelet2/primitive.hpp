// Any Lanelet2 primitive, as a map layer holds it. The alternative's index is its tag and
// the index of its layer.
#pragma once

#include <cstdint>
#include <variant>

#include "lanelet2/area.hpp"
#include "lanelet2/lanelet.hpp"
#include "lanelet2/lanelet_point.hpp"
#include "lanelet2/line_string.hpp"
#include "lanelet2/regulatory_element.hpp"

namespace korvane::lanelet2 {

using Primitive =
    std::variant<LaneletPoint, LineString, Polygon, Lanelet, Area, RegulatoryElement>;

enum class Layer : std::uint8_t {
  Points,
  LineStrings,
  Polygons,
  Lanelets,
  Areas,
  RegulatoryElements,
};

inline constexpr std::size_t kLayerCount = 6;

inline PrimitiveId primitive_id(const Primitive& primitive) {
  return std::visit([](const auto& handle) { return handle.id(); }, primitive);
}

// The id cell of the primitive's record, shared by every handle of it.
inline std::atomic<PrimitiveId>& primitive_id_cell(const Primitive& primitive) {
  return std::visit(
      [](const auto& handle) -> std::atomic<PrimitiveId>& { return handle.record().id; },
      primitive);
}

}  // namespace korvane::lanelet2
