// The bounds of a scenario's values, held alike to the export's arguments and to a scenario
// file's keys when the scene is made, so that a value the scene cannot use is refused by its
// name rather than as a route that could not be found:
//
//   steps_refusal(0)      -> "is 0: a scene of no timesteps has nothing to drive through it"
//   time_step_refusal(0)  -> "is 0 s, not greater than zero: the agents would get nowhere"
//   speed_refusal(-1)     -> "is -1 m/s, below zero: an agent's speed is zero or more"
//   size_refusal(1e308)   -> "is 1e+308, beyond what a map holds: its numbers are within ..."
//
// A refusal is the words that follow the value's name, the argument's ("speed is -1 m/s, ...")
// or the file's key ("agents[0].speed is -1 m/s, ..."). Every number is also held to what a
// map holds (core/errors/map_range.hpp), as a number argument is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::gpudrive {

std::optional<std::string> steps_refusal(std::uint64_t steps);
std::optional<std::string> time_step_refusal(double seconds);
// An agent's speed, m/s.
std::optional<std::string> speed_refusal(double speed);
// An agent's length, width or height, m.
std::optional<std::string> size_refusal(double metres);

// Why a scene of no timesteps is refused.
inline constexpr std::string_view kNoTimesteps =
    "a scene of no timesteps has nothing to drive through it";

// The most samples (agents times timesteps) a scene holds.
inline constexpr std::uint64_t kMostSamples = 10'000'000;

// Whether a scene holds `agents` agents over `steps` timesteps (at most kMostSamples samples),
// and why one does not, which the scene's refusal (NoRoute) and the refusals of the `steps`
// argument and key say: "10000001 timesteps of 1 agent are more than the 10000000 samples a
// scene holds (agents times timesteps); GPUDrive's reader keeps 91 timesteps".
bool scene_holds(std::size_t agents, std::uint64_t steps);
std::string too_many_samples(std::size_t agents, std::uint64_t steps);

}  // namespace korvane::gpudrive
