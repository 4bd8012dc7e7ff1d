/*
 * Turns a value the scene cannot use into the words that follow its name, or nullopt when it
 * passes. The checks on doubles share bounded, while the step count and the sample total are
 * integer checks of their own.
 */
#include "gpudrive/scenario_bounds.hpp"

#include "core/errors/map_range.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::gpudrive {

namespace {

using support::format;

// A number held to what a map holds, then found `usable` or refused with `why`.
std::optional<std::string> bounded(double value, bool usable, std::string_view unit,
                                   std::string_view why) {
  // The map's range is tested first, so a size of 1e308, which does satisfy metres >= 0, is still
  // refused.
  if (!core::in_map_range(value)) return format("is {}, {}", value, core::why_not_held(value));
  if (usable) return std::nullopt;
  return format("is {}{}, {}", value, unit, why);
}

}  // namespace

std::optional<std::string> steps_refusal(std::uint64_t steps) {
  if (steps > 0) return std::nullopt;
  return format("is 0: {}", kNoTimesteps);
}

std::optional<std::string> time_step_refusal(double seconds) {
  return bounded(seconds, seconds > 0, " s",
                 "not greater than zero: the agents would get nowhere");
}

std::optional<std::string> speed_refusal(double speed) {
  return bounded(speed, speed >= 0, " m/s", "below zero: an agent's speed is zero or more");
}

std::optional<std::string> size_refusal(double metres) {
  return bounded(metres, metres >= 0, " m", "below zero: an agent's size is zero or more");
}

bool scene_holds(std::size_t agents, std::uint64_t steps) {
  // Dividing avoids the overflow that agents * steps could reach, and testing for zero agents
  // first avoids a division by zero. With 3 agents the quotient is 3333333, so 3333333 steps fit
  // and 3333334 do not.
  return agents == 0 || steps <= kMostSamples / agents;
}

std::string too_many_samples(std::size_t agents, std::uint64_t steps) {
  return format(
      "{} of {} {} more than the {} samples a scene holds (agents times timesteps); GPUDrive's "
      "reader keeps 91 timesteps",
      support::counted(steps, "timestep", "timesteps"), support::counted(agents, "agent", "agents"),
      support::of_count(steps, "is", "are"), kMostSamples);
}

}  // namespace korvane::gpudrive
