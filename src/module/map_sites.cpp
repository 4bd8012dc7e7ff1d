// The parts of the land: add_pit, add_heap, add_pad, add_hill and add_river enter a pit, a
// heap, a pad, a hill or a river in the map's environment lists. Each converts its arguments,
// checks the item, refuses a read map only then, and enters it; the land is shaped when the
// map is built.
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "environment/sites/new_parts.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/map_receivers.hpp"
#include "module/number_args.hpp"
#include "module/pit_state.hpp"
#include "module/profile_args.hpp"
#include "project/site_edits.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

using bind::PyResult;
using Points = std::vector<bind::Vec3>;

// Each argument has a default, so a bare call gives a whole pit: 6 benches of 12 m make it 72 m
// deep. As the rim lies at the centre's height, the floor is 72 m below `centre`.
constexpr auto kAddPit = bind::signature(
    "add_pit",
    bind::arg<bind::Str>("name", "pit"),
    bind::arg<NumberPoint>("centre", bind::Vec3{0.0, 0.0, 0.0}),
    bind::arg<Number>("heading", 0.0),
    bind::arg<NumberPair>("floor", bind::Vec2{220.0, 140.0}),
    bind::arg<bind::UInt64>("benches", 6),
    bind::arg<Number>("bench_height", 12.0),
    bind::arg<Number>("bench_width", 10.0),
    bind::arg<Number>("face_angle", 70.0),
    bind::arg<bind::Optional<bind::Str>>("site", bind::none_default));

// The four arguments that shape a particular heap must be given; only the slope, the name and the
// site can be left out. `name` has no fixed default because it falls back on `kind`, which a
// signature cannot express.
constexpr auto kAddHeap = bind::signature(
    "add_heap",
    bind::arg<bind::Str>("kind"),
    bind::arg<NumberPoint>("centre"),
    bind::arg<Number>("radius"),
    bind::arg<Number>("height"),
    bind::arg<Number>("repose", 37.0),
    bind::arg<bind::Optional<bind::Str>>("name", bind::none_default),
    bind::arg<bind::Optional<bind::Str>>("site", bind::none_default));

// The seed defaults to a fixed 0, not to a random number, so repeating a call repeats its seed.
// Another layout of buildings needs another seed.
constexpr auto kAddPad = bind::signature(
    "add_pad",
    bind::arg<bind::List<NumberPoint>>("outline"),
    bind::arg<bind::Optional<bind::Str>>("buildings", bind::none_default),
    bind::arg<bind::UInt64>("seed", 0),
    bind::arg<bind::Str>("name", "pad"),
    bind::arg<bind::Optional<bind::Str>>("site", bind::none_default));

// The only part of the land here without a `site` argument, and the only one whose method returns
// None.
constexpr auto kAddHill = bind::signature(
    "add_hill",
    bind::arg<bind::List<NumberPoint>>("crest"),
    bind::arg<Number>("width"),
    bind::arg<Number>("height"),
    bind::arg<bind::Str>("name", "hill"));

// `bank_slope` is a ratio, not an angle: the default 2.0 runs the bank out 2 m for each metre it
// falls. The slopes of a heap and a pit are in degrees instead.
constexpr auto kAddRiver = bind::signature(
    "add_river",
    bind::arg<bind::List<NumberPoint>>("centre"),
    bind::arg<Number>("width"),
    bind::arg<Number>("depth"),
    bind::arg<Number>("bank_slope", 2.0),
    bind::arg<bind::Str>("name", "river"),
    bind::arg<bind::Optional<bind::Str>>("site", bind::none_default));

// The order must be kept, since it carries meaning: a pad's outline runs anticlockwise and a
// river's centre follows the flow. An empty list passes through as empty; whether there are enough
// points is for the check_new functions to decide.
std::vector<core::Point3> points_of(const Points& given) {
  std::vector<core::Point3> out;
  out.reserve(given.size());
  for (const bind::Vec3& p : given) out.push_back(point(p));
  return out;
}

// Sets the order the other bodies follow: fill in the spec, check it, ask for the project, enter
// the item, and only then make the result. Each step returns its error at once, so a later step
// can rely on the earlier ones.
PyResult add_pit(MapEdit& map, std::string name, bind::Vec3 centre, double heading,
                 bind::Vec2 floor, std::uint64_t benches, double bench_height, double bench_width,
                 double face_angle, std::optional<std::string> site) {
  // Only `heading` changes unit, from degrees to radians: 90 becomes about 1.5708. `face_angle`
  // stays in degrees. `floor` is split by position, length first and width second, so the pair
  // must not be given the other way round.
  environment::PitSpec pit{.name = std::move(name),
                           .site = std::move(site),
                           .centre = point(centre),
                           .heading = heading * std::numbers::pi / 180.0,
                           .floor_length = floor[0],
                           .floor_width = floor[1],
                           .benches = benches,
                           .bench_height = bench_height,
                           .bench_width = bench_width,
                           .face_angle = face_angle};
  // Needs only the spec, not the map. A refusal here leaves `taken()` false, so the built map
  // stays as it was.
  KORVANE_TRY(environment::check_new_pit(pit));
  KORVANE_TRY_ASSIGN(core::Project* project, map.project());
  // The pit is passed without a move, unlike the other parts of the land, because the `Pit`
  // returned below is made from the same spec.
  KORVANE_TRY(core::add_pit(*project, pit));
  // The last use of the spec, so it can be moved now. The `Pit` keeps the spec itself rather than
  // a pointer into the project.
  return pit_class.make(PitState{std::move(pit)});
}

PyResult add_heap(MapEdit& map, std::string kind, bind::Vec3 centre, double radius, double height,
                  double repose, std::optional<std::string> name,
                  std::optional<std::string> site) {
  // The order of the members matters. Initialisers in braces run from first to last, so `name`
  // copies `kind` before `kind` is moved from; a heap of kind "stockpile" without a name is called
  // "stockpile". With the two the other way round, the name would be read from a string already
  // moved away.
  environment::HeapSpec heap{.name = name ? std::move(*name) : kind,
                             .kind = std::move(kind),
                             .site = std::move(site),
                             .centre = point(centre),
                             .radius = radius,
                             .height = height,
                             .repose = repose};
  // The toe must be wide enough for the sides to reach the top. At the default 37 degrees a side
  // runs out about 1.33 m for each metre of height, so a heap 12 m high needs a radius of some
  // 15.9 m before any flat top is left.
  KORVANE_TRY(environment::check_new_heap(heap));
  KORVANE_TRY_ASSIGN(core::Project* project, map.project());
  // The identifier is known as soon as the heap is entered, though the land cover it names exists
  // only once the map is built. `heap` must not be used after this move.
  KORVANE_TRY_ASSIGN(const core::LandCoverId id, core::add_heap(*project, std::move(heap)));
  return bind::to_python(id);
}

// The rules first, so that a pad whose rules fail is refused before its outline is looked at.
PyResult add_pad(MapEdit& map, Points outline, std::optional<std::string> buildings,
                 std::uint64_t seed, std::string name, std::optional<std::string> site) {
  // The pad stores what this returns, not the caller's `buildings`. None is a valid result and
  // means a pad without buildings, which is why it is kept as an optional.
  KORVANE_TRY_ASSIGN(std::optional<std::string> rules,
                     environment::pad_building_rules(buildings));
  environment::PadSpec pad{.name = std::move(name),
                           .outline = points_of(outline),
                           .building_rules = std::move(rules),
                           .seed = seed,
                           .site = std::move(site)};
  // Sees the whole spec, with the outline already converted, so an outline with too few points is
  // refused here and not by points_of.
  KORVANE_TRY(environment::check_new_pad(pad));
  KORVANE_TRY_ASSIGN(core::Project* project, map.project());
  // This comes after both checks, so a pad reaches the project only with rules and an outline that
  // have passed.
  KORVANE_TRY_ASSIGN(const core::LandCoverId id, core::add_pad(*project, std::move(pad)));
  return bind::to_python(id);
}

// A crest of a single point is valid and gives a round hill, whereas a river needs two points to
// have a direction.
PyResult add_hill(MapEdit& map, Points crest, double width, double height, std::string name) {
  environment::HillSpec hill{
      .name = std::move(name), .crest = points_of(crest), .width = width, .height = height};
  // The name is already in the spec by now, so a refusal can say which hill it is about. Hills
  // have no identifier to tell them apart by.
  KORVANE_TRY(environment::check_new_hill(hill));
  KORVANE_TRY_ASSIGN(core::Project* project, map.project());
  // There is no identifier to hand back, so only the error is looked at and the method returns
  // None.
  KORVANE_TRY(core::add_hill(*project, std::move(hill)));
  return bind::none();
}

PyResult add_river(MapEdit& map, Points centre, double width, double depth, double bank_slope,
                   std::string name, std::optional<std::string> site) {
  environment::RiverSpec river{.name = std::move(name),
                               .site = std::move(site),
                               .centre = points_of(centre),
                               .width = width,
                               .depth = depth,
                               .bank_slope = bank_slope};
  // The bed is what the two banks leave of the width: `width` less twice `bank_slope` times
  // `depth`. A river 20 m wide and 3 m deep with slope 2 keeps 20 - 12 = 8 m; at 5 m deep nothing
  // is left, and the river is refused because the bed must be more than 1 m wide.
  KORVANE_TRY(environment::check_new_river(river));
  KORVANE_TRY_ASSIGN(core::Project* project, map.project());
  // As with heaps and pads, the caller gets the land cover's identifier now and can use it to find
  // the river in the built map.
  KORVANE_TRY_ASSIGN(const core::LandCoverId id, core::add_river(*project, std::move(river)));
  return bind::to_python(id);
}

}  // namespace

// The ranges in this text restate what the body has checked before it enters the pit, so a changed
// limit has to be changed here too. The defaults stand only in the signature.
const bind::Method map_add_pit = bind::method<add_pit, kAddPit>(
    bind::returns("Pit"),
    "Adds an open pit: an elliptical floor `floor` = `(length, width)` metres round `centre`,\n"
    "its long axis `heading` degrees anticlockwise from +x, and `benches` faces of\n"
    "`bench_height` metres at `face_angle` degrees stepped up from it with `bench_width`\n"
    "metre steps between them, to a rim at the centre's height.\n\n"
    "`floor`, `bench_height` and `bench_width` are greater than zero, `benches` is 1 or\n"
    "more and `face_angle` from 10 to below 89. `name` holds a letter or digit at least;\n"
    "the pit's land cover is named after it, as its `land_cover` says. The pit lays out no\n"
    "road: draw roads into it through `Pit.ramp()`. `site` names the site it belongs to (its\n"
    "own name when left out). Returns the `Pit`.");

// Two heaps of one kind without names would both be called after the kind, which is why the text
// asks for names of their own.
const bind::Method map_add_heap = bind::method<add_heap, kAddHeap>(
    bind::returns("str"),
    "Adds a heap of `kind` (a stockpile, a waste dump ...): a toe circle of `radius` metres\n"
    "round `centre`, sides at `repose` degrees and a flat top `height` metres up.\n\n"
    "`radius` and `height` are greater than zero, and `repose` from 5 to below 80, with the\n"
    "toe wide enough for the height at that slope. `name` is the kind when left out, so two\n"
    "heaps of one kind need names of their own; it holds a letter or digit at least. `site`\n"
    "names the site the heap belongs to (its own name when left out). Returns the identifier\n"
    "of the land cover the heap becomes once the map is built.");

// The range given for `seed` is that of the `std::uint64_t` the body takes, so it holds only as
// long as that type does.
const bind::Method map_add_pad = bind::method<add_pad, kAddPad>(
    bind::returns("str"),
    "Adds a pad: a yard levelled at the mean height of its `outline` (anticlockwise points,\n"
    "three at least).\n\n"
    "`buildings` is a built-in rule set's name (see `building_presets()`) or rules written\n"
    "out, checked at once; None for a pad without buildings. The buildings are generated\n"
    "with `seed` (a whole number from 0 to 2**64 - 1) on lots inside the pad. `name` holds a\n"
    "letter or digit at least; `site` names the site the pad belongs to (its own name when\n"
    "left out). Returns the identifier of the land cover the pad becomes once the map is\n"
    "built.");

const bind::Method map_add_hill = bind::method<add_hill, kAddHill>(
    bind::returns("None"),
    "Swells the land along `crest` (one point for a round hill) by `height` metres, over\n"
    "`width` metres from foot to foot, both greater than zero. `name` says which hill a\n"
    "refusal is about.");

// The points lie at the height of the bank tops, not of the bed, so `depth` is measured down from
// them.
const bind::Method map_add_river = bind::method<add_river, kAddRiver>(
    bind::returns("str"),
    "Cuts a river along `centre` (points at the bank tops, in the direction of flow):\n"
    "`width` metres from bank top to bank top, `depth` metres deep, its banks running out\n"
    "`bank_slope` metres for each metre they fall (zero or more), leaving a bed more than\n"
    "1 m wide. `centre` has two points at least. `name` holds a letter or digit at least;\n"
    "`site` names the site the river belongs to (its own name when left out). Returns the\n"
    "identifier of the land cover the river becomes once the map is built.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_add_pit, &map_add_heap, &map_add_pad,
                                                 &map_add_hill, &map_add_river});

}  // namespace korvane::module
