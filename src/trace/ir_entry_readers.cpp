/*
 * Decodes catalogue entries from value trees by way of constant tables. Each table row joins a
 * JSON key, a presence rule and a function that writes one member through an untyped record
 * pointer. A decode_tree overload pairs its struct's table with the struct's name and hands both
 * to support::read_tree_record, which does the walking. Two decoders work without a table of their
 * own kind: the optional link, which tries two record shapes, and the number pair, which takes a
 * bare array.
 */
#include "trace/ir_entry_readers.hpp"

#include <cmath>
#include <limits>

#include "support/json_messages.hpp"
#include "support/record_member.hpp"

namespace korvane::trace {

namespace {

using support::JsonKind;
using support::JsonTreeField;
using support::JsonTreeRecordSpec;
using support::JsonValue;
using support::read_tree_member;
using support::TreeFieldPresence;

// Short names for the presence column of the tables. In each table that has kTrailing rows, they
// come after all the others, so a new row of another kind belongs above them.
constexpr auto kRequired = TreeFieldPresence::Required;
constexpr auto kDefaulted = TreeFieldPresence::Defaulted;
constexpr auto kTrailing = TreeFieldPresence::Trailing;

// A required number: null reads as NaN.
TreeResult decode_number(const JsonValue& value, double& out) {
  // Null has to be caught before the general decoder is asked. read_number and decode_number_pair
  // both come through here, so a station pair takes null as well: [null, 12.5] gives NaN and 12.5.
  if (value.kind == JsonKind::Null) {
    out = std::numeric_limits<double>::quiet_NaN();
    return {};
  }
  return support::decode_tree(value, out);
}

// Makes a plain function for each numeric member, with the signature that the table rows need. The
// record pointer has lost its type, so it must point to the very struct that Member belongs to.
template <auto Member>
TreeResult read_number(const JsonValue& value, void* record) {
  return decode_number(value, support::member_of<Member>(record));
}

// The range is a pair rather than a single number, so it needs a function of its own. The cast is
// fixed to LaneEntry, so this may stand only in kLaneFields.
TreeResult read_station_range(const JsonValue& value, void* record) {
  return decode_number_pair(value, static_cast<LaneEntry*>(record)->station_range);
}

// Passes the address of out on as the record that the table's functions write to. The compiler
// does not tie R to the spec: a table made for another struct would still compile and write
// through the wrong type, so each overload must name its own table.
template <class R>
TreeResult read(const JsonValue& value, const JsonTreeRecordSpec& spec, R& out) {
  return support::read_tree_record(value, spec, &out);
}

// The order of rows matters in this and the following tables: a record may also come as an array
// of its values, and the spec carries nothing but the name and these rows to tell which position
// is which member. Here [48.1, 11.5, null] is latitude 48.1, longitude 11.5 and an altitude of
// NaN.
constexpr JsonTreeField kOriginFields[] = {
    {"latitude", kRequired, &read_number<&OriginEntry::latitude>},
    {"longitude", kRequired, &read_number<&OriginEntry::longitude>},
    {"altitude", kRequired, &read_number<&OriginEntry::altitude>},
};
constexpr JsonTreeField kMetadataFields[] = {
    {"name", kDefaulted, &read_tree_member<&MetadataEntry::name>},
    {"origin", kRequired, &read_tree_member<&MetadataEntry::origin>},
    {"projection", kRequired, &read_tree_member<&MetadataEntry::projection>},
    {"handedness", kRequired, &read_tree_member<&MetadataEntry::handedness>},
};
// The station goes through read_number and so takes null, while the lanes go through
// read_tree_member.
constexpr JsonTreeField kSectionFields[] = {
    {"station", kRequired, &read_number<&SectionEntry::station>},
    {"lanes", kRequired, &read_tree_member<&SectionEntry::lanes>},
};
constexpr JsonTreeField kPavementFields[] = {
    {"station", kRequired, &read_number<&PavementEntry::station>},
    {"paved", kRequired, &read_tree_member<&PavementEntry::paved>},
    {"surface", kRequired, &read_tree_member<&PavementEntry::surface>},
};
// The same shape as kSpanFields, but naming the structure where that one names the road. Both ends
// go through read_number, so either may be null.
constexpr JsonTreeField kStructureSpanFields[] = {
    {"structure", kRequired, &read_tree_member<&StructureSpanEntry::structure>},
    {"from", kRequired, &read_number<&StructureSpanEntry::from>},
    {"to", kRequired, &read_number<&StructureSpanEntry::to>},
};
// speed_limit_mps goes through read_tree_member and not read_number, because it is not a required
// number and the rule that null reads as NaN is not meant for it. The predecessor and successor
// are links, for which the optional LinkEntry overload below takes null as "no link".
constexpr JsonTreeField kRoadFields[] = {
    {"id", kRequired, &read_tree_member<&RoadEntry::id>},
    {"name", kDefaulted, &read_tree_member<&RoadEntry::name>},
    {"type", kRequired, &read_tree_member<&RoadEntry::type>},
    {"junction", kDefaulted, &read_tree_member<&RoadEntry::junction>},
    {"sections", kRequired, &read_tree_member<&RoadEntry::sections>},
    {"predecessor", kDefaulted, &read_tree_member<&RoadEntry::predecessor>},
    {"successor", kDefaulted, &read_tree_member<&RoadEntry::successor>},
    {"speed_limit_mps", kDefaulted, &read_tree_member<&RoadEntry::speed_limit_mps>},
    {"pavement", kTrailing, &read_tree_member<&RoadEntry::pavement>},
    {"form", kTrailing, &read_tree_member<&RoadEntry::form>},
    {"structures", kTrailing, &read_tree_member<&RoadEntry::structures>},
};
// Ten rows, so in the array form station_range is the ninth value and is itself an array of two
// numbers. It is the one row here with a reader of its own, and a fault in the pair comes from
// decode_number_pair.
constexpr JsonTreeField kLaneFields[] = {
    {"id", kRequired, &read_tree_member<&LaneEntry::id>},
    {"road", kRequired, &read_tree_member<&LaneEntry::road>},
    {"section", kRequired, &read_tree_member<&LaneEntry::section>},
    {"index", kRequired, &read_tree_member<&LaneEntry::index>},
    {"side", kRequired, &read_tree_member<&LaneEntry::side>},
    {"ordinal", kRequired, &read_tree_member<&LaneEntry::ordinal>},
    {"direction", kRequired, &read_tree_member<&LaneEntry::direction>},
    {"type", kRequired, &read_tree_member<&LaneEntry::type>},
    {"station_range", kRequired, &read_station_range},
    {"speed_limit_mps", kDefaulted, &read_tree_member<&LaneEntry::speed_limit_mps>},
};
constexpr JsonTreeField kJunctionFields[] = {
    {"id", kRequired, &read_tree_member<&JunctionEntry::id>},
    {"name", kDefaulted, &read_tree_member<&JunctionEntry::name>},
    {"incoming", kRequired, &read_tree_member<&JunctionEntry::incoming>},
    {"connecting", kRequired, &read_tree_member<&JunctionEntry::connecting>},
    {"interchange", kTrailing, &read_tree_member<&JunctionEntry::interchange>},
};
constexpr JsonTreeField kEndpointFields[] = {
    {"lane", kRequired, &read_tree_member<&EndpointEntry::lane>},
    {"end", kRequired, &read_tree_member<&EndpointEntry::end>},
};
// The two ends are records, not lane texts: from is written like {"lane": ..., "end": ...} and
// read with kEndpointFields.
constexpr JsonTreeField kConnectionFields[] = {
    {"id", kRequired, &read_tree_member<&ConnectionEntry::id>},
    {"from", kRequired, &read_tree_member<&ConnectionEntry::from>},
    {"to", kRequired, &read_tree_member<&ConnectionEntry::to>},
    {"junction", kDefaulted, &read_tree_member<&ConnectionEntry::junction>},
};
// The structure is optional in the entry too: ir_neighbours adds it to the object's list only when
// it is set.
constexpr JsonTreeField kObjectFields[] = {
    {"id", kRequired, &read_tree_member<&ObjectEntry::id>},
    {"kind", kRequired, &read_tree_member<&ObjectEntry::kind>},
    {"code", kDefaulted, &read_tree_member<&ObjectEntry::code>},
    {"lanes", kRequired, &read_tree_member<&ObjectEntry::lanes>},
    {"structure", kTrailing, &read_tree_member<&ObjectEntry::structure>},
};
// No row is defaulted, so a rule without objects still has to give an empty list rather than leave
// the key out.
constexpr JsonTreeField kRuleFields[] = {
    {"id", kRequired, &read_tree_member<&RuleEntry::id>},
    {"kind", kRequired, &read_tree_member<&RuleEntry::kind>},
    {"lanes", kRequired, &read_tree_member<&RuleEntry::lanes>},
    {"objects", kRequired, &read_tree_member<&RuleEntry::objects>},
};
constexpr JsonTreeField kBuildingFields[] = {
    {"id", kRequired, &read_tree_member<&BuildingEntry::id>},
    {"kind", kRequired, &read_tree_member<&BuildingEntry::kind>},
    {"parts", kRequired, &read_tree_member<&BuildingEntry::parts>},
    {"frontage", kDefaulted, &read_tree_member<&BuildingEntry::frontage>},
};
// The name is the only row that is not required; the three lists must be given even when they are
// empty.
constexpr JsonTreeField kSiteFields[] = {
    {"id", kRequired, &read_tree_member<&SiteEntry::id>},
    {"name", kDefaulted, &read_tree_member<&SiteEntry::name>},
    {"kind", kRequired, &read_tree_member<&SiteEntry::kind>},
    {"land_covers", kRequired, &read_tree_member<&SiteEntry::land_covers>},
    {"surfaces", kRequired, &read_tree_member<&SiteEntry::surfaces>},
    {"roads", kRequired, &read_tree_member<&SiteEntry::roads>},
};
constexpr JsonTreeField kTinSurfaceFields[] = {
    {"id", kRequired, &read_tree_member<&TinSurfaceEntry::id>},
    {"site", kDefaulted, &read_tree_member<&TinSurfaceEntry::site>},
    {"breaklines", kRequired, &read_tree_member<&TinSurfaceEntry::breaklines>},
    {"nodes", kRequired, &read_tree_member<&TinSurfaceEntry::nodes>},
    {"triangles", kRequired, &read_tree_member<&TinSurfaceEntry::triangles>},
};
constexpr JsonTreeField kTinBreaklineFields[] = {
    {"id", kRequired, &read_tree_member<&TinBreaklineEntry::id>},
    {"surface", kRequired, &read_tree_member<&TinBreaklineEntry::surface>},
    {"kind", kRequired, &read_tree_member<&TinBreaklineEntry::kind>},
};
constexpr JsonTreeField kLandCoverFields[] = {
    {"id", kRequired, &read_tree_member<&LandCoverEntry::id>},
    {"site", kDefaulted, &read_tree_member<&LandCoverEntry::site>},
    {"kind", kRequired, &read_tree_member<&LandCoverEntry::kind>},
    {"draped_on", kDefaulted, &read_tree_member<&LandCoverEntry::draped_on>},
};
// The ends are plain required numbers and nothing here compares them, so a span whose from is
// greater than its to is decoded as it stands.
constexpr JsonTreeField kSpanFields[] = {
    {"road", kRequired, &read_tree_member<&SpanEntry::road>},
    {"from", kRequired, &read_number<&SpanEntry::from>},
    {"to", kRequired, &read_number<&SpanEntry::to>},
};
// carries is a list of spans, each with its road, and the same road may come more than once;
// ir_neighbours drops the repeats when it lists a structure's roads.
constexpr JsonTreeField kStructureFields[] = {
    {"id", kRequired, &read_tree_member<&StructureEntry::id>},
    {"name", kDefaulted, &read_tree_member<&StructureEntry::name>},
    {"kind", kRequired, &read_tree_member<&StructureEntry::kind>},
    {"form", kRequired, &read_tree_member<&StructureEntry::form>},
    {"carries", kRequired, &read_tree_member<&StructureEntry::carries>},
    {"site", kDefaulted, &read_tree_member<&StructureEntry::site>},
};
constexpr JsonTreeField kGradeSeparationFields[] = {
    {"id", kRequired, &read_tree_member<&GradeSeparationEntry::id>},
    {"over", kRequired, &read_tree_member<&GradeSeparationEntry::over>},
    {"under", kRequired, &read_tree_member<&GradeSeparationEntry::under>},
    {"via", kRequired, &read_tree_member<&GradeSeparationEntry::via>},
};
constexpr JsonTreeField kInterchangeFields[] = {
    {"id", kRequired, &read_tree_member<&InterchangeEntry::id>},
    {"name", kDefaulted, &read_tree_member<&InterchangeEntry::name>},
    {"kind", kRequired, &read_tree_member<&InterchangeEntry::kind>},
    {"junctions", kRequired, &read_tree_member<&InterchangeEntry::junctions>},
    {"roads", kRequired, &read_tree_member<&InterchangeEntry::roads>},
    {"structures", kRequired, &read_tree_member<&InterchangeEntry::structures>},
};

// The two shapes of a link, tried in turn; their own messages are never shown.
constexpr JsonTreeField kRoadEndFields[] = {
    {"road", kRequired, &read_tree_member<&RoadEndLink::road>},
    {"end", kRequired, &read_tree_member<&RoadEndLink::end>},
};
// A single key tells this shape from a road end, which needs both road and end.
constexpr JsonTreeField kJunctionLinkFields[] = {
    {"junction", kRequired, &read_tree_member<&JunctionLink::junction>},
};

}  // namespace

// The name in each spec is what the expected texts show after "struct", so changing one changes
// the messages that users of the dump see. The overloads differ only in the type of out, which
// picks the table.
TreeResult decode_tree(const JsonValue& value, OriginEntry& out) {
  return read(value, {"OriginEntry", kOriginFields}, out);
}
TreeResult decode_tree(const JsonValue& value, MetadataEntry& out) {
  return read(value, {"MetadataEntry", kMetadataFields}, out);
}
TreeResult decode_tree(const JsonValue& value, SectionEntry& out) {
  return read(value, {"SectionEntry", kSectionFields}, out);
}
TreeResult decode_tree(const JsonValue& value, PavementEntry& out) {
  return read(value, {"PavementEntry", kPavementFields}, out);
}
TreeResult decode_tree(const JsonValue& value, StructureSpanEntry& out) {
  return read(value, {"StructureSpanEntry", kStructureSpanFields}, out);
}
// The name and the table must change together with the struct: a member added to RoadEntry without
// a row in kRoadFields is simply not filled by this decoder.
TreeResult decode_tree(const JsonValue& value, RoadEntry& out) {
  return read(value, {"RoadEntry", kRoadFields}, out);
}
TreeResult decode_tree(const JsonValue& value, LaneEntry& out) {
  return read(value, {"LaneEntry", kLaneFields}, out);
}
TreeResult decode_tree(const JsonValue& value, JunctionEntry& out) {
  return read(value, {"JunctionEntry", kJunctionFields}, out);
}
TreeResult decode_tree(const JsonValue& value, EndpointEntry& out) {
  return read(value, {"EndpointEntry", kEndpointFields}, out);
}
TreeResult decode_tree(const JsonValue& value, ConnectionEntry& out) {
  return read(value, {"ConnectionEntry", kConnectionFields}, out);
}
TreeResult decode_tree(const JsonValue& value, ObjectEntry& out) {
  return read(value, {"ObjectEntry", kObjectFields}, out);
}
TreeResult decode_tree(const JsonValue& value, RuleEntry& out) {
  return read(value, {"RuleEntry", kRuleFields}, out);
}
TreeResult decode_tree(const JsonValue& value, BuildingEntry& out) {
  return read(value, {"BuildingEntry", kBuildingFields}, out);
}
TreeResult decode_tree(const JsonValue& value, SiteEntry& out) {
  return read(value, {"SiteEntry", kSiteFields}, out);
}
TreeResult decode_tree(const JsonValue& value, TinSurfaceEntry& out) {
  return read(value, {"TinSurfaceEntry", kTinSurfaceFields}, out);
}
TreeResult decode_tree(const JsonValue& value, TinBreaklineEntry& out) {
  return read(value, {"TinBreaklineEntry", kTinBreaklineFields}, out);
}
TreeResult decode_tree(const JsonValue& value, LandCoverEntry& out) {
  return read(value, {"LandCoverEntry", kLandCoverFields}, out);
}
TreeResult decode_tree(const JsonValue& value, SpanEntry& out) {
  return read(value, {"SpanEntry", kSpanFields}, out);
}
TreeResult decode_tree(const JsonValue& value, StructureEntry& out) {
  return read(value, {"StructureEntry", kStructureFields}, out);
}
TreeResult decode_tree(const JsonValue& value, GradeSeparationEntry& out) {
  return read(value, {"GradeSeparationEntry", kGradeSeparationFields}, out);
}
TreeResult decode_tree(const JsonValue& value, InterchangeEntry& out) {
  return read(value, {"InterchangeEntry", kInterchangeFields}, out);
}

// Unlike the record overloads, this one does not take the array form: ["r1", "start"] is neither
// null nor an object and ends at the last message. When nothing matches, out keeps what it held
// before.
TreeResult decode_tree(const JsonValue& value, std::optional<LinkEntry>& out) {
  // Null is a success and clears a link that out may already hold.
  if (value.kind == JsonKind::Null) {
    out.reset();
    return {};
  }
  if (value.kind == JsonKind::Object) {
    RoadEndLink road;
    // Each shape is read into a local of its own, so a failed try leaves nothing half-filled in
    // out. {"junction": "j1"} fails here for want of road and end, then matches the second shape.
    if (read(value, {"LinkEntry::Road", kRoadEndFields}, road)) {
      out = LinkEntry(std::move(road));
      return {};
    }
    JunctionLink junction;
    if (read(value, {"LinkEntry::Junction", kJunctionLinkFields}, junction)) {
      out = LinkEntry(std::move(junction));
      return {};
    }
  }
  // The faults of both tries are dropped, so an object with a road but no end gets this general
  // message and not one about the missing end.
  return support::fail(
      std::string("data did not match any variant of untagged enum LinkEntry"));
}

// The elements are decoded before the length is judged, which decides the message when both are
// wrong: ["x"] reports the text, [1.5] reports a length of 1, and [1, 2, 3] decodes two numbers
// and then reports too many. On failure out may already hold a new first or second number.
TreeResult decode_number_pair(const JsonValue& value, std::pair<double, double>& out) {
  constexpr std::string_view kExpected = "an array of length 2";
  if (value.kind != JsonKind::Array) return support::fail(support::tree_type_error(value, kExpected));
  const std::size_t length = value.items.size();
  // The bounds are tested one by one because a short array still gets this far; an empty one skips
  // both reads and fails on its length of 0.
  if (length > 0) {
    if (auto read = decode_number(value.items[0], out.first); !read) return read;
  }
  if (length > 1) {
    if (auto read = decode_number(value.items[1], out.second); !read) return read;
  }
  if (length < 2) return support::fail(support::invalid_length_message(length, kExpected));
  // A third element is never decoded, so its type does not matter: [1, 2, "x"] is too long, not
  // wrongly typed.
  if (length > 2) return support::fail(support::too_long_message(length, 2));
  return {};
}

}  // namespace korvane::trace
