// How methods take roads, lanes, junctions and road ends from Python, and how they turn the
// handles into the core's references.
//
//   constexpr auto kConnect = bind::signature("connect",
//       bind::arg<RoadArg>("a"), bind::arg<EndWordArg>("end_a"), ...,
//       bind::arg<JunctionArg>("junction", bind::none_default));
//   ...
//   KORVANE_TRY_ASSIGN(const core::End end, core::read_word(core::kRoadEnds, end_a, "ends"));
//
// A road, a lane or a junction argument must be an instance of its handle class (taken
// shared while it is copied); an identifier text is a TypeError naming the argument. The
// inspection methods take a lane as its identifier text instead (bind::Str).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/description/lane_ref.hpp"
#include "core/ids/id.hpp"
#include "core/map/values.hpp"
#include "module/bind/convert.hpp"
#include "module/bind/error.hpp"
#include "module/classes.hpp"
#include "module/handles.hpp"
#include "support/result.hpp"

namespace korvane::module {

// A Road handle.
using RoadArg = bind::Record<road_class>;
// A LaneRef handle (the add methods).
using LaneArg = bind::Record<lane_ref_class>;
// A sequence of LaneRef handles, in the caller's order, duplicates kept.
using LaneListArg = bind::List<bind::Record<lane_ref_class>>;
// None or a Junction handle.
using JunctionArg = bind::Optional<bind::Record<junction_class>>;
// "start" or "end" in any case; read with core::kEnds or core::kRoadEnds.
using EndWordArg = bind::Str;

core::LaneRef lane_ref(const LaneRefHandle& lane);
std::vector<core::LaneRef> lane_refs(const std::vector<LaneRefHandle>& lanes);
std::optional<core::JunctionId> junction_id(const std::optional<JunctionHandle>& junction);

// An element named by a caller's text: the text itself when it begins with the kind's
// prefix ("road/"), else the prefix put in front. Nothing is trimmed or normalised.
template <class Tag>
core::Id<Tag> id_from_text(std::string_view text) {
  if (text.size() > Tag::kind.size() && text.substr(0, Tag::kind.size()) == Tag::kind &&
      text[Tag::kind.size()] == '/') {
    return core::Id<Tag>(text);
  }
  return core::Id<Tag>::named(text);
}

}  // namespace korvane::module
