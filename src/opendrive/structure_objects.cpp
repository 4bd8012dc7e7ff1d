/*
 * Turns a road's structure spans into bridge and tunnel elements in two stages. The first resolves
 * each span to its structure and deck id and pushes the trace link; the second writes the elements
 * from the collected decks. An id that can't be found therefore fails the call before any element
 * is begun, though links pushed for earlier spans stay in the context's trace.
 */
#include "opendrive/structure_objects.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "opendrive/opendrive_words.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;

void write_structure_form(OdrOut& out, std::string_view form) {
  out.open("userData");
  out.text("code", "structureForm").text("value", form);
  out.close();
}

// A span's deck, found and linked before any is written.
struct Deck {
  // Both pointers are borrowed, from the map and from the context's ids, so a deck is only good
  // while those stay unchanged.
  const core::Structure* structure;
  const std::string* id;
  double from;
  double to;
};

void write_deck(OdrOut& out, const Deck& deck) {
  const core::Structure& structure = *deck.structure;
  if (const auto* bridge = std::get_if<core::Bridge>(&structure.kind)) {
    out.open("bridge");
    out.text("id", *deck.id).real("length", deck.to - deck.from);
    if (structure.name) out.text("name", *structure.name);
    out.station("s", deck.from).text("type", odr_word(bridge->material));
    write_structure_form(out, odr_word(bridge->form));
  } else {
    // std::get throws on any other alternative, so a further kind of structure needs its own
    // branch here.
    const core::Tunnel& tunnel = std::get<core::Tunnel>(structure.kind);
    const bool underpass = tunnel.form == core::TunnelForm::Underpass;
    out.open("tunnel");
    out.real("daylight", underpass ? 0.5 : 0.0)
        .text("id", *deck.id)
        .real("length", deck.to - deck.from)
        .real("lighting", tunnel.lighting ? 1.0 : 0.0);
    if (structure.name) out.text("name", *structure.name);
    out.station("s", deck.from).text("type", underpass ? "underpass" : "standard");
    write_structure_form(out, odr_word(tunnel.form));
  }
  out.close();
}

}  // namespace

std::size_t carried_position(const core::Structure& structure, const core::RoadId& road,
                             double from) {
  std::size_t best = 0;
  double best_gap = std::numeric_limits<double>::infinity();
  bool found = false;
  for (std::size_t i = 0; i < structure.carries.size(); ++i) {
    const core::RoadSpan& entry = structure.carries[i];
    if (entry.road != road) continue;
    const double gap = std::abs(entry.from - from);
    // The strict comparison keeps the earlier entry on a tie: with entries of this road at 10 and
    // 30 and `from` 20, both gaps are 10 and the first stays.
    if (!found || gap < best_gap) {
      found = true;
      best = i;
      best_gap = gap;
    }
  }
  return best;
}

support::Result<void, Error> write_structures(ExportContext& context, const core::Road& road,
                                              OdrGroup& objects) {
  std::vector<Deck> decks;
  for (const core::StructureSpan& span : road.structure.spans) {
    const core::Structure* structure = context.map.structures.get(span.structure);
    if (structure == nullptr) continue;
    // Ids belong to entries of `carries`, not to structures, so a structure carrying several roads
    // gets a separate id for each.
    const std::size_t position = carried_position(*structure, road.id, span.from);
    const std::string* deck = context.ids.deck(structure->id, position);
    if (deck == nullptr) return support::fail(Error::missing_id(structure->id.str()));
    const bool bridge = std::holds_alternative<core::Bridge>(structure->kind);
    const trace::LinkRel rel =
        structure->carries.size() > 1 ? trace::LinkRel::Part : trace::LinkRel::Exact;
    context.trace.push(structure->id, (bridge ? "bridge:" : "tunnel:") + *deck, rel);
    decks.push_back(Deck{structure, deck, span.from, span.to});
  }
  // The tunnel pass comes first: spans of bridge A then tunnel B give links A, B but elements B,
  // A.
  for (const bool bridges : {false, true}) {
    for (const Deck& deck : decks) {
      if (std::holds_alternative<core::Bridge>(deck.structure->kind) == bridges) {
        write_deck(objects.child(), deck);
      }
    }
  }
  return {};
}

}  // namespace korvane::opendrive
