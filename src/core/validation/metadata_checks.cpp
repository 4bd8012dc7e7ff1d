#include "core/validation/metadata_checks.hpp"

#include <cmath>

#include "core/keywords/keywords.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

constexpr double kProjectionLatitudeLimit = 84.0;

}  // namespace

void check_geographic_reference(const Map& map, std::vector<ValidationIssue>& issues) {
  const MapMetadata& metadata = map.metadata;
  // A read map on a grid of its own states its zone by that grid, wherever its (0, 0) lies.
  if (metadata.projection == Projection::LocalCartesian || metadata.grid) return;
  const double latitude = metadata.origin.latitude;
  if (std::fabs(latitude) > kProjectionLatitudeLimit) {
    issues.push_back(ValidationIssue::InvalidMetadata{
        support::format("{} is undefined beyond 84 degrees of latitude; the origin is at {}",
                        projection_word(metadata.projection), latitude)});
  }
}

void check_sampling_step(const Map& map, std::vector<ValidationIssue>& issues) {
  if (map.metadata.sampling.max_segment_length <= 0) {
    issues.push_back(ValidationIssue::InvalidMetadata{
        "the sampling step must be a positive number of metres"});
  }
}

}  // namespace korvane::core
