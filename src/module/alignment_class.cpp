// The Alignment class: a road's reference line built one piece at a time.
#include <string>

#include "core/errors/map_range.hpp"
#include "module/alignment_state.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/number_args.hpp"
#include "support/format.hpp"

namespace korvane::module {

namespace {

using bind::PyError;

// A piece's numbers as the caller gave them, for the refusal to quote.
struct PieceNumbers {
  double length = 0;
  double curvature = 0;
  double rise = 0;
  const char* curvature_name = "curvature";  // "curvature_end" for a spiral
};

// A piece the core refused, said of the argument it was refused for: "length is 0, which
// gives the piece no extent in the horizontal plane", "rise is 900000000, which takes the
// piece's end to a height of 1800000000, beyond what a map holds: its numbers are within
// ±1000000000".
PyError piece_refusal(const core::PieceError& error, const core::Alignment& alignment,
                      const PieceNumbers& numbers) {
  using Argument = core::PieceError::Argument;
  const char* name = error.argument == Argument::Rise        ? "rise"
                     : error.argument == Argument::Curvature ? numbers.curvature_name
                                                             : "length";
  const double value = error.argument == Argument::Rise        ? numbers.rise
                       : error.argument == Argument::Curvature ? numbers.curvature
                                                               : numbers.length;
  std::string what;
  switch (error.kind) {
    case core::PieceError::Kind::NoExtent:
      what = "which gives the piece no extent in the horizontal plane";
      break;
    case core::PieceError::Kind::NotFinite:
      what = core::why_not_held(value);
      break;
    case core::PieceError::Kind::BeyondMapRange:
      what = support::format(
          "which takes the piece{} {}",
          error.argument == Argument::Rise
              ? support::format("'s end to a height of {},", alignment.position.z + numbers.rise)
              : std::string(),
          core::beyond_what_a_map_holds());
      break;
  }
  return about_argument(
      name, PyError::value_error(support::format("{} is {}, {}", name, value, what)));
}

constexpr const char* kAlignmentDoc =
    "A road alignment built one piece at a time.\n\n"
    "Each call appends a piece that starts where the last one ended, pointing and curving\n"
    "the way it was, so the chain is continuous and smooth without the caller restating\n"
    "any of it. `start` is a point `(x, y, z)` in metres, `heading` in radians\n"
    "anticlockwise from +x.\n\n"
    "```python\n"
    "a = korvane.Alignment((0.0, 0.0, 0.0), heading=0.0)\n"
    "a.line(80.0, rise=1.0)\n"
    "a.spiral(60.0, 1 / 120, rise=1.0)\n"
    "a.arc(140.0, 1 / 120, rise=2.0)\n"
    "a.spiral(60.0, 0.0, rise=1.0)\n"
    "m.add_road([korvane.Lane(3.5)], alignment=a)\n"
    "```";

constexpr auto kNew = bind::signature("Alignment", bind::arg<NumberPoint>("start"),
                                      bind::arg<Number>("heading", 0.0));
constexpr auto kLine = bind::signature("line", bind::arg<Number>("length"),
                                       bind::arg<Number>("rise", 0.0));
constexpr auto kArc = bind::signature("arc", bind::arg<Number>("length"),
                                      bind::arg<Number>("curvature"),
                                      bind::arg<Number>("rise", 0.0));
constexpr auto kSpiral = bind::signature("spiral", bind::arg<Number>("length"),
                                         bind::arg<Number>("curvature_end"),
                                         bind::arg<Number>("rise", 0.0));

support::Result<AlignmentState, PyError> make_alignment(bind::Vec3 start, double heading) {
  return AlignmentState{core::Alignment::at({start[0], start[1], start[2]}, heading)};
}

// The core's operations change the alignment only when they append the piece, so a refused
// call leaves it exactly as it was. Its numbers are what a map holds (the converters held
// them to it); a piece the core still refuses is refused for the number that makes it so: a
// length too short to give it an extent, or a length or rise that takes it beyond what a map
// holds.
template <class Append>
bind::PyResult appended(const AlignmentState& state, const PieceNumbers& numbers,
                        const Append& append) {
  const support::Result<void, core::PieceError> outcome = append();
  if (!outcome) return support::fail(piece_refusal(outcome.error(), state.alignment, numbers));
  return bind::none();
}

bind::PyResult line(AlignmentState& state, double length, double rise) {
  return appended(state, {length, 0, rise},
                  [&] { return core::Alignment::line(state.alignment, length, rise); });
}

bind::PyResult arc(AlignmentState& state, double length, double curvature, double rise) {
  return appended(state, {length, curvature, rise}, [&] {
    return core::Alignment::arc(state.alignment, length, curvature, rise);
  });
}

bind::PyResult spiral(AlignmentState& state, double length, double curvature_end, double rise) {
  return appended(state, {length, curvature_end, rise, "curvature_end"}, [&] {
    return core::Alignment::spiral(state.alignment, length, curvature_end, rise);
  });
}

bind::PyResult alignment_repr(const AlignmentState& state) {
  const core::Alignment& a = state.alignment;
  return bind::to_python(
      support::format("Alignment(at=({:.3}, {:.3}, {:.3}), heading={:.4}, curvature={:.6})",
                      a.position.x, a.position.y, a.position.z, a.heading, a.curvature));
}

bind::PyResult get_point(const AlignmentState& state) {
  const core::Point3& p = state.alignment.position;
  return bind::tuple(p.x, p.y, p.z);
}

bind::PyResult get_heading(const AlignmentState& state) {
  return bind::to_python(state.alignment.heading);
}

bind::PyResult get_curvature(const AlignmentState& state) {
  return bind::to_python(state.alignment.curvature);
}

const bind::Method kLineMethod = bind::method<line, kLine>(
    bind::returns("None"),
    "Appends `length` metres of straight, climbing `rise` metres.");
const bind::Method kArcMethod = bind::method<arc, kArc>(
    bind::returns("None"),
    "Appends `length` metres of bend at `curvature` per metre, positive turning left,\n"
    "climbing `rise` metres.");
const bind::Method kSpiralMethod = bind::method<spiral, kSpiral>(
    bind::returns("None"),
    "Appends `length` metres of transition, curving from wherever the alignment currently\n"
    "curves to `curvature_end`, climbing `rise` metres.");

const bind::Getter kPoint = bind::getter<get_point>(
    "point", bind::returns("tuple[float, float, float]"),
    "Where the alignment has reached.");
const bind::Getter kHeading = bind::getter<get_heading>(
    "heading", bind::returns("float"),
    "The heading it is pointing in, radians.");
const bind::Getter kCurvature = bind::getter<get_curvature>(
    "curvature", bind::returns("float"),
    "The curvature it is turning at, per metre.");

bind::ClassDef define_alignment() {
  bind::ClassDef def;
  def.doc = kAlignmentDoc;
  def.constructor = bind::constructor<make_alignment, kNew>();
  def.repr = bind::repr<alignment_repr>();
  def.methods = {&kLineMethod, &kArcMethod, &kSpiralMethod};
  def.getters = {&kPoint, &kHeading, &kCurvature};
  return def;
}

}  // namespace

constinit bind::Class<AlignmentState> alignment_class("Alignment", &define_alignment);

}  // namespace korvane::module
