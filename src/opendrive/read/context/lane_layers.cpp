/*
 * Picks the one `<lanes>` a road is read from and notes each of the others as unread. Both
 * functions rest on the same choice, so the element that is read is not also reported as skipped.
 */
#include "opendrive/read/context/lane_layers.hpp"

#include <string_view>

#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

// A `<lanes>` without a layer is the road's own, as OpenDRIVE has it.
bool own_layer(const XmlElement& lanes) {
  const char* layer = lanes.find("layer");
  return layer == nullptr || std::string_view(layer) == "permanent";
}

}  // namespace

const XmlElement* own_lanes(const XmlElement& road) {
  const XmlElement* first = nullptr;
  for (const XmlElement& child : road.children) {
    if (child.name != "lanes") continue;
    // A permanent layer wins over a temporary one before it: given "temporary" then "permanent",
    // the second is returned and the first served only as the fallback.
    if (own_layer(child)) return &child;
    if (first == nullptr) first = &child;
  }
  return first;
}

void note_other_lane_layers(ReadWarnings& warnings, const XmlElement& road,
                            std::string_view road_id) {
  const XmlElement* own = own_lanes(road);
  for (const XmlElement& child : road.children) {
    // Compared by address, so a second `<lanes>` that is also permanent is still noted.
    if (child.name != "lanes" || &child == own) continue;
    const char* layer = child.find("layer");
    warnings.note_str(
        "a road has one layer of lanes in the IR, so {n} `<lanes>` {element|elements} besides "
        "the one a road is read from {is|are} not read",
        FilePlace{child.line, support::format("road {}, layer {}", road_id,
                                              layer ? layer : "permanent")});
  }
}

}  // namespace korvane::opendrive
