/*
 * Checks the stretches in the caller's order and returns at the first fault, so a refusal speaks
 * of the lowest bad index. Each number is held to the map range before any comparison with the
 * road, so the later tests never meet a NaN.
 */
#include "core/description/structure_spans.hpp"

#include <cstddef>
#include <string>

#include "core/errors/map_range.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

EditResult<void> refused(std::string text) {
  return support::fail(MapEditError::message_text(text).about("spans"));
}

}  // namespace

EditResult<void> check_structure_spans(std::span<const RoadSpan> spans,
                                       std::span<const double> road_lengths) {
  // Lengths are matched to spans by index, so the two must be equally long.
  KORVANE_ASSERT(road_lengths.size() == spans.size(), "a length for every span's road");
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const RoadSpan& span = spans[i];
    if (!in_map_range(span.from)) {
      return refused(support::format("spans[{}][1] is {}, {}", i, span.from,
                                     why_not_held(span.from)));
    }
    if (!in_map_range(span.to)) {
      return refused(
          support::format("spans[{}][2] is {}, {}", i, span.to, why_not_held(span.to)));
    }
    // An end may overshoot its road by up to kSpanEndSlack, here and at the far end.
    if (span.from < -kSpanEndSlack) {
      return refused(support::format(
          "spans[{}][1] is {}, before the start of {}: a stretch starts at station 0 or later", i,
          span.from, span.road));
    }
    const double length = road_lengths[i];
    if (span.to > length + kSpanEndSlack) {
      return refused(support::format("spans[{}][2] is {}, beyond the end of {}, which is {} m long",
                                     i, span.to, span.road, length));
    }
    // Reversed stretches fail here as well: from 50 to 10 gives -40, below kShortestSpan.
    if (!(span.to - span.from >= kShortestSpan)) {
      return refused(support::format(
          "spans[{}][2] is {}, not {} m past spans[{}][1] ({}): a structure carries {} m of road "
          "or more",
          i, span.to, kShortestSpan, i, span.from, kShortestSpan));
    }
  }
  return {};
}

}  // namespace korvane::core
