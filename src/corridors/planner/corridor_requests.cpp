/*
 * Turns a caller's words and numbers into the typed records the planner reads. Each word is parsed
 * against its table, and one that does not parse is refused with the word quoted and its argument
 * named. Once the words have passed, the remaining fields are moved or copied over unchanged. A
 * corridor then goes through check_corridor as a whole, while an interchange is returned with its
 * numbers as they came.
 */
#include "corridors/planner/corridor_requests.hpp"

#include <utility>

#include "core/keywords/lane_words.hpp"
#include "corridors/plan/corridor_words.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "support/try.hpp"

namespace korvane::environment {

namespace {

using support::fail;

// The refusal of the caller's `word` for the argument `argument`.
CorridorError refused(std::string_view sentence, std::string_view word,
                      std::string_view argument) {
  return CorridorError::message_text(
             support::format("{} {}", sentence, support::quoted_literal(word)))
      .about(argument);
}

// The sentence that asks a kind taking a side for one; empty for the kinds that take none.
std::string_view missing_side(InterchangeKind kind) {
  switch (kind) {
    case InterchangeKind::Trumpet:
      return "a trumpet needs side= to say which side its crossroad stops on";
    case InterchangeKind::HalfDiamond:
      return "a half diamond needs side= to say whose slip roads it has";
    case InterchangeKind::Directional:
      return "a directional junction needs side= to say which side the other motorway comes "
             "from";
    // The empty sentence is also how interchange_spec_from tells that a kind takes no side, so a
    // new kind that needs one must get its own case here or its side is silently ignored.
    default:
      return {};
  }
}

}  // namespace

support::Result<core::Side, CorridorError> corridor_side(const std::string& word) {
  if (auto side = core::kSides.parse(word, support::kCallersExactly)) return *side;
  return fail(refused("a side is left or right, not", word, "side"));
}

support::Result<CorridorSpec, CorridorError> corridor_spec_from(CorridorRequest request) {
  KORVANE_TRY_ASSIGN(DesignStandard standard, DesignStandard::for_speed(request.design_speed));
  if (request.structures != "auto" && request.structures != "explicit") {
    return fail(refused("structures is auto or explicit, not", request.structures, "structures"));
  }
  // Empty means the caller asked for no urban form. A word that does not parse also gives an empty
  // value, so it is refused inside the branch and cannot pass for an unstated one.
  std::optional<UrbanForm> urban;
  if (request.urban) {
    urban = kUrbanForms.parse(*request.urban);
    if (!urban) return fail(refused("urban is elevated or sunken, not", *request.urban, "urban"));
  }
  CorridorSpec spec;
  spec.end_transition = request.end_transition;
  spec.name = std::move(request.name);
  spec.centre = std::move(request.centre);
  spec.profile = std::move(request.profile);
  spec.elevated = std::move(request.elevated);
  spec.sunken = std::move(request.sunken);
  spec.standard = standard;
  spec.lanes = request.lanes;
  spec.elevated_height = request.elevated_height;
  spec.sunken_depth = request.sunken_depth;
  // The word is known to be one of the two by now, so anything but "explicit" means "auto".
  spec.explicit_structures = request.structures == "explicit";
  spec.shared_deck = request.shared_deck;
  spec.urban = urban;
  // Comes last because it judges the filled record, not the request.
  KORVANE_TRY(check_corridor(spec));
  return spec;
}

support::Result<InterchangeSpec, CorridorError> interchange_spec_from(InterchangeRequest request) {
  // Parsed before the side, since the kind decides whether a side is needed at all.
  const std::optional<InterchangeKind> kind = kInterchangeKinds.parse(request.kind);
  if (!kind) {
    return fail(CorridorError::message_text(support::format(
        "unknown interchange {}; diamond, half_diamond, parclo, trumpet, cloverleaf, "
        "directional or stack",
        support::quoted_literal(request.kind))).about("kind"));
  }
  std::optional<core::Side> side;
  if (const std::string_view missing = missing_side(*kind); !missing.empty()) {
    if (!request.side) return fail(CorridorError::message_text(missing).about("side"));
    // Reached only for a kind that takes a side: a diamond sent with side "north" passes and keeps
    // no side, while a trumpet sent with it is refused.
    KORVANE_TRY_ASSIGN(side, corridor_side(*request.side));
  }
  const std::optional<TerminalControl> control = kTerminalControls.parse(request.control);
  if (!control) return fail(refused("control is signal or yield, not", request.control, "control"));

  InterchangeSpec spec;
  spec.name = std::move(request.name);
  spec.crossroad = std::move(request.crossroad);
  spec.crossroad_lanes = std::move(request.crossroad_lanes);
  spec.at = request.at;
  spec.terminal = request.terminal;
  spec.reach = request.reach;
  spec.kind = *kind;
  spec.side = side;
  spec.over = request.over;
  spec.control = *control;
  return spec;
}

}  // namespace korvane::environment
