/*
 * Reads single facts of a `<road>` element into core values, falling back to a default with a
 * warning where the map has no equal and returning an error where a required value cannot be read.
 * The four public readers do not call each other; they meet in the ReadContext, whose warnings
 * they add to. Its road_ids and junction_ids must already hold the whole document's ids, as
 * read_georeference fills them, because a link may name a road further down the file. Links given
 * by station are not settled here but parked in context.station_links.
 */
#include "opendrive/read/geometry/road_records.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/keywords/road_words.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/opendrive_words.hpp"
#include "opendrive/read/context/lane_layers.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/context/station_order.hpp"
#include "opendrive/read/context/speed.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Road types of the standard the map has none of: the nearest, and the names the warning
// gives the type and it.
struct NearestRoadType {
  std::string_view word;
  core::RoadType type;
  std::string_view name;
};

// Searched only after core::kRoadTypes has failed to parse the word, so an entry for a word that
// table knows would have no effect. The match is on the exact spelling, letter case included.
constexpr NearestRoadType kNearestRoadTypes[] = {
    {"unknown", core::RoadType::Town, "Unknown"},
    {"townExpressway", core::RoadType::Town, "TownExpressway"},
    {"townCollector", core::RoadType::Town, "TownCollector"},
    {"townArterial", core::RoadType::Town, "TownArterial"},
    {"townPrivate", core::RoadType::Town, "TownPrivate"},
    {"townLocal", core::RoadType::Town, "TownLocal"},
    {"townPlayStreet", core::RoadType::Town, "TownPlayStreet"},
    {"bicycle", core::RoadType::LowSpeed, "Bicycle"},
};

core::RoadType road_type_of(ReadContext& context, std::string_view word, FilePlace place) {
  if (const auto type = core::kRoadTypes.parse(word, core::kOpenDrive)) return *type;
  // The fallback for a word in neither table: it is read as Town, and the warning shows the word
  // as the file writes it. The views point into the caller's string, which outlives this call.
  NearestRoadType nearest{word, core::RoadType::Town, word};
  for (const NearestRoadType& known : kNearestRoadTypes) {
    if (known.word == word) nearest = known;
  }
  // Doubled braces come out of format as single ones, leaving {n} and the singular and plural
  // choices for the warning's own counting; only the two plain {} are filled here.
  context.warnings.note(support::format(
      "the IR has five road types, so {{n}} {{road|roads}} of type {} {{is|are}} read as "
      "{}", support::verbatim(nearest.name),
      odr_word(nearest.type)), std::move(place));
  return nearest.type;
}

// A link's target by `elementType`: a road end, or a junction; nothing for a road or a
// junction the document does not describe (netconvert links roads to nodes it writes no
// junction for), which is counted.
support::Result<std::optional<core::LinkTarget>, OpenDriveReadError> link_target(ReadContext& context,
                                                                  const XmlElement& link,
                                                                  std::string_view road_id,
                                                                  core::End near_end) {
  KORVANE_TRY_ASSIGN(const std::string id, required_text(link, "elementId"));
  const std::optional<std::string> kind = attribute_text(link, "elementType");
  const auto road = context.road_ids.find(id);
  const auto junction = context.junction_ids.find(id);
  // A stated kind wins over what the tables hold. With no kind, or another word, roads are looked
  // up first, so an id 7 that is both a road and a junction is taken as the road. An id in neither
  // table leaves both flags false and ends in the unknown road branch below.
  const bool as_road = kind == "road" || (kind != "junction" && road != context.road_ids.end());
  const bool as_junction =
      kind == "junction" || (kind != "road" && !as_road && junction != context.junction_ids.end());
  const FilePlace place{link.line, support::format("road {} to {}", road_id, id)};
  if (as_junction) {
    if (junction == context.junction_ids.end()) {
      context.warnings.note_str(
          "{n} road {link names|links name} a junction the document does not describe, and "
          "{is|are} read as leading nowhere",
          place);
      // A success holding nothing, not an error: the caller leaves that end of the road unset and
      // reading goes on.
      return std::optional<core::LinkTarget>();
    }
    return std::optional(core::LinkTarget(junction->second));
  }
  if (road == context.road_ids.end()) {
    context.warnings.note_str(
        "{n} road {link names|links name} a road the document does not describe, and {is|are} read "
        "as leading nowhere",
        place);
    return std::optional<core::LinkTarget>();
  }
  // A link to a station along the road (OpenDRIVE 1.8's elementS) is read once the roads are,
  // at an end of it where the station or the lanes say so (links/station_links.hpp). An
  // elementDir without elementS only says which way the road is entered, and the link names an
  // end as any other (its contact point).
  if (const std::optional<std::string> station = attribute_text(link, "elementS")) {
    // The neighbour's nearer end is the far one from this road's own: a predecessor (at this
    // road's start) nears the neighbour's end.
    const std::size_t own_end = near_end == core::End::End ? 0 : 1;
    // Slot 0 is the predecessor's and slot 1 the successor's: a successor is called with near_end
    // Start, which gives 1. The station is kept both as text and as parsed.
    context.station_links[core::RoadId::named(road_id)][own_end] = StationLink{road->second, id, *station, decimal_number(*station), link.line};
    // The end stays unset as for a link leading nowhere, but without a warning; the parked entry
    // is what tells the two apart.
    return std::optional<core::LinkTarget>();
  }
  const std::optional<std::string> contact = attribute_text(link, "contactPoint");
  const std::optional<core::End> end = contact ? core::kEnds.parse(*contact, core::kOpenDrive) : std::nullopt;
  if (!end) {
    context.warnings.note_str(
        "{n} road {link names|links name} no contact point and {is|are} read as meeting the "
        "neighbour's nearer end in the direction of travel",
        place);
  }
  // near_end counts only when no contact point could be parsed: a predecessor then meets the
  // neighbour's End, a successor its Start. A stated contact point is taken as it is.
  return std::optional(core::LinkTarget(core::RoadEndpoint{road->second, end.value_or(near_end)}));
}

}  // namespace

support::Result<RoadTypeRead, OpenDriveReadError> read_road_type(ReadContext& context,
                                                                 const XmlElement& road) {
  const std::vector<const XmlElement*> types = children_named(road, "type");
  RoadTypeRead read;
  if (types.empty()) return read;
  if (types.size() > 1) {
    context.warnings.note_str(
        "a road has one type in the IR, so {n} {road whose `<type>` changes along it keeps "
        "its|roads whose `<type>` changes along them keep their} first",
        element_place(road, "road"));
  }
  const XmlElement& type = *types.front();
  // A `type` element without the attribute keeps the default Town with no warning, and its speed
  // is still read.
  if (const auto word = attribute_text(type, "type")) {
    read.type = road_type_of(context, *word, element_place(road, "road"));
  }
  if (const XmlElement* speed = type.child("speed")) {
    KORVANE_TRY_ASSIGN(const std::optional<double> value, stated_speed(*speed));
    if (value) {
      // A value that make refuses ends the read with an error; only a speed element that yields no
      // value leaves the limit unset.
      KORVANE_TRY_ASSIGN(const core::SpeedLimit limit, core::SpeedLimit::make(*value));
      read.speed_limit = limit;
    }
  }
  return read;
}

std::optional<core::JunctionId> read_junction_membership(ReadContext& context,
                                                         const XmlElement& road,
                                                         std::string_view road_id,
                                                         UndescribedJunctions& undescribed) {
  const std::string text = attribute_text(road, "junction").value_or("");
  const std::string_view trimmed = trim_xml_space(text);
  if (trimmed.empty() || trimmed == "-1") return std::nullopt;
  const std::string key(trimmed);
  // The order of the two tests matters: an id enters the set only when the document lacks it, and
  // insert reports true just the first time. If roads 4 and 9 both name a missing junction 12,
  // road 4 warns and both get its id. This needs the caller to pass the same set for each road.
  if (!context.junction_ids.contains(key) && undescribed.insert(key).second) {
    context.warnings.push_plain(support::format(
        "road {} belongs to junction {}, which the document does not describe; the junction is "
        "made empty",
        road_id, trimmed), FilePlace{road.line, {}});
  }
  return core::JunctionId::named(trimmed);
}

support::Result<core::RoadLink, OpenDriveReadError> read_road_links(ReadContext& context,
                                                                    const XmlElement& road,
                                                                    std::string_view road_id) {
  core::RoadLink links;
  const XmlElement* link = road.child("link");
  if (link == nullptr) return links;
  if (const XmlElement* predecessor = link->child("predecessor")) {
    // The predecessor touches this road's start, and in the direction of travel that is nearest
    // the neighbour's end, hence End here and Start for the successor.
    KORVANE_TRY_ASSIGN(std::optional<core::LinkTarget> target,
                       link_target(context, *predecessor, road_id, core::End::End));
    if (target) links.set_end(core::End::Start, std::move(target));
  }
  if (const XmlElement* successor = link->child("successor")) {
    KORVANE_TRY_ASSIGN(std::optional<core::LinkTarget> target,
                       link_target(context, *successor, road_id, core::End::Start));
    if (target) links.set_end(core::End::End, std::move(target));
  }
  return links;
}

support::Result<core::PavementProfile, OpenDriveReadError> read_pavement(
    ReadContext& context, const XmlElement& road, std::string_view road_id) {
  core::PavementProfile pavement;
  const XmlElement* lanes = own_lanes(road);
  if (lanes == nullptr) return pavement;
  // The last station accepted, which can lie beyond the start of the last span, since a record
  // repeating the surface moves it without adding a span.
  std::optional<double> last;
  bool finite = true;
  for (const XmlElement* section : sections_by_station(*lanes)) {
    // The lanes with a material, left then right; a driving one if there is one.
    const XmlElement* paved = nullptr;
    for (const char* side : {"left", "right"}) {
      const XmlElement* group = section->child(side);
      if (group == nullptr) continue;
      for (const XmlElement* lane : children_named(*group, "lane")) {
        if (!lane->child("material")) continue;
        const bool driving = attribute_text(*lane, "type") == "driving";
        // The first lane found is replaced only by a driving one, and a driving one is never
        // replaced. With a left sidewalk, a left driving and a right driving lane, all with
        // materials, the left driving lane is taken.
        if (paved == nullptr ||
            (driving && attribute_text(*paved, "type") != "driving")) {
          paved = lane;
        }
      }
    }
    // Such a section adds nothing, so the surface before it stays the last one recorded.
    if (paved == nullptr) continue;
    KORVANE_TRY_ASSIGN(const double start, number(*section, "s"));
    for (const XmlElement* material : children_named(*paved, "material")) {
      const std::optional<std::string> surface = attribute_text(*material, "surface");
      if (!surface) continue;
      const std::optional<core::Pavement> kind = core::parse_surface(*surface);
      if (!kind) {
        context.warnings.push_plain(support::format(
            "road {}: lane material surface {} is not a surface the IR knows, and was left out",
            road_id, *surface), FilePlace{material->line, {}});
        continue;
      }
      KORVANE_TRY_ASSIGN(const double offset, number_or(*material, "sOffset", 0));
      // sOffset counts from the section's start: a section at 100 with an offset of 20 gives
      // station 120 along the road.
      const double station = start + offset;
      // Keeps stations strictly rising: of two records at one station the first stays, and one
      // that falls back is dropped. Written as a negation so that a NaN after an accepted station
      // is dropped too.
      if (last && !(station > *last)) continue;
      last = station;
      finite = finite && std::isfinite(station);
      // Equal neighbours merge: asphalt at 0 and 50, then concrete at 80, gives spans at 0 and 80
      // only.
      if (!pavement.spans.empty() && pavement.spans.back().second == *kind) continue;
      pavement.spans.emplace_back(station, *kind);
    }
  }
  // One accepted station that is not finite empties the whole road's profile, not just its own
  // span.
  if (!finite) pavement.spans.clear();
  return pavement;
}

}  // namespace korvane::opendrive
