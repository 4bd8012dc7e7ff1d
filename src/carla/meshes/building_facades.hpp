// The openings of a building wall: the wall divided into equal bays, a window (or, on the
// street wall, a door) in every bay of the ground storey and a window in every bay of each
// upper storey, each with a frame. Every element is a flat quad a few centimetres in front of
// the wall, so the wall itself needs no holes; sizes follow the building's kind.
//
//   // an "office" wall 10 m long and 6 m high, 2 storeys, the street wall
//   facade_openings(wall, 2, "office", true)
//   // -> frame, window in bay 0 below; frame, door in bay 1; frame, window above each bay
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::carla {

// Bottom left, bottom right, top right, top left: anticlockwise seen from outside.
struct FacadeQuad {
  std::array<core::Point3, 4> points;
  std::uint32_t material = 0;  // glazing 9, frame 10 or door 11

  friend bool operator==(const FacadeQuad&, const FacadeQuad&) = default;
};

// Metres. Upper windows: half-width, top and sill above the storey's floor; ground openings:
// width, top and sill; the door's width (a door is always kDoorHeight high).
struct FacadeStyle {
  double bay = 0;           // the target pitch of the bays
  double margin = 0;        // plain wall kept at each end
  double window_half = 0;
  double window_top = 0;
  double window_sill = 0;
  double ground_width = 0;
  double ground_top = 0;
  double ground_sill = 0;
  double door_width = 0;

  friend bool operator==(const FacadeStyle&, const FacadeStyle&) = default;
};

inline constexpr double kDoorHeight = 2.1;
inline constexpr double kFrameWidth = 0.06;    // a frame's border round its opening
inline constexpr double kFrameOffset = 0.02;   // a frame's distance in front of its wall
inline constexpr double kOpeningOffset = 0.04; // an opening's distance in front of its wall

// By the exact word: "commercial" and "retail" shops, "apartments" and "office",
// "warehouse" and "industrial" sheds, and the plain style of any other word.
FacadeStyle facade_style(std::string_view kind);

// The wall is a face of exactly four points: its bottom edge p0 → p1 (left to right seen from
// outside), p2 above p1 and p3 above p0; any other face, a wall shorter than 1e-6 m in plan,
// no storey height or no bay gives nothing. Frame before opening for each element: per bay,
// the ground storey's, then those of the upper storeys upwards.
std::vector<FacadeQuad> facade_openings(std::span<const core::Point3> wall, std::uint32_t levels,
                                        std::string_view kind, bool door);

}  // namespace korvane::carla
