// Canonical texts of structures, grade separations and interchanges.
#include "core/geometry/overload.hpp"
#include "trace/canonical_forms.hpp"

namespace korvane::trace {

// Writes structures and crossings as nested records, with variants adding a case name around what
// they hold. A structure's kind leads to a Bridge or Tunnel record, and from there to its supports
// or portals, which have writers of their own. Bindings go by position, so they must keep the
// member order of each core struct, while the printed labels come from the local names.
void append_canonical(TextSink& sink, const core::RoadSpan& span) {
  const auto& [road, from, to] = span;
  append_record(sink, "RoadSpan", KORVANE_FIELD(road), KORVANE_FIELD(from), KORVANE_FIELD(to));
}

void append_canonical(TextSink& sink, const core::Support& support) {
  const auto& [kind, footprint, base] = support;
  append_record(sink, "Support", KORVANE_FIELD(kind), KORVANE_FIELD(footprint),
                KORVANE_FIELD(base));
}

void append_canonical(TextSink& sink, const core::Bridge& bridge) {
  const auto& [form, material, deck_depth, curb, supports] = bridge;
  append_record(sink, "Bridge", KORVANE_FIELD(form), KORVANE_FIELD(material),
                KORVANE_FIELD(deck_depth), KORVANE_FIELD(curb), KORVANE_FIELD(supports));
}

void append_canonical(TextSink& sink, const core::Portal& portal) {
  const auto& [road, station, left, right] = portal;
  append_record(sink, "Portal", KORVANE_FIELD(road), KORVANE_FIELD(station), KORVANE_FIELD(left),
                KORVANE_FIELD(right));
}

void append_canonical(TextSink& sink, const core::Tunnel& tunnel) {
  const auto& [form, clear_height, lining, lighting, walkway, portals] = tunnel;
  append_record(sink, "Tunnel", KORVANE_FIELD(form), KORVANE_FIELD(clear_height),
                KORVANE_FIELD(lining), KORVANE_FIELD(lighting), KORVANE_FIELD(walkway),
                KORVANE_FIELD(portals));
}

// Case name and record name coincide here, so both appear in the text: a tunnel prints
// "Tunnel(Tunnel { form: ..., ... })".
void append_canonical(TextSink& sink, const core::StructureKind& kind) {
  std::visit(core::Overload{
                 [&](const core::Bridge& bridge) { append_wrapped(sink, "Bridge", bridge); },
                 [&](const core::Tunnel& tunnel) { append_wrapped(sink, "Tunnel", tunnel); },
             },
             kind);
}

void append_canonical(TextSink& sink, const core::Structure& structure) {
  const auto& [id, name, kind, carries, outline, site] = structure;
  append_record(sink, "Structure", KORVANE_FIELD(id), KORVANE_FIELD(name), KORVANE_FIELD(kind),
                KORVANE_FIELD(carries), KORVANE_FIELD(outline), KORVANE_FIELD(site));
}

// What passes below is either a road span, written out as "Road(RoadSpan { road: ..., from: ...,
// to: ... })", or a land cover, given by its id alone inside "LandCover(...)".
void append_canonical(TextSink& sink, const core::GradeSeparationUnder& under) {
  std::visit(core::Overload{
                 [&](const core::RoadSpan& span) { append_wrapped(sink, "Road", span); },
                 [&](const core::LandCoverId& cover) {
                   append_wrapped(sink, "LandCover", cover);
                 },
             },
             under);
}

void append_canonical(TextSink& sink, const core::GradeSeparation& separation) {
  const auto& [id, over, under, via] = separation;
  append_record(sink, "GradeSeparation", KORVANE_FIELD(id), KORVANE_FIELD(over),
                KORVANE_FIELD(under), KORVANE_FIELD(via));
}

void append_canonical(TextSink& sink, const core::Interchange& interchange) {
  // A member added to the struct stops the build at this line until it is bound; it must then be
  // passed to append_record as well, or the text leaves it out.
  const auto& [id, name, kind, junctions, roads, structures] = interchange;
  append_record(sink, "Interchange", KORVANE_FIELD(id), KORVANE_FIELD(name), KORVANE_FIELD(kind),
                KORVANE_FIELD(junctions), KORVANE_FIELD(roads), KORVANE_FIELD(structures));
}

}  // namespace korvane::trace
