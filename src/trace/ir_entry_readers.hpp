// The IR catalogue's entries decoded from value trees (support/json_tree_record.hpp): each
// record as an object or an array of its values, with its expected texts ("struct RoadEntry")
// and lengths. A required number also takes null, read as NaN: the writer writes a number that
// is not finite as null, and a dump must read back.
#pragma once

#include "support/json_tree_record.hpp"
#include "trace/ir_document.hpp"

namespace korvane::trace {

using support::TreeResult;

TreeResult decode_tree(const support::JsonValue& value, MetadataEntry& out);
TreeResult decode_tree(const support::JsonValue& value, RoadEntry& out);
TreeResult decode_tree(const support::JsonValue& value, LaneEntry& out);
TreeResult decode_tree(const support::JsonValue& value, JunctionEntry& out);
TreeResult decode_tree(const support::JsonValue& value, ConnectionEntry& out);
TreeResult decode_tree(const support::JsonValue& value, ObjectEntry& out);
TreeResult decode_tree(const support::JsonValue& value, RuleEntry& out);
TreeResult decode_tree(const support::JsonValue& value, BuildingEntry& out);
TreeResult decode_tree(const support::JsonValue& value, SiteEntry& out);
TreeResult decode_tree(const support::JsonValue& value, TinSurfaceEntry& out);
TreeResult decode_tree(const support::JsonValue& value, TinBreaklineEntry& out);
TreeResult decode_tree(const support::JsonValue& value, LandCoverEntry& out);
TreeResult decode_tree(const support::JsonValue& value, StructureEntry& out);
TreeResult decode_tree(const support::JsonValue& value, GradeSeparationEntry& out);
TreeResult decode_tree(const support::JsonValue& value, InterchangeEntry& out);

// The records nested in the entries.
TreeResult decode_tree(const support::JsonValue& value, OriginEntry& out);
TreeResult decode_tree(const support::JsonValue& value, SectionEntry& out);
TreeResult decode_tree(const support::JsonValue& value, PavementEntry& out);
TreeResult decode_tree(const support::JsonValue& value, StructureSpanEntry& out);
TreeResult decode_tree(const support::JsonValue& value, EndpointEntry& out);
TreeResult decode_tree(const support::JsonValue& value, SpanEntry& out);

// A road's link: null, or an object read as a road end and, failing that, as a junction;
// anything else "data did not match any variant of untagged enum LinkEntry".
TreeResult decode_tree(const support::JsonValue& value, std::optional<LinkEntry>& out);

// Exactly two numbers ("an array of length 2").
TreeResult decode_number_pair(const support::JsonValue& value, std::pair<double, double>& out);

}  // namespace korvane::trace
