// The state word CARLA gives a sign (the furniture manifest's "carla_state"). CARLA has no
// state for 70 or 80 km/h: those take the neighbour it has.
//
//   carla_sign_word({SignKind::Stop, 0})          -> "STOP_SIGN"
//   carla_sign_word({SignKind::SpeedLimit, 70})   -> "SPEED_LIMIT_60"
//   carla_sign_word({SignKind::SpeedLimit, 110})  -> none
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "carla/furniture/sign_codes.hpp"

namespace korvane::carla {

// The speed limits CARLA has a sign state for; 70 and 80 take the neighbour it has.
inline constexpr std::array<std::pair<std::uint32_t, std::string_view>, 10> kCarlaSpeedWords{{
    {30, "SPEED_LIMIT_30"},
    {40, "SPEED_LIMIT_40"},
    {50, "SPEED_LIMIT_50"},
    {60, "SPEED_LIMIT_60"},
    {70, "SPEED_LIMIT_60"},
    {80, "SPEED_LIMIT_90"},
    {90, "SPEED_LIMIT_90"},
    {100, "SPEED_LIMIT_100"},
    {120, "SPEED_LIMIT_120"},
    {130, "SPEED_LIMIT_130"},
}};

constexpr std::optional<std::string_view> carla_sign_word(const SignReading& sign) {
  switch (sign.kind) {
    case SignKind::Stop:
      return "STOP_SIGN";
    case SignKind::GiveWay:
      return "YIELD_SIGN";
    case SignKind::SpeedLimit:
      for (const auto& [speed, word] : kCarlaSpeedWords) {
        if (speed == sign.number) return word;
      }
      return std::nullopt;
    case SignKind::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace korvane::carla
