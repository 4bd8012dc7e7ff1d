#include "sumo/location.hpp"

namespace korvane::sumo {

support::Result<LocationAttributes, SumoError> sumo_location(
    const core::Map&, const std::map<std::string, SumoNode, std::less<>>&,
    const std::vector<SumoEdge>&, const std::map<ConnectionKey, ConnectionSources>&) {
  return LocationAttributes{};
}

}  // namespace korvane::sumo
