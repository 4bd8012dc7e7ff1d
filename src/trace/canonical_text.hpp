// The canonical text of every record of the built map: one line naming the record's type and
// giving all of its values, nested records, lists and curves included, in the record's field
// order. The geometry digest hashes these texts.
//
//   Junction { id: JunctionId(junction/1), name: None, incoming_roads: [RoadId(road/a)],
//              connecting_roads: [], interchange: None }           (on one line)
//
// Records print "Name { field: value, ... }", variants their name alone, "Name(payload)" or as
// a record under their name; optional values "None" or "Some(...)", lists "[a, b]", pairs and
// triples "(a, b)", identifiers "RoadId(road/main)" unquoted, texts quoted by
// support/text_escape.hpp, numbers by canonical_number.hpp. Only variant names print, never the
// name of an enumeration type. Every operation appends to the sink and cannot fail.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "core/map/map.hpp"
#include "support/text_sink.hpp"
#include "support/word_table.hpp"

namespace korvane::trace {

using support::StringSink;
using support::TextSink;

// The elements of the map.
void append_canonical(TextSink& sink, const core::MapMetadata& metadata);
void append_canonical(TextSink& sink, const core::Road& road);
void append_canonical(TextSink& sink, const core::Lane& lane);
void append_canonical(TextSink& sink, const core::Junction& junction);
void append_canonical(TextSink& sink, const core::LaneConnection& connection);
void append_canonical(TextSink& sink, const core::MapObject& object);
void append_canonical(TextSink& sink, const core::Rule& rule);
void append_canonical(TextSink& sink, const core::Building& building);
void append_canonical(TextSink& sink, const core::BuildingPart& part);
void append_canonical(TextSink& sink, const core::Site& site);
void append_canonical(TextSink& sink, const core::TinSurface& surface);
void append_canonical(TextSink& sink, const core::TinBreakline& breakline);
void append_canonical(TextSink& sink, const core::LandCover& cover);
void append_canonical(TextSink& sink, const core::Structure& structure);
void append_canonical(TextSink& sink, const core::GradeSeparation& separation);
void append_canonical(TextSink& sink, const core::Interchange& interchange);

// Values nested in them.
void append_canonical(TextSink& sink, const core::GeoOrigin& origin);
void append_canonical(TextSink& sink, const core::GridFrame& grid);
void append_canonical(TextSink& sink, const core::GridDatum& datum);
void append_canonical(TextSink& sink, const core::GridPlacement& placement);
void append_canonical(TextSink& sink, const core::SamplingConfig& sampling);
void append_canonical(TextSink& sink, const core::Point3& point);
void append_canonical(TextSink& sink, const core::Curve& curve);
void append_canonical(TextSink& sink, const core::Line3& line);
void append_canonical(TextSink& sink, const core::Arc3& arc);
void append_canonical(TextSink& sink, const core::Clothoid3& clothoid);
void append_canonical(TextSink& sink, const core::Bezier3& bezier);
void append_canonical(TextSink& sink, const core::Polyline3& polyline);
void append_canonical(TextSink& sink, const core::Poly3Profile& profile);
void append_canonical(TextSink& sink, const core::Poly3Piece& piece);
void append_canonical(TextSink& sink, const core::CrossSection& section);
void append_canonical(TextSink& sink, const core::RoadLink& link);
void append_canonical(TextSink& sink, const core::LinkTarget& target);
void append_canonical(TextSink& sink, const core::RoadEndpoint& endpoint);
void append_canonical(TextSink& sink, const core::LaneEndpoint& endpoint);
void append_canonical(TextSink& sink, const core::SpeedLimit& limit);
void append_canonical(TextSink& sink, const core::PavementProfile& profile);
void append_canonical(TextSink& sink, const core::Pavement& pavement);
void append_canonical(TextSink& sink, const core::StructureProfile& profile);
void append_canonical(TextSink& sink, const core::StructureSpan& span);
void append_canonical(TextSink& sink, const core::WidthProfile& profile);
void append_canonical(TextSink& sink, const core::LaneHeight& height);
void append_canonical(TextSink& sink, const core::BoundaryMarking& marking);
void append_canonical(TextSink& sink, const core::ObjectKind& kind);
void append_canonical(TextSink& sink, const core::ObjectGeometry& geometry);
void append_canonical(TextSink& sink, const core::LightHead& head);
void append_canonical(TextSink& sink, const core::LightBulb& bulb);
void append_canonical(TextSink& sink, const core::Frontage& frontage);
void append_canonical(TextSink& sink, const core::Solid& solid);
void append_canonical(TextSink& sink, const core::Footprint& footprint);
void append_canonical(TextSink& sink, const core::Roof& roof);
void append_canonical(TextSink& sink, const core::Tin& tin);
void append_canonical(TextSink& sink, const core::StructureKind& kind);
void append_canonical(TextSink& sink, const core::Bridge& bridge);
void append_canonical(TextSink& sink, const core::Support& support);
void append_canonical(TextSink& sink, const core::Tunnel& tunnel);
void append_canonical(TextSink& sink, const core::Portal& portal);
void append_canonical(TextSink& sink, const core::RoadSpan& span);
void append_canonical(TextSink& sink, const core::GradeSeparationUnder& under);

// Enumerations: the enumerator's name, as the source writes it ("LowSpeed").
template <class E>
  requires std::is_enum_v<E>
void append_canonical(TextSink& sink, E value) {
  sink.append(support::enumerator_name(value));
}

// Scalars: the number text, "true"/"false", plain decimal integers, a quoted escaped text.
void append_canonical(TextSink& sink, double value);
void append_canonical(TextSink& sink, bool value);
void append_canonical(TextSink& sink, std::uint64_t value);
void append_canonical(TextSink& sink, std::uint32_t value);
void append_canonical(TextSink& sink, std::int32_t value);
void append_canonical(TextSink& sink, const std::string& text);

// A record's text as a string.
template <class T>
std::string canonical_text(const T& value) {
  StringSink sink;
  append_canonical(sink, value);
  return sink.take();
}

}  // namespace korvane::trace
