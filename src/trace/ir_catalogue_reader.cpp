/*
 * Rebuilds a catalogue from the members of a parsed JSON object. A table ties each key to a
 * decoder for its field and to whether it must be present; the reader passes over the members
 * once, decoding those it finds in the table, then looks for required keys it never met. The first
 * error ends the read and the partly filled catalogue is dropped.
 */
#include "support/json_messages.hpp"
#include "trace/ir_document_reader.hpp"
#include "trace/ir_entry_readers.hpp"

namespace korvane::trace {

namespace {

using support::JsonValue;

struct CatalogueKey {
  std::string_view name;
  bool required;
  TreeResult (*decode)(const JsonValue& value, IrCatalogue& out);
};

template <auto Member>
TreeResult decode_member(const JsonValue& value, IrCatalogue& out) {
  using support::decode_tree;
  return decode_tree(value, out.*Member);
}

// Keys marked false are the lists left out of the text when empty, so a missing key reads back as
// an empty list.
constexpr CatalogueKey kKeys[] = {
    {"metadata", true, &decode_member<&IrCatalogue::metadata>},
    {"roads", true, &decode_member<&IrCatalogue::roads>},
    {"lanes", true, &decode_member<&IrCatalogue::lanes>},
    {"junctions", true, &decode_member<&IrCatalogue::junctions>},
    {"connections", true, &decode_member<&IrCatalogue::connections>},
    {"objects", true, &decode_member<&IrCatalogue::objects>},
    {"rules", true, &decode_member<&IrCatalogue::rules>},
    {"buildings", true, &decode_member<&IrCatalogue::buildings>},
    {"sites", false, &decode_member<&IrCatalogue::sites>},
    {"tin_surfaces", false, &decode_member<&IrCatalogue::tin_surfaces>},
    {"tin_breaklines", false, &decode_member<&IrCatalogue::tin_breaklines>},
    {"land_covers", false, &decode_member<&IrCatalogue::land_covers>},
    {"structures", false, &decode_member<&IrCatalogue::structures>},
    {"grade_separations", false, &decode_member<&IrCatalogue::grade_separations>},
    {"interchanges", false, &decode_member<&IrCatalogue::interchanges>},
    {"geometry", true, &decode_member<&IrCatalogue::geometry>},
};
constexpr std::size_t kKeyCount = std::size(kKeys);

}  // namespace

support::Result<IrCatalogue, std::string> ir_catalogue_reader(
    const std::vector<support::JsonMember>& pairs) {
  IrCatalogue catalogue;
  bool seen[kKeyCount] = {};
  for (const support::JsonMember& pair : pairs) {
    std::size_t key = 0;
    while (key < kKeyCount && kKeys[key].name != pair.key) ++key;
    // Keys outside the table are skipped, even when repeated, so a dump's `schema` or
    // `fingerprint` does not stop the read.
    if (key == kKeyCount) continue;
    // Tested before decoding, so a second `roads` fails without touching the list the first one
    // filled.
    if (seen[key]) return support::fail(support::duplicate_field_message(pair.key));
    seen[key] = true;
    if (auto decoded = kKeys[key].decode(pair.value, catalogue); !decoded) {
      return support::fail(std::move(decoded).error());
    }
  }
  // Reports in table order: with `lanes` and `rules` both absent, the message names `lanes`.
  for (std::size_t key = 0; key < kKeyCount; ++key) {
    if (kKeys[key].required && !seen[key]) {
      return support::fail(support::missing_field_message(kKeys[key].name));
    }
  }
  return catalogue;
}

}  // namespace korvane::trace
