// One problem found by validation, shown to the caller as one sentence.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/ids/id.hpp"

namespace korvane::core {

struct ValidationIssue {
  // Referrer, context and feature texts are the identifier text of the element the sentence is
  // about or a short description made by the check; a detail is a complete clause.
  struct DuplicateId {
    std::string id;
    friend bool operator==(const DuplicateId&, const DuplicateId&) = default;
  };
  struct MissingRoad {
    std::string referrer;
    RoadId road;
    friend bool operator==(const MissingRoad&, const MissingRoad&) = default;
  };
  struct MissingLane {
    std::string referrer;
    LaneId lane;
    friend bool operator==(const MissingLane&, const MissingLane&) = default;
  };
  struct MissingJunction {
    std::string referrer;
    JunctionId junction;
    friend bool operator==(const MissingJunction&, const MissingJunction&) = default;
  };
  struct UnlistedLane {
    LaneId lane;
    RoadId road;
    friend bool operator==(const UnlistedLane&, const UnlistedLane&) = default;
  };
  struct EndpointGap {
    std::string context;
    double gap = 0;  // metres
    friend bool operator==(const EndpointGap&, const EndpointGap&) = default;
  };
  struct ConnectionGap {
    ConnectionId connection;
    double gap = 0;  // metres
    friend bool operator==(const ConnectionGap&, const ConnectionGap&) = default;
  };
  struct InvalidBoundary {
    LaneId lane;
    std::string detail;
    friend bool operator==(const InvalidBoundary&, const InvalidBoundary&) = default;
  };
  struct Discontinuity {
    std::string context;
    double size = 0;  // metres
    friend bool operator==(const Discontinuity&, const Discontinuity&) = default;
  };
  struct InconsistentConnection {
    ConnectionId connection;
    std::string detail;
    friend bool operator==(const InconsistentConnection&, const InconsistentConnection&) = default;
  };
  struct JunctionMismatch {
    JunctionId junction;
    std::string detail;
    friend bool operator==(const JunctionMismatch&, const JunctionMismatch&) = default;
  };
  struct InvalidMetadata {
    std::string detail;
    friend bool operator==(const InvalidMetadata&, const InvalidMetadata&) = default;
  };
  struct ExcessiveBanking {
    RoadId road;
    double angle = 0;  // radians; shown in degrees
    friend bool operator==(const ExcessiveBanking&, const ExcessiveBanking&) = default;
  };
  struct MissingBuildingPart {
    std::string referrer;
    BuildingPartId part;
    friend bool operator==(const MissingBuildingPart&, const MissingBuildingPart&) = default;
  };
  struct BuildingMismatch {
    BuildingId building;
    std::string detail;
    friend bool operator==(const BuildingMismatch&, const BuildingMismatch&) = default;
  };
  struct BuildingPartInvalid {
    BuildingPartId part;
    std::string detail;
    friend bool operator==(const BuildingPartInvalid&, const BuildingPartInvalid&) = default;
  };
  struct TrafficLightInvalid {
    ObjectId light;
    std::string detail;
    friend bool operator==(const TrafficLightInvalid&, const TrafficLightInvalid&) = default;
  };
  struct MissingFeature {
    std::string referrer;
    std::string feature;
    friend bool operator==(const MissingFeature&, const MissingFeature&) = default;
  };
  struct FeatureInvalid {
    std::string feature;
    std::string detail;
    friend bool operator==(const FeatureInvalid&, const FeatureInvalid&) = default;
  };
  // The sentence shows the detail only.
  struct UnseparatedCrossing {
    RoadId upper;
    RoadId lower;
    std::string detail;
    friend bool operator==(const UnseparatedCrossing&, const UnseparatedCrossing&) = default;
  };
  // The sentence shows the detail only.
  struct InsufficientClearance {
    RoadId upper;
    RoadId lower;
    std::string detail;
    friend bool operator==(const InsufficientClearance&, const InsufficientClearance&) = default;
  };
  struct GeometryFailure {
    std::string detail;
    friend bool operator==(const GeometryFailure&, const GeometryFailure&) = default;
  };
  // A number of the element's geometry that no map holds (core/errors/map_range.hpp); `part`
  // says where in the element ("reference line", "right boundary").
  struct NumberNotHeld {
    std::string element;
    std::string part;
    double value = 0;
    friend bool operator==(const NumberNotHeld&, const NumberNotHeld&) = default;
  };

  using Value = std::variant<DuplicateId, MissingRoad, MissingLane, MissingJunction, UnlistedLane,
                             EndpointGap, ConnectionGap, InvalidBoundary, Discontinuity,
                             InconsistentConnection, JunctionMismatch, InvalidMetadata,
                             ExcessiveBanking, MissingBuildingPart, BuildingMismatch,
                             BuildingPartInvalid, TrafficLightInvalid, MissingFeature,
                             FeatureInvalid, UnseparatedCrossing, InsufficientClearance,
                             GeometryFailure, NumberNotHeld>;

  Value value;

  template <class V>
    requires std::is_constructible_v<Value, V&&>
  ValidationIssue(V&& v) : value(std::forward<V>(v)) {}

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(value);
  }

  // The display text: one sentence.
  std::string message() const;

  friend bool operator==(const ValidationIssue&, const ValidationIssue&) = default;
};

// Whether the issue is one of how a map's geometry fits, which a map read from a file is not
// held to (ValidationOptions::read_map): a read map keeps the file's geometry as it is.
bool held_to_file(const ValidationIssue& issue);

}  // namespace korvane::core
