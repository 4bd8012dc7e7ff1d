// Canonical texts of the metadata, objects, rules, buildings, sites and land.
#include <type_traits>

#include "core/geometry/overload.hpp"
#include "trace/canonical_forms.hpp"

namespace korvane::trace {

// The binding must name exactly as many members as the struct has, so a member added to GeoOrigin
// stops the build here until it is dealt with. Names bind by position: two members of one type
// that trade places in the struct would trade places here without a word from the compiler. The
// functions below use the same kind of binding and share both properties.
void append_canonical(TextSink& sink, const core::GeoOrigin& origin) {
  const auto& [latitude, longitude, altitude] = origin;
  append_record(sink, "GeoOrigin", KORVANE_FIELD(latitude), KORVANE_FIELD(longitude),
                KORVANE_FIELD(altitude));
}

// Even with one member the binding guards the count: a second setting would not compile until it
// is named here.
void append_canonical(TextSink& sink, const core::SamplingConfig& sampling) {
  const auto& [max_segment_length] = sampling;
  append_record(sink, "SamplingConfig", KORVANE_FIELD(max_segment_length));
}

void append_canonical(TextSink& sink, const core::GridDatum& datum) {
  // All five members must be bound, though one of the two texts leaves spelled_text out. An empty
  // spelled_text gives a, f, to_wgs84 and proj_text; otherwise the same four come first and
  // spelled_text follows.
  const auto& [a, f, to_wgs84, proj_text, spelled_text] = datum;
  // The spelled-out text is said only where the datum has one: every other text is as it was.
  if (!spelled_text.empty()) {
    return append_record(sink, "GridDatum", KORVANE_FIELD(a), KORVANE_FIELD(f),
                         KORVANE_FIELD(to_wgs84), KORVANE_FIELD(proj_text),
                         KORVANE_FIELD(spelled_text));
  }
  append_record(sink, "GridDatum", KORVANE_FIELD(a), KORVANE_FIELD(f), KORVANE_FIELD(to_wgs84),
                KORVANE_FIELD(proj_text));
}

// Writes all seven fields, defaults included. Whether a placement is said at all is decided in
// GridFrame's function, which compares it with a default one.
void append_canonical(TextSink& sink, const core::GridPlacement& placement) {
  const auto& [x, y, z, hdg, axis, to_meter, unit] = placement;
  append_record(sink, "GridPlacement", KORVANE_FIELD(x), KORVANE_FIELD(y), KORVANE_FIELD(z),
                KORVANE_FIELD(hdg), KORVANE_FIELD(axis), KORVANE_FIELD(to_meter),
                KORVANE_FIELD(unit));
}

// One of three texts comes out, and the order of the tests matters: a placement other than the
// default gives nine fields, then a transverse Mercator without a datum gives five, and what
// remains gives eight.
void append_canonical(TextSink& sink, const core::GridFrame& grid) {
  const auto& [lat_0, lon_0, k, x_0, y_0, mapping, lat_ts, datum, placement] = grid;
  // The placement is said only when the file's coordinates are not the grid's own.
  if (placement != core::GridPlacement{}) {
    // A placed grid names its mapping, lat_ts and datum even when it is a transverse Mercator
    // without a datum, so it never takes the short form below.
    return append_record(sink, "GridFrame", KORVANE_FIELD(lat_0), KORVANE_FIELD(lon_0),
                         KORVANE_FIELD(k), KORVANE_FIELD(x_0), KORVANE_FIELD(y_0),
                         KORVANE_FIELD(mapping), KORVANE_FIELD(lat_ts), KORVANE_FIELD(datum),
                         KORVANE_FIELD(placement));
  }
  // The mapping and the datum are said only when they are not a transverse Mercator on WGS84:
  // the text of every such grid is as it was.
  if (mapping == core::GridMapping::TransverseMercator && !datum) {
    return append_record(sink, "GridFrame", KORVANE_FIELD(lat_0), KORVANE_FIELD(lon_0),
                         KORVANE_FIELD(k), KORVANE_FIELD(x_0), KORVANE_FIELD(y_0));
  }
  append_record(sink, "GridFrame", KORVANE_FIELD(lat_0), KORVANE_FIELD(lon_0), KORVANE_FIELD(k),
                KORVANE_FIELD(x_0), KORVANE_FIELD(y_0), KORVANE_FIELD(mapping),
                KORVANE_FIELD(lat_ts), KORVANE_FIELD(datum));
}

void append_canonical(TextSink& sink, const core::MapMetadata& metadata) {
  const auto& [name, origin, projection, handedness, sampling, grid, kept_proj, unplaced] =
      metadata;
  // Holds the five fields that every map's text begins with, so the variants below cannot drift
  // apart in them. What a caller passes as kept follows after sampling, in the order given.
  const auto record = [&](const auto&... kept) {
    append_record(sink, "MapMetadata", KORVANE_FIELD(name), KORVANE_FIELD(origin),
                  KORVANE_FIELD(projection), KORVANE_FIELD(handedness), KORVANE_FIELD(sampling),
                  kept...);
  };
  // A grid and the PROJ parts are said only when a read map keeps them: the text of every
  // other map is as it was.
  if (unplaced) {
    // Tested first, so this text ends with the two unplaced parts whatever the other members hold.
    // They stand directly among the metadata's fields, and canonical_field gives them labels that
    // no bound name matches.
    return record(canonical_field("unplaced_proj_text", unplaced->proj_text),
                  canonical_field("unplaced_offset", unplaced->offset));
  }
  // With both present, the grid comes before kept_proj; the next two lines handle either one
  // alone. The test of grid on the same line is what allows it to be dereferenced.
  if (grid && !kept_proj.empty()) return record(canonical_field("grid", *grid), KORVANE_FIELD(kept_proj));
  if (grid) return record(canonical_field("grid", *grid));
  if (!kept_proj.empty()) return record(KORVANE_FIELD(kept_proj));
  record();
}

void append_canonical(TextSink& sink, const core::LightBulb& bulb) {
  const auto& [position, color, arrow] = bulb;
  append_record(sink, "LightBulb", KORVANE_FIELD(position), KORVANE_FIELD(color),
                KORVANE_FIELD(arrow));
}

void append_canonical(TextSink& sink, const core::LightHead& light_head) {
  const auto& [height, bulbs] = light_head;
  append_record(sink, "LightHead", KORVANE_FIELD(height), KORVANE_FIELD(bulbs));
}

// Stop lines and crosswalks carry nothing, so they print their variant name alone.
static_assert(std::is_empty_v<core::StopLineObject> && std::is_empty_v<core::CrosswalkObject>);

// There is no catch-all branch, so a new alternative of the variant does not compile until it is
// given a text. The words written are not the type names: TrafficLightObject is written as
// TrafficLight, and changing a word changes the text of every such object.
void append_canonical(TextSink& sink, const core::ObjectKind& kind) {
  std::visit(core::Overload{
                 [&](const core::TrafficLightObject& light) {
                   const auto& [head] = light;
                   append_record(sink, "TrafficLight", KORVANE_FIELD(head));
                 },
                 [&](const core::TrafficSignObject& sign) {
                   const auto& [code] = sign;
                   append_record(sink, "TrafficSign", KORVANE_FIELD(code));
                 },
                 [&](const core::StopLineObject&) { sink.append("StopLine"); },
                 [&](const core::CrosswalkObject&) { sink.append("Crosswalk"); },
                 [&](const core::BarrierObject& barrier) {
                   // This kind is the barrier's own member and hides the function's parameter of
                   // the same name, so the field below is not the whole variant.
                   const auto& [kind, height, structure] = barrier;
                   append_record(sink, "Barrier", KORVANE_FIELD(kind), KORVANE_FIELD(height),
                                 KORVANE_FIELD(structure));
                 },
             },
             kind);
}

// A point and a line hold a single value, which is passed on with only the variant's word and no
// field name. A band holds two, so its left and right go in as fields.
void append_canonical(TextSink& sink, const core::ObjectGeometry& geometry) {
  std::visit(core::Overload{
                 [&](const core::PointGeometry& point) {
                   const auto& [at] = point;
                   append_wrapped(sink, "Point", at);
                 },
                 [&](const core::LineGeometry& line) {
                   const auto& [curve] = line;
                   append_wrapped(sink, "Line", curve);
                 },
                 [&](const core::BandGeometry& band) {
                   const auto& [left, right] = band;
                   append_record(sink, "Band", KORVANE_FIELD(left), KORVANE_FIELD(right));
                 },
             },
             geometry);
}

void append_canonical(TextSink& sink, const core::MapObject& object) {
  const auto& [id, kind, geometry, lanes] = object;
  append_record(sink, "MapObject", KORVANE_FIELD(id), KORVANE_FIELD(kind),
                KORVANE_FIELD(geometry), KORVANE_FIELD(lanes));
}

// The word TrafficLight also heads an object kind above. The two are told apart by their fields:
// head there; lights, stop_lines and lanes here.
void append_canonical(TextSink& sink, const core::Rule& rule) {
  std::visit(core::Overload{
                 [&](const core::RightOfWayRule& r) {
                   const auto& [right_of_way, yielding, stop_line] = r;
                   append_record(sink, "RightOfWay", KORVANE_FIELD(right_of_way),
                                 KORVANE_FIELD(yielding), KORVANE_FIELD(stop_line));
                 },
                 [&](const core::TrafficLightRule& r) {
                   const auto& [lights, stop_lines, lanes] = r;
                   append_record(sink, "TrafficLight", KORVANE_FIELD(lights),
                                 KORVANE_FIELD(stop_lines), KORVANE_FIELD(lanes));
                 },
                 [&](const core::SpeedLimitRule& r) {
                   const auto& [limit, lanes] = r;
                   append_record(sink, "SpeedLimit", KORVANE_FIELD(limit), KORVANE_FIELD(lanes));
                 },
             },
             rule);
}

void append_canonical(TextSink& sink, const core::Frontage& frontage) {
  const auto& [road, side, station] = frontage;
  append_record(sink, "Frontage", KORVANE_FIELD(road), KORVANE_FIELD(side),
                KORVANE_FIELD(station));
}

void append_canonical(TextSink& sink, const core::Building& building) {
  const auto& [id, parts, kind, frontage] = building;
  append_record(sink, "Building", KORVANE_FIELD(id), KORVANE_FIELD(parts), KORVANE_FIELD(kind),
                KORVANE_FIELD(frontage));
}

void append_canonical(TextSink& sink, const core::Roof& roof) {
  const auto& [shape, height, direction] = roof;
  append_record(sink, "Roof", KORVANE_FIELD(shape), KORVANE_FIELD(height),
                KORVANE_FIELD(direction));
}

void append_canonical(TextSink& sink, const core::Solid& solid) {
  const auto& [footprint, wall_height, roof] = solid;
  append_record(sink, "Solid", KORVANE_FIELD(footprint), KORVANE_FIELD(wall_height),
                KORVANE_FIELD(roof));
}

// No test leaves a field out, so one added here would change the text of every part. GridDatum
// shows how to add a field that is said only where it is present. The kind is the part's own as
// stored, not filled in from its building.
void append_canonical(TextSink& sink, const core::BuildingPart& part) {
  const auto& [id, building, solid, kind, levels] = part;
  append_record(sink, "BuildingPart", KORVANE_FIELD(id), KORVANE_FIELD(building),
                KORVANE_FIELD(solid), KORVANE_FIELD(kind), KORVANE_FIELD(levels));
}

// The lists are handed over as the site holds them; nothing is sorted or filtered at this point.
void append_canonical(TextSink& sink, const core::Site& site) {
  const auto& [id, name, kind, land_covers, surfaces, roads] = site;
  append_record(sink, "Site", KORVANE_FIELD(id), KORVANE_FIELD(name), KORVANE_FIELD(kind),
                KORVANE_FIELD(land_covers), KORVANE_FIELD(surfaces), KORVANE_FIELD(roads));
}

void append_canonical(TextSink& sink, const core::TinSurface& surface) {
  const auto& [id, site, breaklines, tin] = surface;
  append_record(sink, "TinSurface", KORVANE_FIELD(id), KORVANE_FIELD(site),
                KORVANE_FIELD(breaklines), KORVANE_FIELD(tin));
}

void append_canonical(TextSink& sink, const core::TinBreakline& breakline) {
  const auto& [id, surface, kind, line] = breakline;
  append_record(sink, "TinBreakline", KORVANE_FIELD(id), KORVANE_FIELD(surface),
                KORVANE_FIELD(kind), KORVANE_FIELD(line));
}

// Both site and draped_on are passed on whatever they hold, with no shorter text for a cover that
// lacks one.
void append_canonical(TextSink& sink, const core::LandCover& cover) {
  const auto& [id, site, kind, area, draped_on] = cover;
  append_record(sink, "LandCover", KORVANE_FIELD(id), KORVANE_FIELD(site), KORVANE_FIELD(kind),
                KORVANE_FIELD(area), KORVANE_FIELD(draped_on));
}

}  // namespace korvane::trace
