/*
 * Turns the words written on a lane and its road mark into the map's values, with a warning for
 * what is lost on the way. A type, marking or colour word goes first to the map's own keyword
 * table, then to a table here of near equivalents, and last to a fixed fallback, so an unknown
 * word yields a value and not an error. Access rules have no value to become, so they end up as
 * warning text alone. The functions share no state but the ReadWarnings passed in, whose current
 * place has to be the lane's when access rules are noted.
 */
#include "opendrive/read/lanes/lane_words.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/keywords/lane_words.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/opendrive_words.hpp"
#include "opendrive/read/context/places.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

// Holds views, not copies: table rows point at literals, but the fallback row built in
// read_marking points at the caller's word and must not outlive it.
template <class T>
struct Nearest {
  std::string_view word;  // as the standard writes it
  T value;
  std::string_view name;  // as the warning names it
};

// Consulted only for words the keyword table does not parse. The match is exact, case included.
constexpr Nearest<core::LaneType> kNearestLaneTypes[] = {
    {"stop", core::LaneType::Shoulder, "Stop"},
    {"curb", core::LaneType::Border, "Curb"},
    {"median", core::LaneType::Restricted, "Median"},
    {"special1", core::LaneType::Restricted, "Special1"},
    {"special2", core::LaneType::Restricted, "Special2"},
    {"special3", core::LaneType::Restricted, "Special3"},
    {"roadWorks", core::LaneType::Restricted, "RoadWorks"},
    {"tram", core::LaneType::Restricted, "Tram"},
    {"rail", core::LaneType::Restricted, "Rail"},
    {"exit", core::LaneType::Driving, "Exit"},
    {"entry", core::LaneType::Driving, "Entry"},
    {"onRamp", core::LaneType::Driving, "OnRamp"},
    {"offRamp", core::LaneType::Driving, "OffRamp"},
    {"connectingRamp", core::LaneType::Driving, "ConnectingRamp"},
    {"bidirectional", core::LaneType::Driving, "Bidirectional"},
    {"bus", core::LaneType::Driving, "Bus"},
    {"taxi", core::LaneType::Driving, "Taxi"},
    {"HOV", core::LaneType::Driving, "HOV"},
};

// Markings the map has none of: read as broken, as solid, or unpainted.
constexpr Nearest<core::LineStyle> kNearestMarkings[] = {
    {"broken broken", core::LineStyle::Broken, "BrokenBroken"},
    {"botts dots", core::LineStyle::Broken, "BottsDots"},
    {"custom", core::LineStyle::Solid, "Custom"},
    {"edge", core::LineStyle::Solid, "Edge"},
    {"grass", core::LineStyle::None, "grass"},
};

// An empty name marks a colour replaced without a warning. A row with a name has to map to White,
// because read_color returns White for it whatever its value says.
constexpr Nearest<core::LineColor> kNearestColors[] = {
    {"standard", core::LineColor::White, ""},
    {"orange", core::LineColor::Yellow, ""},
    {"blue", core::LineColor::White, "Blue"},
    {"green", core::LineColor::White, "Green"},
    {"red", core::LineColor::White, "Red"},
    {"violet", core::LineColor::White, "Violet"},
};

// The result points into the table itself, so it stays valid after the call; null means no row has
// the word.
template <class T, std::size_t N>
const Nearest<T>* nearest(const Nearest<T> (&table)[N], std::string_view word) {
  for (const Nearest<T>& entry : table) {
    if (entry.word == word) return &entry;
  }
  return nullptr;
}

core::LineStyle read_marking(std::string_view word, ReadWarnings& warnings) {
  if (const auto style = core::kLineStyles.parse(word, core::kOpenDrive)) return *style;
  const Nearest<core::LineStyle>* found = nearest(kNearestMarkings, word);
  // A word the standard does not list reads as solid, named as found.
  const Nearest<core::LineStyle> other{word, core::LineStyle::Solid, word};
  const Nearest<core::LineStyle>& entry = found ? *found : other;
  // The replacement value picks the wording. The default branch names grass outright, so another
  // row read as None would be reported as grass too.
  switch (entry.value) {
    case core::LineStyle::Broken:
      // Doubled braces leave format as single ones, keeping the count and the singular or plural
      // choice for the warning to fill in.
      warnings.note(support::format(
          "the IR has no {} marking, so {{n}} {{boundary|boundaries}} of that kind {{is|are}} read "
          "as broken",
          support::verbatim(entry.name)));
      break;
    case core::LineStyle::Solid:
      warnings.note(support::format(
          "the IR has no {} marking, so {{n}} {{boundary|boundaries}} of that kind {{is|are}} read "
          "as solid",
          support::verbatim(entry.name)));
      break;
    default:
      warnings.note_str(
          "the IR has no grass marking, so {n} {boundary|boundaries} of that kind {is|are} read as "
          "unpainted");
      break;
  }
  return entry.value;
}

core::LineColor read_color(std::string_view word, ReadWarnings& warnings) {
  if (const auto color = core::kLineColors.parse(word, core::kOpenDrive)) return *color;
  const Nearest<core::LineColor>* found = nearest(kNearestColors, word);
  // "orange" leaves here as Yellow, unannounced; "red" goes on to the warning and comes back
  // White, as does a word in neither table.
  if (found && found->name.empty()) return found->value;
  warnings.note(support::format(
      "the IR paints in white and yellow, so {{n}} {} {{marking is|markings are}} read as white",
      support::verbatim(found ? found->name : word)));
  return core::LineColor::White;
}

}  // namespace

core::LaneType read_lane_type(std::string_view word, ReadWarnings& warnings) {
  if (const auto type = core::kLaneTypes.parse(word, core::kOpenDrive)) return *type;
  const Nearest<core::LaneType>* found = nearest(kNearestLaneTypes, word);
  // "bus" becomes Driving by its row, while a word without one becomes None.
  const core::LaneType type = found ? found->value : core::LaneType::None;
  warnings.note(support::format("the IR has eight lane types, so {{n}} {{lane|lanes}} of type {} "
                                "{{is|are}} read as {}",
                                support::verbatim(found ? found->name : word),
                                odr_word(type)));
  return type;
}

core::BoundaryMarking read_road_mark(const XmlElement* mark, ReadWarnings& warnings) {
  core::BoundaryMarking marking;
  if (mark == nullptr) return marking;
  // Type and colour are read independently, and an absent attribute leaves that field at its
  // default.
  if (const auto type = attribute_text(*mark, "type")) marking.marking = read_marking(*type, warnings);
  if (const auto color = attribute_text(*mark, "color")) marking.color = read_color(*color, warnings);
  return marking;
}

void note_lane_access(const XmlElement& lane, double start, ReadWarnings& warnings) {
  for (const XmlElement* access : children_named(lane, "access")) {
    // Whom it names: its `restriction`, or (OpenDRIVE 1.7) its `<restriction>`s' types.
    std::string whom;
    // Both spellings are gathered, not one or the other: an attribute "bus" with a child of type
    // "taxi" gives "bus and taxi".
    const auto name = [&whom](std::string_view word) {
      if (!whom.empty()) whom += " and ";
      whom += word;
    };
    if (const auto restriction = attribute_text(*access, "restriction")) name(*restriction);
    for (const XmlElement* restriction : children_named(*access, "restriction")) {
      if (const auto type = attribute_text(*restriction, "type")) name(*type);
    }
    if (whom.empty()) whom = "no one named";
    std::string what = support::format("{}: ", warnings.current().element);
    if (const auto rule = attribute_text(*access, "rule")) what += *rule + " ";
    what += whom;
    const char* offset = access->find("sOffset");
    // A missing offset counts as 0 and shows the section's start; one that does not parse only
    // drops the station from the text. With start 100 and sOffset 20 the record is placed at
    // s=120.
    if (const std::optional<double> s = decimal_number(offset ? offset : "0")) {
      what += support::format(" from s={}", station_shown(start + *s));
    }
    warnings.note_str(
        "the IR has no rule of who may use a lane, so {n} `<access>` {record is|records are} "
        "not read, and {its lane is|their lanes are} open to all the traffic {its|their} type "
        "allows",
        FilePlace{access->line, std::move(what)});
  }
}

}  // namespace korvane::opendrive
