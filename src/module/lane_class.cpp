// The Lane class: one lane of a road's cross-section, checked when it is made.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/description/lane_request.hpp"
#include "core/keywords/keywords.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/lane_state.hpp"
#include "module/number_args.hpp"
#include "module/profile_args.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/quoted.hpp"

namespace korvane::module {

namespace {

using bind::PyError;
using support::Result;

// make_lane compares none of these words itself but hands them to core::lane_spec, so a word or
// limit changed there has to be changed in this text too.
constexpr const char* kLaneDoc =
    "One lane of a road's cross-section.\n\n"
    "`width` is in metres, greater than zero; `width_profile` of `(station, width)` pairs\n"
    "makes it vary along the road (`width` is then not used), joined by a `taper` of\n"
    "\"linear\" or \"smooth\" (also \"ease\"). `direction` is the way traffic runs along the\n"
    "road, \"forward\" or \"backward\". `type_` is \"driving\", \"shoulder\", \"border\",\n"
    "\"sidewalk\" (also \"walking\"), \"biking\" (also \"bicycle\"), \"parking\",\n"
    "\"restricted\" or \"none\". `speed_limit_kph` is in km/h, at least 1; None for none.\n"
    "`side` is \"left\" or \"right\" of the road's reference line; None puts the lane on the\n"
    "side its direction drives on.\n\n"
    "`left_marking` and `right_marking` are the markings on the lane's two edges: \"none\",\n"
    "\"solid\", \"broken\" (also \"dashed\"), \"solid_solid\", \"broken_solid\",\n"
    "\"solid_broken\" (\"_\" or a space between the two) or \"curb\" (also \"kerb\",\n"
    "\"curbstone\"). `marking_color` is both markings' colour, \"white\" or \"yellow\".\n"
    "Letter case does not count in any of these words.\n\n"
    "`height` of `(inner, outer)` metres, or `height_profile` of `(station, inner, outer)`,\n"
    "lifts the lane's edges off the road surface; not both. Stations are metres along the\n"
    "road. A lane never changes once made.";

// The order is that of make_lane's parameters, whose names differ in places: width_profile arrives
// as width_knots and type_ as type. Only width has no default, so Lane(3.5) is a forward driving
// lane with solid white markings on both edges, no speed limit and no heights.
constexpr auto kNew = bind::signature(
    "Lane",
    bind::arg<Number>("width"),
    bind::arg<bind::Str>("direction", "forward"),
    bind::arg<bind::Str>("type_", "driving"),
    bind::arg<bind::Optional<Number>>("speed_limit_kph", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("side", bind::none_default),
    bind::arg<bind::Str>("left_marking", "solid"),
    bind::arg<bind::Str>("right_marking", "solid"),
    bind::arg<bind::Str>("marking_color", "white"),
    bind::arg<WidthProfileArg>("width_profile", bind::none_default),
    bind::arg<bind::Str>("taper", "linear"),
    bind::arg<bind::Optional<NumberPair>>("height", bind::none_default),
    bind::arg<HeightProfileArg>("height_profile", bind::none_default));

// Every check runs in a fixed order; the first failure ends the construction.
Result<LaneState, PyError> make_lane(double width, std::string direction, std::string type,
                                     std::optional<double> speed_limit_kph,
                                     std::optional<std::string> side, std::string left_marking,
                                     std::string right_marking, std::string marking_color,
                                     std::optional<std::vector<bind::Vec2>> width_knots,
                                     std::string taper, std::optional<bind::Vec2> height,
                                     std::optional<std::vector<bind::Vec3>> height_knots) {
  // A view into `side`, which is a by-value parameter and so lives until the function returns; the
  // view is still good during the lane_spec call. None stays nullopt and is not turned into an
  // empty text.
  std::optional<std::string_view> side_word;
  if (side) side_word = *side;
  std::optional<std::pair<double, double>> edges;
  // Repacks the two-number array as the pair lane_spec takes, inner edge first: a height of (0.15,
  // 0.1) becomes the edges 0.15 and 0.1.
  if (height) edges.emplace((*height)[0], (*height)[1]);
  // Everything is passed on as it came, even `width` beside a width profile or `height` beside a
  // height profile: this function makes no choice between them. An error returns from here, before
  // any LaneState exists.
  KORVANE_TRY_ASSIGN(core::LaneSpec lane,
                     core::lane_spec(width, direction, type, speed_limit_kph, side_word,
                                     left_marking, right_marking, marking_color,
                                     each(width_knots, width_knot), taper, edges,
                                     each(height_knots, height_knot)));
  // Reached only with a spec that lane_spec accepted, so the getters and the repr below read the
  // values without checking them again.
  return LaneState{std::move(lane)};
}

// The width where the lane starts: a profile holds its first width before its first knot.
double start_width(const LaneState& lane) {
  // The first knot's station is not looked at: knots (0, 3.5), (50, 3.0) give 3.5, and so do knots
  // (20, 3.5), (50, 3.0).
  const auto& knots = lane.description.width.knots;
  // front() on an empty vector is undefined behaviour, so the invariant is asserted before the
  // read. Both the `width` getter and the repr come through here.
  KORVANE_ASSERT(!knots.empty(), "a lane's width profile is never empty");
  return knots.front().width;
}

bind::PyResult lane_repr(const LaneState& lane) {
  // Shows three values only, and of a tapering lane just its starting width, so two lanes that
  // differ can print the same text. The words are made from the stored direction and type, not
  // from what the caller typed: a lane made as "walking" reads "sidewalk".
  return bind::to_python(support::format(
      "Lane(width={}, direction={}, type_={})", support::shortest(start_width(lane)),
      support::quoted_literal(core::direction_word(lane.description.direction)),
      support::quoted_literal(core::lane_type_word(lane.description.lane_type))));
}

bind::PyResult get_width(const LaneState& lane) { return bind::to_python(start_width(lane)); }

bind::PyResult get_width_profile(const LaneState& lane) {
  // One tuple for each knot, in stored order. Since the knots are never empty, a lane of constant
  // width gives at least one pair here too.
  return bind::list(lane.description.width.knots, [](const core::WidthKnot& knot) {
    return bind::tuple(knot.station, knot.width);
  });
}

bind::PyResult get_height_profile(const LaneState& lane) {
  // Unlike the width knots these may be empty, and an empty list goes out as an empty Python list,
  // not as None.
  return bind::list(lane.description.height.knots, [](const core::HeightKnot& knot) {
    return bind::tuple(knot.station, knot.inner, knot.outer);
  });
}

bind::PyResult get_direction(const LaneState& lane) {
  // The word comes from the same function as in the repr, so the two cannot disagree.
  return bind::to_python(core::direction_word(lane.description.direction));
}

bind::PyResult get_type(const LaneState& lane) {
  return bind::to_python(core::lane_type_word(lane.description.lane_type));
}

// The getters are objects at namespace scope because define_lane stores their addresses in the
// definition it returns; a local one would be gone by the time the class is used.
const bind::Getter kWidth = bind::getter<get_width>(
    "width", bind::returns("float"),
    "The lane's width where it starts, in metres: the width at its first width knot, which\n"
    "holds before that knot. See `width_profile` for the whole of a tapering lane.");
const bind::Getter kHeightProfile = bind::getter<get_height_profile>(
    "height_profile", bind::returns("list[tuple[float, float, float]]"),
    "The heights of the lane's inner and outer edges above the road surface as\n"
    "`(station, inner, outer)` triples; empty for a lane on the surface.");
const bind::Getter kWidthProfile = bind::getter<get_width_profile>(
    "width_profile", bind::returns("list[tuple[float, float]]"),
    "The lane's width as `(station, metres)` pairs.");
const bind::Getter kDirection = bind::getter<get_direction>(
    "direction", bind::returns("str"),
    "The direction of travel: \"forward\" or \"backward\".");
const bind::Getter kType = bind::getter<get_type>(
    "type_", bind::returns("str"),
    "The lane type: \"driving\", \"shoulder\", \"border\", \"sidewalk\", \"biking\",\n"
    "\"parking\", \"restricted\" or \"none\".");

bind::ClassDef define_lane() {
  bind::ClassDef def;
  def.doc = kLaneDoc;
  // kNew is a template argument here, so it has to stay a constexpr object; the pairing with
  // make_lane is settled when this is compiled.
  def.constructor = bind::constructor<make_lane, kNew>();
  def.repr = bind::repr<lane_repr>();
  // These functions take the lane as const and no setter is given, which is how a lane stays as it
  // was made. A new getter has to be added to this list to belong to the class.
  def.getters = {&kWidth, &kHeightProfile, &kWidthProfile, &kDirection, &kType};
  return def;
}

}  // namespace

// Outside the unnamed namespace so that other files can name the class; constinit has it ready
// before any dynamic initialisation.
constinit bind::Class<LaneState> lane_class("Lane", &define_lane);

}  // namespace korvane::module
