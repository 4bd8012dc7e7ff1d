// The resolved ClipGT scenario: the clip's id, the ego vehicle's route, speed and frame rate,
// and the camera rig. clipgt/scenario_document.hpp lays a YAML file over a base scenario.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ids/id.hpp"

namespace korvane::clipgt {

// The direction of a lens polynomial.
enum class PolynomialType : std::uint8_t {
  AngleToPixeldistance,  // angle from the optical axis (radians) to pixels from the centre
  PixeldistanceToAngle,  // the inverse map
};

// One camera of the rig, every field set.
struct ClipCamera {
  std::string name;  // begins "camera:"
  std::array<double, 3> position{};        // forward, left, up in the rig frame, metres
  std::array<double, 3> roll_pitch_yaw{};  // as given
  std::uint32_t width = 0;                 // pixels, never 0
  std::uint32_t height = 0;
  double cx = 0;  // principal point, pixels
  double cy = 0;
  std::vector<double> polynomial;  // lowest order first; at least one not zero
  PolynomialType polynomial_type = PolynomialType::AngleToPixeldistance;
  std::array<double, 3> linear{1, 0, 0};  // c, d, e

  friend bool operator==(const ClipCamera&, const ClipCamera&) = default;
};

// A start lane whose successors the ego vehicle follows.
struct EgoStart {
  core::LaneId lane;
  friend bool operator==(const EgoStart&, const EgoStart&) = default;
};
// Where the ego vehicle drives: a start lane, or the lanes themselves in driving order.
using EgoRoute = std::variant<EgoStart, std::vector<core::LaneId>>;

struct ClipScenario {
  std::string clip_id;
  std::vector<ClipCamera> cameras;
  std::optional<EgoRoute> route;  // none: the ego track finds one
  double frame_rate = 30.0;       // Hz
  double speed = 10.0;            // m/s

  friend bool operator==(const ClipScenario&, const ClipScenario&) = default;
};

}  // namespace korvane::clipgt
