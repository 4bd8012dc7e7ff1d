// Canonical texts of roads, lanes, junctions and lane connections, with their profiles.
#include "core/geometry/overload.hpp"
#include "trace/canonical_forms.hpp"

namespace korvane::trace {

// Builds the road texts from small writers upwards: Road and Lane hand their fields to
// append_record, which finds the writer for each field by its type. Labels come from the local
// names, and the order of the arguments to append_record is the order in the text; for Road and
// Lane it differs from the order of the bindings. Variants print a case name around what they
// hold. A speed limit has a single unnamed value, so a double of 13.9 gives "SpeedLimit(13.9)".
void append_canonical(TextSink& sink, const core::SpeedLimit& limit) {
  const auto& [value] = limit;
  append_wrapped(sink, "SpeedLimit", value);
}

void append_canonical(TextSink& sink, const core::CrossSection& section) {
  const auto& [station, lanes] = section;
  append_record(sink, "CrossSection", KORVANE_FIELD(station), KORVANE_FIELD(lanes));
}

void append_canonical(TextSink& sink, const core::RoadEndpoint& endpoint) {
  const auto& [road, end] = endpoint;
  append_record(sink, "RoadEndpoint", KORVANE_FIELD(road), KORVANE_FIELD(end));
}

void append_canonical(TextSink& sink, const core::LaneEndpoint& endpoint) {
  const auto& [lane, end] = endpoint;
  append_record(sink, "LaneEndpoint", KORVANE_FIELD(lane), KORVANE_FIELD(end));
}

// The case names say what is linked, not the payload's type. A road target prints
// "Road(RoadEndpoint { road: ..., end: ... })" and so tells which end is met, while a junction
// target holds just the junction's id.
void append_canonical(TextSink& sink, const core::LinkTarget& target) {
  std::visit(core::Overload{
                 [&](const core::RoadEndpoint& road) { append_wrapped(sink, "Road", road); },
                 [&](const core::JunctionId& junction) {
                   append_wrapped(sink, "Junction", junction);
                 },
             },
             target);
}

void append_canonical(TextSink& sink, const core::RoadLink& link) {
  const auto& [predecessor, successor] = link;
  append_record(sink, "RoadLink", KORVANE_FIELD(predecessor), KORVANE_FIELD(successor));
}

// The type of the held value picks the wrapper, so the surface words need no prefix of their own:
// Asphalt prints "Paved(Asphalt)" and Dirt prints "Unpaved(Dirt)".
void append_canonical(TextSink& sink, const core::Pavement& pavement) {
  std::visit(core::Overload{
                 [&](core::PavedSurface surface) { append_wrapped(sink, "Paved", surface); },
                 [&](core::UnpavedSurface surface) { append_wrapped(sink, "Unpaved", surface); },
             },
             pavement);
}

void append_canonical(TextSink& sink, const core::PavementProfile& profile) {
  const auto& [spans] = profile;
  append_record(sink, "PavementProfile", KORVANE_FIELD(spans));
}

void append_canonical(TextSink& sink, const core::StructureSpan& span) {
  const auto& [from, to, structure] = span;
  append_record(sink, "StructureSpan", KORVANE_FIELD(from), KORVANE_FIELD(to),
                KORVANE_FIELD(structure));
}

void append_canonical(TextSink& sink, const core::StructureProfile& profile) {
  const auto& [spans] = profile;
  append_record(sink, "StructureProfile", KORVANE_FIELD(spans));
}

void append_canonical(TextSink& sink, const core::BoundaryMarking& boundary) {
  const auto& [marking, color] = boundary;
  append_record(sink, "BoundaryMarking", KORVANE_FIELD(marking), KORVANE_FIELD(color));
}

void append_canonical(TextSink& sink, const core::Road& road) {
  // These names bind by position and must follow the member order of core::Road, which is why form
  // stands between road_type and speed_limit here.
  const auto& [id, name, reference_line, lane_offset, lanes, sections, junction, link, road_type,
               form, speed_limit, superelevation, pavement, structure] = road;
  // The text has its own order: form is printed after pavement, next to last, although it is bound
  // earlier. Lining the arguments up with the bindings would change the text of every road.
  append_record(sink, "Road", KORVANE_FIELD(id), KORVANE_FIELD(name),
                KORVANE_FIELD(reference_line), KORVANE_FIELD(lane_offset), KORVANE_FIELD(lanes),
                KORVANE_FIELD(sections), KORVANE_FIELD(junction), KORVANE_FIELD(link),
                KORVANE_FIELD(road_type), KORVANE_FIELD(speed_limit),
                KORVANE_FIELD(superelevation), KORVANE_FIELD(pavement), KORVANE_FIELD(form),
                KORVANE_FIELD(structure));
}

void append_canonical(TextSink& sink, const core::Lane& lane) {
  // The compiler checks that the number of names matches the struct, but not that each name is
  // used below. A new member has to be added in both places, or it is bound and left out of the
  // text.
  const auto& [id, road, index, ordinal, side, direction, lane_type, left_marking, right_marking,
               width, height, speed_limit, section, station_range, left_edge, right_edge,
               left_offset, right_offset, left_boundary, right_boundary, centerline] = lane;
  // Two departures from the binding order: side is printed before ordinal, and the two markings
  // move from just after lane_type to the very end.
  append_record(sink, "Lane", KORVANE_FIELD(id), KORVANE_FIELD(road), KORVANE_FIELD(index),
                KORVANE_FIELD(side), KORVANE_FIELD(ordinal), KORVANE_FIELD(direction),
                KORVANE_FIELD(lane_type), KORVANE_FIELD(width), KORVANE_FIELD(height),
                KORVANE_FIELD(speed_limit), KORVANE_FIELD(section), KORVANE_FIELD(station_range),
                KORVANE_FIELD(left_edge), KORVANE_FIELD(right_edge), KORVANE_FIELD(left_offset),
                KORVANE_FIELD(right_offset), KORVANE_FIELD(left_boundary),
                KORVANE_FIELD(right_boundary), KORVANE_FIELD(centerline),
                KORVANE_FIELD(left_marking), KORVANE_FIELD(right_marking));
}

void append_canonical(TextSink& sink, const core::Junction& junction) {
  const auto& [id, name, incoming_roads, connecting_roads, interchange] = junction;
  append_record(sink, "Junction", KORVANE_FIELD(id), KORVANE_FIELD(name),
                KORVANE_FIELD(incoming_roads), KORVANE_FIELD(connecting_roads),
                KORVANE_FIELD(interchange));
}

void append_canonical(TextSink& sink, const core::LaneConnection& connection) {
  // Binding and printing share one order here, so a new member can take the same place in both
  // lists.
  const auto& [id, from, to, junction] = connection;
  append_record(sink, "LaneConnection", KORVANE_FIELD(id), KORVANE_FIELD(from), KORVANE_FIELD(to),
                KORVANE_FIELD(junction));
}

}  // namespace korvane::trace
