#include "clipgt/scenario_bounds.hpp"

#include <algorithm>
#include <cmath>

#include "clipgt/ego.hpp"
#include "clipgt/layer_tables.hpp"
#include "core/errors/map_range.hpp"
#include "support/format.hpp"

namespace korvane::clipgt {

namespace {

using support::format;

// Held to what a map holds first, then to what the track takes.
std::optional<std::string> bounded(double value, bool usable, std::string_view unit,
                                   std::string_view why, double least) {
  if (!core::in_map_range(value)) return format("is {}, {}", value, core::why_not_held(value));
  if (usable) return std::nullopt;
  return format("is {}{}, {} (at least {}{})", value, unit, why, least, unit);
}

}  // namespace

bool is_clip_id_character(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '_';
}

std::optional<std::string> frame_rate_refusal(double frame_rate) {
  return bounded(frame_rate, usable_frame_rate(frame_rate), " Hz",
                 "lower than a clip is timed at", kLowestFrameRate);
}

std::optional<std::string> ego_speed_refusal(double speed) {
  return bounded(speed, usable_speed(speed), " m/s", "slower than a clip is driven at",
                 kSlowestEgoSpeed);
}

std::size_t longest_clip_id() {
  constexpr std::string_view kTrace = ".clipgt.trace.json";
  std::size_t suffix = kTrace.size();
  for (const std::string_view layer : kLayerNames) {
    suffix = std::max(suffix, 1 + layer.size() + std::string_view(".parquet").size());
  }
  return kLongestFileName - suffix;
}

support::Result<void, ClipGtError> check_clip_id(std::string_view clip_id) {
  const bool usable = !clip_id.empty() && std::all_of(clip_id.begin(), clip_id.end(), [](char c) {
    return is_clip_id_character(static_cast<unsigned char>(c));
  });
  if (!usable) return support::fail(ClipGtError::clip_id(std::string(clip_id)));
  if (clip_id.size() > longest_clip_id()) {
    return support::fail(ClipGtError::clip_id_length(std::string(clip_id), longest_clip_id()));
  }
  return {};
}

}  // namespace korvane::clipgt
