#include "core/description/metadata_request.hpp"

#include <cmath>
#include <utility>

#include "core/description/argument_numbers.hpp"
#include "core/description/read_word.hpp"
#include "core/keywords/keywords.hpp"
#include "support/try.hpp"

namespace korvane::core {

EditResult<MapMetadata> map_metadata(std::optional<std::string> name,
                                     const std::optional<std::array<double, 3>>& origin,
                                     std::string_view projection, std::string_view handedness,
                                     double sampling) {
  MapMetadata metadata;
  metadata.name = std::move(name);
  if (origin) {
    const auto [latitude, longitude, altitude] = *origin;
    KORVANE_TRY_ASSIGN(metadata.origin,
                       GeoOrigin::make(latitude, longitude, std::isfinite(altitude) ? altitude : 0.0));
  }
  KORVANE_TRY_ASSIGN(metadata.projection, read_word(kProjections, projection, "projection"));
  KORVANE_TRY_ASSIGN(metadata.handedness, read_word(kHandedness, handedness, "handedness"));
  // Any positive finite length passes, however small: a build that would sample too many
  // points is refused by the geometry kernels' cap instead.
  KORVANE_TRY_ASSIGN(metadata.sampling, about("sampling", SamplingConfig::make(sampling)));
  return metadata;
}

}  // namespace korvane::core
