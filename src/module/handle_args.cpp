#include "module/handle_args.hpp"

#include <string>

#include "support/ascii.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::module {

namespace {

// "start" or "end" after ASCII lower-casing; a refusal quotes the lower-cased word after
// `sentence`.
support::Result<core::End, bind::PyError> parse_end_word(std::string_view word,
                                                         std::string_view sentence) {
  const std::string folded = support::ascii_lower(word);
  if (folded == "start") return core::End::Start;
  if (folded == "end") return core::End::End;
  return support::fail(bind::PyError::value_error(
      support::format("{}{}", sentence, support::quoted_literal(folded))));
}

}  // namespace

core::LaneRef lane_ref(const LaneRefHandle& lane) { return core::LaneRef{lane.road, lane.index}; }

std::vector<core::LaneRef> lane_refs(const std::vector<LaneRefHandle>& lanes) {
  std::vector<core::LaneRef> out;
  out.reserve(lanes.size());
  for (const LaneRefHandle& lane : lanes) out.push_back(lane_ref(lane));
  return out;
}

std::optional<core::JunctionId> junction_id(const std::optional<JunctionHandle>& junction) {
  if (!junction) return std::nullopt;
  return junction->id;
}

support::Result<core::End, bind::PyError> parse_road_end(std::string_view word) {
  return parse_end_word(word, "a road end must be 'start' or 'end', got ");
}

support::Result<core::End, bind::PyError> parse_end(std::string_view word) {
  return parse_end_word(word, "end must be 'start' or 'end', got ");
}

}  // namespace korvane::module
