/*
 * Holds the built-in rule sets as text and turns a caller's argument into the rule text to use.
 * Lookup goes through one table, kPresets, which also supplies the listing and the names in the
 * unknown-set error. A set added to that table therefore appears in all three. The comments inside
 * the rule texts are part of the strings and are returned with them.
 */
#include "buildings/presets.hpp"

#include <vector>

#include "support/ascii.hpp"
#include "support/utf8.hpp"

namespace korvane::buildings {

namespace {

// The named shares of Plot add up to 90%, which leaves 10% for Block. The roof is cut out of the
// extruded height, not added to it: a House of 6 to 9 keeps 3.5 to 6.5 of Walls under its 2.5 of
// Gable. Changing either number moves the eaves.
constexpr std::string_view kTown = R"rules(// A mixed street, which is what most of a town is.
attr Setback = 5
attr LotWidth = 15
attr LotDepth = 18
attr LotGap = 4
attr CornerClearance = 12
attr FloorHeight = 3.2

// Two metres of garden are kept all round so that neighbours do not meet at the fence.
Lot     --> Size(scope.x - 2, 0, scope.z - 2) Center(XZ) Plot
Plot    --> 45% House | 30% Terrace | 15% Shop | else: Block

// A pitched roof is the top of the mass, split off and given a shape;
// the IR keeps of it the shape, the rise and which way the ridge runs.
House   --> Extrude(rand(6, 9)) Split(Y) { ~1: Walls | 2.5: Gable }
Walls   --> I("house")
Terrace --> Split(X) { ~1: Unit | ~1: Unit }
Unit    --> Extrude(rand(6.5, 8.5)) Split(Y) { ~1: Party | 2: Gable }
Party   --> I("terrace")
Shop    --> Extrude(FloorHeight * 2) I("retail")
Block   --> Extrude(FloorHeight * rand(3, 5)) I("apartments")
Gable   --> Roof(Gable, height=scope.y) { Slope: Tiles | GableEnd: Wall }
)rules";

// Detached walls come out 3 to 5.5 high once the 2.5 of Cap is taken off, and those of a Wing 3 to
// 5. Both masses share Walls and Cap, so an edit to either rule changes both kinds of house.
constexpr std::string_view kSuburban = R"rules(// Detached houses on generous plots.
attr Setback = 7
attr LotWidth = 18
attr LotDepth = 22
attr LotGap = 6
attr CornerClearance = 14
attr FloorHeight = 3.0

Lot      --> Size(scope.x - 4, 0, scope.z - 8) Center(XZ) Plot
Plot     --> 70% Detached | else: WithWing

Detached --> Extrude(rand(5.5, 8.0)) Split(Y) { ~1: Walls | 2.5: Cap }
Walls    --> I("house")
// An L plan is a front range and a wing behind it: two buildings side
// by side rather than one, because neither of them stands on the other.
WithWing --> ShapeL(rand(7, 9), rand(6, 8)) { Shape: Wing | Remainder: NIL }
Wing     --> Extrude(rand(5.5, 7.5)) Split(Y) { ~1: Walls | 2.5: Cap }
Cap      --> 60% Hip | else: Gable
Hip      --> Roof(Hip, height=scope.y) { Slope: Tiles | HipEnd: Tiles }
Gable    --> Roof(Gable, height=scope.y) { Slope: Tiles | GableEnd: Wall }
)rules";

// At 3.6 a floor, a Tower is 39.6 to 64.8 high. Its Podium takes a fixed 7.2, two floors, and the
// Shaft gets the rest, 32.4 to 57.6. Scaling both sides by 0.65 leaves the Shaft about 42% of the
// Podium's area.
constexpr std::string_view kDowntown =
    R"rules(// A high street: built to the pavement, and going up.
attr Setback = 2
attr LotWidth = 18
attr LotDepth = 24
attr LotGap = 0
attr CornerClearance = 9
attr FloorHeight = 3.6

Lot      --> Size(scope.x, 0, scope.z - 4) Center(XZ) Frontage
Frontage --> 45% MidRise | 25% Tower | else: Retail

MidRise  --> Extrude(FloorHeight * rand(4, 7)) I("commercial")
// A shopping base with a tower set back on top of it is two masses
// standing one on another: one building of two parts.
Tower    --> Extrude(FloorHeight * rand(11, 18)) Split(Y) { 7.2: Podium | ~1: Shaft }
Podium   --> I("retail")
Shaft    --> Size(scope.x * 0.65, scope.y, scope.z * 0.65) Center(XZ) I("office")
Retail   --> Extrude(FloorHeight * rand(1, 3)) I("retail")
)rules";

// Pair keeps a fixed gap of 6 between its halves: a base 32 wide gives two of 13. The roof slice
// again comes out of the height, so a Shed has walls of 5.5 to 9.5 and a Half 4.8 to 7.8.
constexpr std::string_view kIndustrial = R"rules(// Sheds on large plots, with room to turn a lorry.
attr Setback = 9
attr LotWidth = 42
attr LotDepth = 36
attr LotGap = 12
attr CornerClearance = 18
attr FloorHeight = 6.0

Lot  --> Size(scope.x - 10, 0, scope.z - 12) Center(XZ) Yard
Yard --> 75% Shed | else: Pair

Shed --> Extrude(rand(7, 11)) Split(Y) { ~1: Walls | 1.5: Slope }
Walls --> I("industrial")
Pair --> Split(X) { ~1: Half | 6: NIL | ~1: Half }
Half --> Extrude(rand(6, 9)) Split(Y) { ~1: Bay | 1.2: Slope }
Bay  --> I("warehouse")
// A sawtooth, which is what a shed roof is for.
Slope --> Roof(Shed, height=scope.y) { Slope: Metal | Back: Glass }
)rules";

// The order here is the order callers see. Names must differ by more than letter case, since the
// first match is returned.
constexpr BuildingPreset kPresets[] = {
    {"town", kTown},
    {"suburban", kSuburban},
    {"downtown", kDowntown},
    {"industrial", kIndustrial},
};
bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Letters are folded byte by byte, so names of different length cannot match, and the check
  // keeps the index inside both views.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (support::ascii_lower(a[i]) != support::ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const BuildingPreset> building_presets() { return kPresets; }

std::optional<std::string_view> preset_rules_text(std::string_view name) {
  for (const BuildingPreset& preset : kPresets) {
    // The view points into a string literal, so it stays valid for the whole run.
    if (same_ignoring_ascii_case(preset.name, name)) return preset.text;
  }
  return std::nullopt;
}

BuildingRulesError unknown_preset(std::string_view name) {
  std::vector<std::string> names;
  for (const BuildingPreset& preset : kPresets) names.emplace_back(preset.name);
  return BuildingRulesError::unknown_preset(std::string(name), std::move(names));
}

support::Result<std::string, BuildingRulesError> resolve_building_rules(std::string_view argument) {
  const std::string_view trimmed = support::trim_white_space(argument);
  // A name is tried before a grammar, and only this lookup uses the trimmed text: " Town " finds
  // town.
  if (const auto text = preset_rules_text(trimmed)) return std::string(*text);
  // The untrimmed argument is returned, so leading blank lines survive and line numbers counted in
  // the text match what the caller wrote.
  if (argument.find("-->") != std::string_view::npos) return std::string(argument);
  return support::fail(unknown_preset(trimmed));
}

}  // namespace korvane::buildings
