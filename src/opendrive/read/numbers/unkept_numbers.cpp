/*
 * Goes through the parsed elements against a table of optional numbers and hides those outside the
 * map's range by blanking names in the document itself. Depending on the table row, either the
 * attribute's name or the whole element's name is blanked, so later lookups by name pass it over.
 * Each drop is noted in the warnings with the element's line.
 */
#include "opendrive/read/numbers/unkept_numbers.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "core/errors/map_range.hpp"
#include "opendrive/document_values.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

// What goes with a number the map cannot hold.
enum class Drop : std::uint8_t { Attribute, Record };

// One element may have several rows, as `material` and `speed` do, when losing one number costs
// only the attribute and losing another costs the record.
struct Unkept {
  std::string_view element;
  std::array<std::string_view, 7> attributes;  // the unused ones empty
  Drop drop;
};

// The numbers the map does without, by element.
constexpr std::array<Unkept, 12> kUnkept{{
    {"header", {"north", "south", "east", "west"}, Drop::Attribute},
    {"type", {"s"}, Drop::Attribute},
    {"roadMark", {"sOffset", "width", "height"}, Drop::Attribute},
    {"object", {"length", "width", "height", "radius", "validLength", "pitch", "roll"},
     Drop::Attribute},
    {"signal", {"length", "width", "height", "hOffset", "pitch", "roll"}, Drop::Attribute},
    {"cornerLocal", {"height"}, Drop::Attribute},
    {"cornerRoad", {"height"}, Drop::Attribute},
    {"tunnel", {"lighting", "daylight"}, Drop::Attribute},
    {"material", {"friction", "roughness"}, Drop::Attribute},
    {"material", {"sOffset"}, Drop::Record},
    {"speed", {"sOffset"}, Drop::Attribute},
    {"speed", {"max"}, Drop::Record},
}};

// A name no stage asks for: an attribute or a record so named is read as absent.
constexpr const char* kDropped = "";

// Text that decimal_number does not parse is not unheld: it stays in the document as it was. A
// `width` of 2000000000 parses but exceeds the range of 1000000000, so it is unheld.
bool unheld(const char* text) {
  const std::optional<double> value = decimal_number(text);
  return value && !core::in_map_range(*value);
}

}  // namespace

void drop_unkept_numbers(XmlDocument& document, ReadWarnings& warnings) {
  for (XmlElement& element : document.elements) {
    for (const Unkept& unkept : kUnkept) {
      if (element.name != unkept.element) continue;
      for (const XmlAttribute& attribute : element.attributes) {
        if (attribute.name == nullptr || attribute.value == nullptr) continue;
        const std::string_view name = attribute.name;
        bool listed = false;
        for (const std::string_view wanted : unkept.attributes) {
          // The unused slots of a row are empty, and so is the name of an attribute dropped under
          // an earlier row; without the emptiness check the two would match.
          listed = listed || (!wanted.empty() && name == wanted);
        }
        if (!listed || !unheld(attribute.value)) continue;
        const FilePlace place{element.line, {}};
        if (unkept.drop == Drop::Record) {
          warnings.note(support::format(
                            "{{n}} `<{}>` {{record|records}} whose `{}` is not a number a map "
                            "holds (finite, within ±{}) {{is|are}} left out",
                            unkept.element, name, core::kMapRange),
                        place);
          // The blank name matches no further row, so a dropped record gets no more warnings; the
          // break skips its remaining attributes.
          element.name = kDropped;
          break;
        }
        warnings.note(support::format(
                          "{{n}} `{}` {{value|values}} of `<{}>` {{is not a number|are not "
                          "numbers}} a map holds (finite, within ±{}) and {{is|are}} read as if "
                          "absent",
                          name, unkept.element, core::kMapRange),
                      place);
        // The element's attributes are the document's own, side by side.
        const auto at = static_cast<std::size_t>(&attribute - document.attributes.data());
        // The loop sees the attribute as const, so it is renamed through its index in the
        // document: if the element's attributes begin at 40, its third is 42. This holds only
        // while they are a view into that array.
        document.attributes[at].name = kDropped;
      }
    }
  }
}

}  // namespace korvane::opendrive
