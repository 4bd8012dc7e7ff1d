// A reference to one element of the map of any kind, or to a rule by its position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/ids/id.hpp"

namespace korvane::core {

// A rule is addressed by its position in the map's rule list.
struct RuleIndex {
  std::uint64_t position = 0;
  friend bool operator==(const RuleIndex&, const RuleIndex&) = default;
};

struct FeatureRef {
  // The alternative order is the variant number.
  using Value = std::variant<RoadId, LaneId, JunctionId, ConnectionId, ObjectId, BuildingId,
                             BuildingPartId, RuleIndex, SiteId, TinSurfaceId, TinBreaklineId,
                             LandCoverId, StructureId, GradeSeparationId, InterchangeId>;
  Value value;

  FeatureRef() = default;
  template <class T>
    requires std::is_constructible_v<Value, T&&>
  FeatureRef(T&& v) : value(std::forward<T>(v)) {}

  // Reads an element's text back by its kind word; nothing when it cannot.
  static std::optional<FeatureRef> parse(std::string_view text);

  // The identifier's text, or "rule/{}" of the position.
  std::string text() const;

  friend bool operator==(const FeatureRef&, const FeatureRef&) = default;
};

}  // namespace korvane::core
