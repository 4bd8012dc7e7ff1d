/*
 * Walks the direct children of each junction's `objects` element and adds one occurrence to a
 * warning for each object or object reference found, leaving the map's objects untouched.
 */
#include "opendrive/read/furniture/junction_objects.hpp"

#include <optional>
#include <string>

#include "opendrive/document_values.hpp"
#include "opendrive/read/context/places.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

void note_junction_objects(ReadContext& context) {
  for (const XmlElement* junction : children_named(context.document, "junction")) {
    const XmlElement* objects = junction->child("objects");
    if (objects == nullptr) continue;
    // The same for all of the junction's objects, so it is built once.
    const std::string place = element_place(*junction, "junction").element;
    for (const XmlElement& object : objects->children) {
      const bool reference = object.name == "objectReference";
      if (!reference && object.name != "object") continue;
      // An object without an id is still counted; its place then ends in "object" instead of, say,
      // "object 12".
      const std::optional<std::string> id = attribute_text(object, "id");
      context.warnings.note_str(
          "the IR places objects along roads, so {n} {object|objects} a junction lists {is|are} "
          "not read",
          FilePlace{object.line,
                    support::format("{}, {}{}", place,
                                    reference ? "reference to object" : "object",
                                    id ? " " + *id : std::string())});
    }
  }
}

}  // namespace korvane::opendrive
