/*
 * Turns the ids of junctions and of roads outside junctions into names that stay distinct within
 * each kind after unfit characters are replaced. name_sumo_elements strips the kind's prefix,
 * cleans the rest and lets name_items settle clashes, for roads over the edge ids built from the
 * name as well as the name itself. The results and a note for each changed name go into SumoNames,
 * which the two lookup functions read.
 */
#include "sumo/sumo_names.hpp"

#include <cstdint>
#include <optional>
#include <utility>

#include "core/map/queries.hpp"
#include "sumo/written_lanes.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/unicode_properties.hpp"
#include "support/utf8.hpp"

namespace korvane::sumo {

namespace {

bool replaced(char32_t c) {
  switch (c) {
    case U'"':
    case U'&':
    case U'\'':
    case U',':
    case U':':
    case U';':
    case U'<':
    case U'>':
    case U'\\':
    case U'|':
      return true;
    default:
      break;
  }
  // Line breaks fall in the first range, so a cleaned name never holds one; name_items relies on
  // this for its keys.
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  return support::has_property(c, support::UnicodeProperty::WhiteSpace);
}

// substr cuts the length at the end of the text, so a text shorter than the prefix just fails to
// match and comes back whole.
std::string_view without_prefix(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size()) : text;
}

// One kind's claims: name claims and edge claims apart, each claim text to the id text of
// the element holding it.
class ClaimRegistry {
 public:
  // The holder of the first of the claims already held, or nothing when all are free.
  std::optional<std::string_view> first_holder(const std::vector<SumoClaim>& claims) const {
    // The view points into the registry's own string, so a caller that keeps the holder past the
    // registry must copy it.
    for (const SumoClaim& claim : claims) {
      const auto& table = of(claim.kind);
      if (const auto found = table.find(claim.text); found != table.end()) return found->second;
    }
    return std::nullopt;
  }

  void register_all(std::vector<SumoClaim> claims, std::string_view holder) {
    // emplace leaves an existing entry alone, so the first holder of a text keeps it. Callers
    // check first_holder beforehand.
    for (SumoClaim& claim : claims) of(claim.kind).emplace(std::move(claim.text), holder);
  }

 private:
  std::unordered_map<std::string, std::string>& of(SumoClaim::Kind kind) {
    return kind == SumoClaim::Kind::Name ? names_ : edges_;
  }
  const std::unordered_map<std::string, std::string>& of(SumoClaim::Kind kind) const {
    return kind == SumoClaim::Kind::Name ? names_ : edges_;
  }

  std::unordered_map<std::string, std::string> names_;
  std::unordered_map<std::string, std::string> edges_;
};

struct NamingItem {
  std::string base;  // already made safe
  std::string id;    // the element's id text
  std::vector<std::string> suffixes;
};

// An item whose plain name was taken, with a copy of the holder's id for the note.
struct Deferred {
  std::size_t item = 0;
  std::string holder;
};

// Names the items of one kind; returns one name per item and appends the notes.
std::vector<std::string> name_items(const std::vector<NamingItem>& items,
                                    std::vector<std::string>& notes) {
  ClaimRegistry registry;
  std::vector<std::string> names(items.size());
  std::vector<Deferred> deferred;
  // The first pass hands out plain names in input order and only sets clashing items aside.
  // Numbering waits until every plain name is settled, so a number never takes a name that a later
  // item has as its own: with bases a, a and a~1, the first and third keep theirs, and the second
  // finds a~1 held and becomes a~2.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const NamingItem& item = items[i];
    std::vector<SumoClaim> claims = sumo_claims(item.base, item.suffixes);
    if (const auto holder = registry.first_holder(claims)) {
      deferred.push_back(Deferred{i, std::string(*holder)});
      continue;
    }
    registry.register_all(std::move(claims), item.id);
    names[i] = item.base;
  }

  // Claims are never released, so a number found taken for one base and suffix list stays
  // taken: each (base, suffixes) goes on from where its last numbering stopped.
  std::unordered_map<std::string, std::uint64_t> next_number;
  for (const Deferred& entry : deferred) {
    const NamingItem& item = items[entry.item];
    std::string key = item.base;
    for (const std::string& suffix : item.suffixes) {
      key += '\n';
      key += suffix;
    }
    // try_emplace starts a new key at 1 and leaves a known one where it stopped. The reference
    // lets the loop below advance the stored number itself.
    std::uint64_t& n = next_number.try_emplace(std::move(key), 1).first->second;
    for (;; ++n) {
      std::string candidate = item.base;
      candidate += '~';
      support::append_uint(candidate, n);
      std::vector<SumoClaim> claims = sumo_claims(candidate, item.suffixes);
      // A number is passed over if the name or any single edge id built from it is held.
      if (registry.first_holder(claims)) continue;
      registry.register_all(std::move(claims), item.id);
      notes.push_back(support::format(
          "a SUMO id is unique, but {} and {} would both be written as `{}`, so {} is written "
          "as `{}` instead of `{}`",
          entry.holder, item.id, item.base, item.id, candidate, item.base));
      names[entry.item] = std::move(candidate);
      // The number just used is now claimed, so the next item with this key starts one further on.
      ++n;
      break;
    }
  }
  return names;
}

}  // namespace

std::string sumo_safe_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = support::decode_utf8(text, pos);
    // An invalid byte decodes to U+FFFD with one byte consumed, whereas a real U+FFFD takes three
    // bytes and is copied below like other characters.
    if (c == U'\uFFFD' && pos - start == 1 && static_cast<unsigned char>(text[start]) >= 0x80) {
      out += text[start];  // a stray byte, kept as it is
    } else if (replaced(c)) {
      // One underscore stands for the whole character, however many bytes it had. Different texts
      // can thus become equal, as a:b and a;b both give a_b, which name_items then tells apart.
      out += '_';
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

std::vector<SumoClaim> sumo_claims(std::string_view base,
                                   const std::vector<std::string>& suffixes) {
  std::vector<SumoClaim> claims;
  claims.reserve(suffixes.size() + 1);
  // The name is claimed even without suffixes. Edge ids are claimed as joined text, since
  // different bases can meet there: x with suffix yz and xy with suffix z both give xyz.
  claims.push_back(SumoClaim{SumoClaim::Kind::Name, std::string(base)});
  for (const std::string& suffix : suffixes) {
    std::string edge(base);
    edge += suffix;
    claims.push_back(SumoClaim{SumoClaim::Kind::Edge, std::move(edge)});
  }
  return claims;
}

std::vector<RoadNamingItem> road_name_items(const core::Map& map) {
  std::vector<RoadNamingItem> items;
  for (const core::Road& road : map.roads) {
    // name_sumo_elements pairs names with roads by position, so its loop must skip the same roads
    // in the same order.
    if (road.junction) continue;
    RoadNamingItem item{std::string(without_prefix(road.id.text(), "road/")), road.id, {}};
    const std::uint64_t sections = road.sections.size();
    for (std::uint64_t k = 0; k < sections; ++k) {
      const std::vector<const core::Lane*> lanes = core::section_lanes(map, road.id, k);
      for (const core::Direction direction : {core::Direction::Forward, core::Direction::Backward}) {
        bool any = false;
        for (const core::Lane* lane : lanes) {
          any = any || (written_lane_type(lane->lane_type) &&
                        edge_direction(*lane, lanes, map.metadata.handedness) == direction);
        }
        // A direction without a written lane gets no suffix, so it claims no edge id.
        if (!any) continue;
        item.suffixes.push_back(edge_suffix(sections, k, direction));
      }
    }
    items.push_back(std::move(item));
  }
  return items;
}

SumoNames name_sumo_elements(const core::Map& map) {
  SumoNames names;

  std::vector<NamingItem> roads;
  for (RoadNamingItem& item : road_name_items(map)) {
    roads.push_back(
        NamingItem{sumo_safe_text(item.base), item.road.str(), std::move(item.suffixes)});
  }
  std::vector<std::string> road_names = name_items(roads, names.notes);
  std::size_t i = 0;
  for (const core::Road& road : map.roads) {
    if (road.junction) continue;
    names.road_names.emplace(road.id, std::move(road_names[i++]));
  }

  // Junctions get a registry of their own, so a junction and a road may share a name. Without
  // suffixes they clash on the name alone.
  std::vector<NamingItem> junctions;
  for (const core::Junction& junction : map.junctions) {
    junctions.push_back(NamingItem{
        sumo_safe_text(without_prefix(junction.id.text(), "junction/")), junction.id.str(), {}});
  }
  std::vector<std::string> junction_names = name_items(junctions, names.notes);
  for (std::size_t j = 0; j < junctions.size(); ++j) {
    names.junction_names.emplace(map.junctions[j].id, std::move(junction_names[j]));
  }
  return names;
}

std::string sumo_road_name(const SumoNames& names, const core::RoadId& road) {
  if (const auto found = names.road_names.find(road); found != names.road_names.end()) {
    return found->second;
  }
  // Roads inside junctions have no entry and end up here. This name is cleaned but not checked
  // against the others, so it may equal one already given.
  return sumo_safe_text(without_prefix(road.text(), "road/"));
}

std::string sumo_junction_name(const SumoNames& names, const core::JunctionId& junction) {
  if (const auto found = names.junction_names.find(junction);
      found != names.junction_names.end()) {
    return found->second;
  }
  return sumo_safe_text(without_prefix(junction.text(), "junction/"));
}

}  // namespace korvane::sumo
