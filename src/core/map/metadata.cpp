/*
 * Builds origins and sampling settings only from numbers within range, handing back an error that
 * carries the offending value otherwise.
 */
#include "core/map/metadata.hpp"

#include <cmath>

namespace korvane::core {

support::Result<GeoOrigin, ValueRangeError> GeoOrigin::make(double latitude, double longitude,
                                                            double altitude) {
  // The finiteness test is needed for NaN, which compares false with everything and would slip
  // past the bound check alone.
  if (!std::isfinite(latitude) || std::fabs(latitude) > 90) {
    return support::fail(ValueRangeError::latitude_out_of_range(latitude));
  }
  if (!std::isfinite(longitude) || std::fabs(longitude) > 180) {
    return support::fail(ValueRangeError::longitude_out_of_range(longitude));
  }
  return GeoOrigin{latitude, longitude, altitude};
}

support::Result<SamplingConfig, GeometryError> SamplingConfig::make(double max_segment_length) {
  if (!std::isfinite(max_segment_length) || !(max_segment_length > 0)) {
    return support::fail(GeometryError::invalid_sampling(max_segment_length));
  }
  return SamplingConfig{max_segment_length};
}

}  // namespace korvane::core
