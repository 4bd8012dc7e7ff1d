// Enumerations print their variant names only, each through a table checked complete when it
// is made (support/word_table.hpp), so the build stops when an enumerator is added without a
// name.
#include "support/word_table.hpp"
#include "trace/canonical_forms.hpp"

namespace korvane::trace {

namespace {

// Turns core enumeration values into the bare words that stand for them in canonical texts. Each
// enumeration has its own constant table of words and enumerators, and its own append_canonical
// overload below, which asks that table for the word and hands it to the sink. The record, list
// and optional writers of canonical_forms.hpp reach these overloads through the argument's type,
// so a new enumeration needs both a table and an overload. The words carry no quotes and no
// enumeration name; the field label or wrapper around them tells the reader which enumeration is
// meant.
constexpr auto kProjectionNames = support::word_table<core::Projection>(
    "projection", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"LocalCartesian", core::Projection::LocalCartesian},
     {"Utm", core::Projection::Utm},
     {"Mgrs", core::Projection::Mgrs}});

// The string is what gets printed, not the enumerator's identifier: renaming an enumerator in core
// changes the text only when its string is changed here too.
constexpr auto kHandednessNames = support::word_table<core::Handedness>(
    "handedness", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"RightHand", core::Handedness::RightHand},
     {"LeftHand", core::Handedness::LeftHand}});

constexpr auto kSideNames = support::word_table<core::Side>(
    "side", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Left", core::Side::Left},
     {"Right", core::Side::Right}});

constexpr auto kDirectionNames = support::word_table<core::Direction>(
    "direction", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Forward", core::Direction::Forward},
     {"Backward", core::Direction::Backward}});

// None is a real enumerator here, yet it prints the same word as an empty optional. The optional
// writer keeps them apart: an optional holding LaneType::None gives "Some(None)", an empty one
// gives "None".
constexpr auto kLaneTypeNames = support::word_table<core::LaneType>(
    "lane type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Driving", core::LaneType::Driving},
     {"Shoulder", core::LaneType::Shoulder},
     {"Border", core::LaneType::Border},
     {"Sidewalk", core::LaneType::Sidewalk},
     {"Biking", core::LaneType::Biking},
     {"Parking", core::LaneType::Parking},
     {"Restricted", core::LaneType::Restricted},
     {"None", core::LaneType::None}});

// "Motorway" is also a word of the road form table. In a Road record the labels road_type and form
// keep the two apart.
constexpr auto kRoadTypeNames = support::word_table<core::RoadType>(
    "road type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Town", core::RoadType::Town},
     {"Rural", core::RoadType::Rural},
     {"Motorway", core::RoadType::Motorway},
     {"LowSpeed", core::RoadType::LowSpeed},
     {"Pedestrian", core::RoadType::Pedestrian}});

// Unspecified is an ordinary row and prints as that word, unlike an empty optional, which prints
// "None".
constexpr auto kRoadFormNames = support::word_table<core::RoadForm>(
    "road form", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Unspecified", core::RoadForm::Unspecified},
     {"Motorway", core::RoadForm::Motorway},
     {"MultipleCarriageway", core::RoadForm::MultipleCarriageway},
     {"SingleCarriageway", core::RoadForm::SingleCarriageway},
     {"SlipRoad", core::RoadForm::SlipRoad},
     {"ParallelRoad", core::RoadForm::ParallelRoad},
     {"ServiceRoad", core::RoadForm::ServiceRoad},
     {"Roundabout", core::RoadForm::Roundabout}});

// The enumeration and its second enumerator share a name, so a field named end that holds End::End
// prints "end: End".
constexpr auto kEndNames = support::word_table<core::End>(
    "end", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Start", core::End::Start},
     {"End", core::End::End}});

constexpr auto kTaperNames = support::word_table<core::Taper>(
    "taper", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Linear", core::Taper::Linear},
     {"Smooth", core::Taper::Smooth}});

// The order within the two-part names matters: SolidBroken and BrokenSolid are separate
// enumerators with separate words, so keep each word beside its own enumerator when editing. None
// is a value here too, not an empty optional.
constexpr auto kLineStyleNames = support::word_table<core::LineStyle>(
    "line style", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"None", core::LineStyle::None},
     {"Solid", core::LineStyle::Solid},
     {"Broken", core::LineStyle::Broken},
     {"SolidSolid", core::LineStyle::SolidSolid},
     {"BrokenSolid", core::LineStyle::BrokenSolid},
     {"SolidBroken", core::LineStyle::SolidBroken},
     {"Curbstone", core::LineStyle::Curbstone}});

constexpr auto kLineColorNames = support::word_table<core::LineColor>(
    "line color", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"White", core::LineColor::White},
     {"Yellow", core::LineColor::Yellow}});

// "Concrete" is a bridge material as well. For a road surface the Pavement writer wraps the word,
// giving "Paved(Concrete)"; a bridge prints it under its material label.
constexpr auto kPavedSurfaceNames = support::word_table<core::PavedSurface>(
    "paved surface", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Asphalt", core::PavedSurface::Asphalt},
     {"Concrete", core::PavedSurface::Concrete},
     {"Cobblestone", core::PavedSurface::Cobblestone}});

// A separate type from the paved surfaces, which lets the Pavement writer choose its wrapper by
// type: Gravel comes out as "Unpaved(Gravel)".
constexpr auto kUnpavedSurfaceNames = support::word_table<core::UnpavedSurface>(
    "unpaved surface", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Gravel", core::UnpavedSurface::Gravel},
     {"Dirt", core::UnpavedSurface::Dirt},
     {"Sand", core::UnpavedSurface::Sand},
     {"Rock", core::UnpavedSurface::Rock}});

constexpr auto kLampColorNames = support::word_table<core::LampColor>(
    "lamp color", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Red", core::LampColor::Red},
     {"Yellow", core::LampColor::Yellow},
     {"Green", core::LampColor::Green}});

// Left and Right are also Side words, but the two types have separate tables, so a row added here
// leaves sides untouched. The diagonals put the vertical part first, as in "UpLeft".
constexpr auto kArrowNames = support::word_table<core::Arrow>(
    "arrow", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Up", core::Arrow::Up},
     {"Down", core::Arrow::Down},
     {"Left", core::Arrow::Left},
     {"Right", core::Arrow::Right},
     {"UpLeft", core::Arrow::UpLeft},
     {"UpRight", core::Arrow::UpRight},
     {"DownLeft", core::Arrow::DownLeft},
     {"DownRight", core::Arrow::DownRight}});

constexpr auto kRoofShapeNames = support::word_table<core::RoofShape>(
    "roof shape", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Flat", core::RoofShape::Flat},
     {"Skillion", core::RoofShape::Skillion},
     {"Gabled", core::RoofShape::Gabled},
     {"Hipped", core::RoofShape::Hipped},
     {"Pyramidal", core::RoofShape::Pyramidal}});

// One text can hold this word three times over, as variant case, record name and form:
// "Bridge(Bridge { form: Bridge, ...".
constexpr auto kBridgeFormNames = support::word_table<core::BridgeForm>(
    "bridge form", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Bridge", core::BridgeForm::Bridge},
     {"Viaduct", core::BridgeForm::Viaduct},
     {"Overpass", core::BridgeForm::Overpass}});

constexpr auto kBridgeMaterialNames = support::word_table<core::BridgeMaterial>(
    "bridge material", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Concrete", core::BridgeMaterial::Concrete},
     {"Steel", core::BridgeMaterial::Steel},
     {"Masonry", core::BridgeMaterial::Masonry},
     {"Timber", core::BridgeMaterial::Timber}});

constexpr auto kSupportKindNames = support::word_table<core::SupportKind>(
    "support kind", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Abutment", core::SupportKind::Abutment},
     {"Pier", core::SupportKind::Pier}});

// The Tunnel and Bridge records both have a field labelled form; the field's type, not its label,
// decides which table supplies the word.
constexpr auto kTunnelFormNames = support::word_table<core::TunnelForm>(
    "tunnel form", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"Bored", core::TunnelForm::Bored},
     {"CutAndCover", core::TunnelForm::CutAndCover},
     {"Underpass", core::TunnelForm::Underpass}});

}  // namespace

// The static type of the value picks the overload, so no table is chosen at run time. For
// Projection::Utm the table yields "Utm", and the sink receives just those three letters.
void append_canonical(TextSink& sink, core::Projection value) {
  sink.append(kProjectionNames.word(value));
}
void append_canonical(TextSink& sink, core::Handedness value) {
  sink.append(kHandednessNames.word(value));
}
void append_canonical(TextSink& sink, core::Side value) {
  sink.append(kSideNames.word(value));
}
void append_canonical(TextSink& sink, core::Direction value) {
  sink.append(kDirectionNames.word(value));
}
void append_canonical(TextSink& sink, core::LaneType value) {
  sink.append(kLaneTypeNames.word(value));
}
void append_canonical(TextSink& sink, core::RoadType value) {
  sink.append(kRoadTypeNames.word(value));
}
void append_canonical(TextSink& sink, core::RoadForm value) {
  sink.append(kRoadFormNames.word(value));
}
void append_canonical(TextSink& sink, core::End value) {
  sink.append(kEndNames.word(value));
}
void append_canonical(TextSink& sink, core::Taper value) {
  sink.append(kTaperNames.word(value));
}
void append_canonical(TextSink& sink, core::LineStyle value) {
  sink.append(kLineStyleNames.word(value));
}
void append_canonical(TextSink& sink, core::LineColor value) {
  sink.append(kLineColorNames.word(value));
}
// Supplies only the inner word; the "Paved(" and ")" around it come from append_wrapped in the
// Pavement writer.
void append_canonical(TextSink& sink, core::PavedSurface value) {
  sink.append(kPavedSurfaceNames.word(value));
}
void append_canonical(TextSink& sink, core::UnpavedSurface value) {
  sink.append(kUnpavedSurfaceNames.word(value));
}
void append_canonical(TextSink& sink, core::LampColor value) {
  sink.append(kLampColorNames.word(value));
}
void append_canonical(TextSink& sink, core::Arrow value) {
  sink.append(kArrowNames.word(value));
}
void append_canonical(TextSink& sink, core::RoofShape value) {
  sink.append(kRoofShapeNames.word(value));
}
void append_canonical(TextSink& sink, core::BridgeForm value) {
  sink.append(kBridgeFormNames.word(value));
}
void append_canonical(TextSink& sink, core::BridgeMaterial value) {
  sink.append(kBridgeMaterialNames.word(value));
}
// Words go out unescaped, unlike a std::string, which is quoted and escaped. Keep table words free
// of commas, brackets and braces, which the records and lists use as separators.
void append_canonical(TextSink& sink, core::SupportKind value) {
  sink.append(kSupportKindNames.word(value));
}
void append_canonical(TextSink& sink, core::TunnelForm value) {
  sink.append(kTunnelFormNames.word(value));
}

}  // namespace korvane::trace
