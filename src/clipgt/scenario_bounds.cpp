/*
 * Decides whether a scenario's numbers, clip id and camera names can be used, and words the
 * refusal when they cannot. The two number checks share one helper; the name checks rest on the
 * longest file name allowed, from which the room left for a clip id is worked out. Camera names
 * are compared by the file they would produce, not by their own spelling.
 */
#include "clipgt/scenario_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "clipgt/ego.hpp"
#include "clipgt/layer_tables.hpp"
#include "core/errors/map_range.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::clipgt {

namespace {

using support::format;

// Held to what a map holds first, then to what the track takes.
std::optional<std::string> bounded(double value, bool usable, std::string_view unit,
                                   std::string_view why, double least) {
  // The map's range goes first, so NaN or a huge value is explained as such and not as merely too
  // low.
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
    // The 1 is the dot between id and layer. The longest name, calibration_estimate, gives 1 + 20
    // + 8 = 29 bytes against the trace's 18, so an id may take kLongestFileName less 29.
    suffix = std::max(suffix, 1 + layer.size() + std::string_view(".parquet").size());
  }
  return kLongestFileName - suffix;
}

support::Result<void, ClipGtError> check_clip_id(std::string_view clip_id) {
  // Tested byte by byte: a non-ASCII letter in UTF-8 consists of bytes above 127, and the cast
  // keeps them there, outside the accepted ranges.
  const bool usable = !clip_id.empty() && std::all_of(clip_id.begin(), clip_id.end(), [](char c) {
    return is_clip_id_character(static_cast<unsigned char>(c));
  });
  if (!usable) return support::fail(ClipGtError::clip_id(std::string(clip_id)));
  // Only ASCII is left at this point, so bytes and characters count the same.
  if (clip_id.size() > longest_clip_id()) {
    return support::fail(ClipGtError::clip_id_length(std::string(clip_id), longest_clip_id()));
  }
  return {};
}

std::string frame_list_name(std::string_view clip_id, std::string_view camera) {
  std::string word(camera);
  std::replace(word.begin(), word.end(), ':', '_');
  return format("{}.{}.json", clip_id, word);
}

std::optional<std::string> camera_names_refusal(std::span<const ClipCamera> cameras,
                                                std::string_view clip_id) {
  // An id the clip refuses is refused as itself, before any file is named with it.
  const bool id_taken = check_clip_id(clip_id).ok();
  // Each frame list's name without the clip id, and the first camera it is the file of.
  std::unordered_map<std::string, std::size_t> first_of;
  first_of.reserve(cameras.size());
  for (std::size_t k = 0; k < cameras.size(); ++k) {
    const std::string& name = cameras[k].name;
    // With an empty id the name starts at its dot, so adding the id's size gives the full length:
    // 5 for run-7 and 18 for ".camera_front.json" make 23.
    std::string file = frame_list_name("", name);
    const std::size_t bytes = clip_id.size() + file.size();
    if (id_taken && bytes > kLongestFileName) {
      return format(
          "sensors[{}].name is {}: its frame list {{clip_id}}{} would have a name of {} bytes "
          "with the clip id of {}, and a file's name holds at most {}",
          k, support::quoted_literal(name), file, bytes, clip_id.size(), kLongestFileName);
    }
    // An existing entry is left alone, so the map keeps the first camera of each file name, and a
    // clash names that one. The file name may be moved here because the length check is done with
    // it.
    const auto [at, first] = first_of.try_emplace(std::move(file), k);
    if (first) continue;
    const std::size_t other = at->second;
    return format(
        "sensors[{}].name is {}, whose frames would go to the file of sensors[{}]'s {}, "
        "{{clip_id}}{}: a clip holds a frame list for each camera, named after it with every "
        "\":\" written \"_\", so no two cameras' names may be the same once it is",
        k, support::quoted_literal(name), other, support::quoted_literal(cameras[other].name),
        at->first);
  }
  return std::nullopt;
}

}  // namespace korvane::clipgt
