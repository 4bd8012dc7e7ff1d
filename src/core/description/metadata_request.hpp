// A new map's metadata as a caller states it: every argument checked, in a fixed order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/description/map_edit_error.hpp"
#include "core/map/metadata.hpp"
#include "support/result.hpp"

namespace korvane::core {

// In this order, the first failure refused: the origin's latitude, then its longitude (an
// altitude that is not finite becomes 0; no origin is 0, 0, 0), the projection word, the
// handedness word, then the sampling step (positive and finite, however small).
EditResult<MapMetadata> map_metadata(std::optional<std::string> name,
                                     const std::optional<std::array<double, 3>>& origin,
                                     std::string_view projection, std::string_view handedness,
                                     double sampling);

}  // namespace korvane::core
