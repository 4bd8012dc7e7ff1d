// The Lane class: one lane of a road's cross-section, checked when it is made.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/keywords/keywords.hpp"
#include "core/map/values.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/lane_state.hpp"
#include "module/profile_args.hpp"
#include "support/ascii.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::module {

namespace {

using bind::PyError;
using support::Result;

constexpr const char* kLaneDoc =
    "Lane(width, direction=\"forward\", type_=\"driving\", speed_limit_kph=None, side=None, "
    "left_marking=\"solid\", right_marking=\"solid\", marking_color=\"white\", "
    "width_profile=None, taper=\"linear\", height=None, height_profile=None)\n--\n\n"
    "One lane of a road's cross-section.\n\n"
    "`width` is in metres; `width_profile` of `(station, width)` pairs makes it vary along\n"
    "the road, joined by a `taper` of \"linear\" or \"smooth\". `speed_limit_kph` is in km/h.\n"
    "`height` of `(inner, outer)`, or `height_profile` of `(station, inner, outer)`, lifts\n"
    "the lane's edges off the road surface. A lane never changes once made.";

constexpr auto kNew = bind::signature(
    "Lane",
    bind::arg<bind::Float>("width"),
    bind::arg<bind::Str>("direction", "forward"),
    bind::arg<bind::Str>("type_", "driving"),
    bind::arg<bind::Optional<bind::Float>>("speed_limit_kph", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("side", bind::none_default),
    bind::arg<bind::Str>("left_marking", "solid"),
    bind::arg<bind::Str>("right_marking", "solid"),
    bind::arg<bind::Str>("marking_color", "white"),
    bind::arg<WidthProfileArg>("width_profile", bind::none_default),
    bind::arg<bind::Str>("taper", "linear"),
    bind::arg<bind::Optional<bind::Pair>>("height", bind::none_default),
    bind::arg<HeightProfileArg>("height_profile", bind::none_default));

// "forward" or "backward", matched with ASCII capitals folded.
Result<core::Direction, PyError> parse_direction(std::string_view word) {
  const std::string folded = support::ascii_lower(word);
  if (folded == "forward") return core::Direction::Forward;
  if (folded == "backward") return core::Direction::Backward;
  return support::fail(PyError::value_error(support::format(
      "direction must be 'forward' or 'backward', got {}", support::quoted_literal(folded))));
}

Result<core::Side, PyError> parse_side(std::string_view word) {
  const std::string folded = support::ascii_lower(word);
  if (folded == "left") return core::Side::Left;
  if (folded == "right") return core::Side::Right;
  return support::fail(PyError::value_error(support::format(
      "side must be 'left' or 'right', got {}", support::quoted_literal(folded))));
}

Result<core::LineColor, PyError> parse_color(std::string_view word) {
  const std::string folded = support::ascii_lower(word);
  if (folded == "white") return core::LineColor::White;
  if (folded == "yellow") return core::LineColor::Yellow;
  return support::fail(PyError::value_error(support::format(
      "marking colour must be 'white' or 'yellow', got {}", support::quoted_literal(folded))));
}

// A boundary: its marking word, then the colour word (checked again for each boundary).
Result<core::BoundaryMarking, PyError> parse_boundary(std::string_view marking,
                                                      std::string_view color) {
  const auto style = core::parse_boundary_marking(marking);
  if (!style) {
    return support::fail(PyError::value_error(
        support::format("unknown road marking {}", support::quoted_literal(marking))));
  }
  auto line_color = parse_color(color);
  if (!line_color) return support::fail(std::move(line_color).error());
  return core::BoundaryMarking{*style, line_color.value()};
}

std::string_view direction_word(core::Direction direction) {
  return direction == core::Direction::Backward ? "backward" : "forward";
}

std::string_view lane_type_word(core::LaneType type) {
  switch (type) {
    case core::LaneType::Driving:
      return "driving";
    case core::LaneType::Shoulder:
      return "shoulder";
    case core::LaneType::Border:
      return "border";
    case core::LaneType::Sidewalk:
      return "sidewalk";
    case core::LaneType::Biking:
      return "biking";
    case core::LaneType::Parking:
      return "parking";
    case core::LaneType::Restricted:
      return "restricted";
    case core::LaneType::None:
      return "none";
  }
  return "none";
}

// Every check runs in a fixed order; the first failure ends the construction.
Result<LaneState, PyError> make_lane(double width, std::string direction, std::string type,
                                     std::optional<double> speed_limit_kph,
                                     std::optional<std::string> side, std::string left_marking,
                                     std::string right_marking, std::string marking_color,
                                     std::optional<std::vector<bind::Vec2>> width_knots,
                                     std::string taper, std::optional<bind::Vec2> height,
                                     std::optional<std::vector<bind::Vec3>> height_knots) {
  core::LaneSpec lane;

  // Given a profile, `width` is neither checked nor kept, and without one `taper` is not read.
  if (width_knots) {
    auto profile = width_profile(*width_knots, taper);
    if (!profile) return support::fail(std::move(profile).error());
    lane.width = std::move(profile).value();
  } else {
    auto checked = core::PositiveWidth::make(width);
    if (!checked) return support::fail(bind::exception(checked.error()));
    lane.width = core::WidthProfile::constant(width);
  }

  auto travel = parse_direction(direction);
  if (!travel) return support::fail(std::move(travel).error());
  lane.direction = travel.value();

  const auto lane_type = core::parse_lane_type(type);
  if (!lane_type) {
    return support::fail(PyError::value_error(
        support::format("unknown lane type {}", support::quoted_literal(type))));
  }
  lane.lane_type = *lane_type;

  auto left = parse_boundary(left_marking, marking_color);
  if (!left) return support::fail(std::move(left).error());
  lane.left_marking = left.value();
  auto right = parse_boundary(right_marking, marking_color);
  if (!right) return support::fail(std::move(right).error());
  lane.right_marking = right.value();

  if (speed_limit_kph) {
    auto limit = core::SpeedLimit::make(*speed_limit_kph / 3.6);
    if (!limit) return support::fail(bind::exception(limit.error()));
    lane.speed_limit = limit.value().value;
  }

  if (side) {
    auto which = parse_side(*side);
    if (!which) return support::fail(std::move(which).error());
    lane.side = which.value();
  }

  if (height && height_knots) {
    return support::fail(PyError::value_error("give height or height_profile, not both"));
  }
  if (height) {
    auto constant = core::LaneHeight::constant((*height)[0], (*height)[1]);
    if (!constant) return support::fail(bind::exception(constant.error()));
    lane.height = std::move(constant).value();
  } else if (height_knots) {
    auto profile = height_profile(*height_knots);
    if (!profile) return support::fail(std::move(profile).error());
    lane.height = std::move(profile).value();
  }

  return LaneState{std::move(lane)};
}

// The width where the lane starts: a profile holds its first width before its first knot.
double start_width(const LaneState& lane) {
  const auto& knots = lane.description.width.knots;
  KORVANE_ASSERT(!knots.empty(), "a lane's width profile is never empty");
  return knots.front().width;
}

bind::PyResult lane_repr(const LaneState& lane) {
  return bind::to_python(support::format(
      "Lane(width={}, direction={}, type_={})", start_width(lane),
      support::quoted_literal(direction_word(lane.description.direction)),
      support::quoted_literal(lane_type_word(lane.description.lane_type))));
}

bind::PyResult get_width(const LaneState& lane) { return bind::to_python(start_width(lane)); }

bind::PyResult get_width_profile(const LaneState& lane) {
  return bind::list(lane.description.width.knots, [](const core::WidthKnot& knot) {
    return bind::tuple(knot.station, knot.width);
  });
}

bind::PyResult get_height_profile(const LaneState& lane) {
  return bind::list(lane.description.height.knots, [](const core::HeightKnot& knot) {
    return bind::tuple(knot.station, knot.inner, knot.outer);
  });
}

bind::PyResult get_direction(const LaneState& lane) {
  return bind::to_python(direction_word(lane.description.direction));
}

bind::PyResult get_type(const LaneState& lane) {
  return bind::to_python(lane_type_word(lane.description.lane_type));
}

const bind::Getter kWidth = bind::getter<get_width>(
    "width",
    "The lane's width where it starts, in metres: the width at its first width knot, which\n"
    "holds before that knot. See `width_profile` for the whole of a tapering lane.");
const bind::Getter kHeightProfile = bind::getter<get_height_profile>(
    "height_profile",
    "The heights of the lane's inner and outer edges above the road surface as\n"
    "`(station, inner, outer)` triples; empty for a lane on the surface.");
const bind::Getter kWidthProfile = bind::getter<get_width_profile>(
    "width_profile", "The lane's width as `(station, metres)` pairs.");
const bind::Getter kDirection = bind::getter<get_direction>(
    "direction", "The direction of travel: \"forward\" or \"backward\".");
const bind::Getter kType = bind::getter<get_type>(
    "type_",
    "The lane type: \"driving\", \"shoulder\", \"border\", \"sidewalk\", \"biking\",\n"
    "\"parking\", \"restricted\" or \"none\".");

bind::ClassDef define_lane() {
  bind::ClassDef def;
  def.doc = kLaneDoc;
  def.constructor = bind::constructor<make_lane, kNew>();
  def.repr = bind::repr<lane_repr>();
  def.getters = {&kWidth, &kHeightProfile, &kWidthProfile, &kDirection, &kType};
  return def;
}

}  // namespace

constinit bind::Class<LaneState> lane_class("Lane", &define_lane);

}  // namespace korvane::module
