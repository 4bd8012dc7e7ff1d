/*
 * Gathers the bridges and tunnels of the kept roads into specs first and builds them into the map
 * afterwards, so an attribute that is not a number ends the step before the map is changed. Each
 * element gives a span and a spec, and Groups either joins the span to a spec already started or
 * starts another. Values the elements do not give are filled with fixed defaults. A spec the map
 * refuses becomes a warning, and the grade separations come last, when the structures that could
 * be placed are in the map.
 */
#include "opendrive/read/structures/structures.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "core/description/structure_desc.hpp"
#include "core/keywords/structure_words.hpp"
#include "core/structure/build_structure.hpp"
#include "core/structure/grade_separations.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Counts kept over the whole document, so that each becomes one warning at the end rather than one
// per element.
struct Tally {
  std::uint64_t unnamed_bridges = 0;
  std::uint64_t standard_tunnels = 0;
};

// The structures being gathered. Named stretches of one road go to successive groups of
// their (kind, name), so the groups holding a road are always the first ones of their key:
// counting them per (kind, name, road) finds the group to join in constant time.
class Groups {
 public:
  // A nameless stretch always starts its own group. For a named one, take bridges called X, twice
  // on road A and then once on road B: the first finds no group and starts group 0, the second has
  // A held once with one group there and starts group 1, and B, held nowhere yet, joins group 0. A
  // group keeps the kind of the stretch that started it; a joining stretch adds only its span.
  void add(bool bridge, const std::optional<std::string>& name, core::RoadSpan span,
           const std::variant<core::BridgeSpec, core::TunnelSpec>& kind) {
    if (!name) {
      start(std::move(span), name, kind);
      return;
    }
    std::vector<std::size_t>& keyed = by_name_[{bridge, *name}];
    // How many groups of this key already hold the road, which is also the place in `keyed` of the
    // next one it may join; a new entry starts at 0.
    std::size_t& held = holding_[{bridge, *name, span.road.str()}];
    if (held < keyed.size()) {
      specs_[keyed[held]].spans.push_back(std::move(span));
    } else {
      // The index is taken before start() appends the spec, so it is the place the new spec will
      // have.
      keyed.push_back(specs_.size());
      start(std::move(span), name, kind);
    }
    ++held;
  }

  const std::vector<core::StructureSpec>& specs() const { return specs_; }

 private:
  void start(core::RoadSpan span, const std::optional<std::string>& name,
             const std::variant<core::BridgeSpec, core::TunnelSpec>& kind) {
    core::StructureSpec spec;
    spec.spans.push_back(std::move(span));
    spec.name = name;
    spec.kind = kind;
    specs_.push_back(std::move(spec));
  }

  std::vector<core::StructureSpec> specs_;
  std::map<std::pair<bool, std::string>, std::vector<std::size_t>> by_name_;
  std::map<std::tuple<bool, std::string, std::string>, std::size_t> holding_;
};

// The first `userData` with this code decides, even when it has no value; later ones are not
// looked at.
std::optional<std::string> form_word(const XmlElement& element) {
  for (const XmlElement* data : children_named(element, "userData")) {
    if (attribute_text(*data, "code") == "structureForm") return attribute_text(*data, "value");
  }
  return std::nullopt;
}

// The word's value in OpenDRIVE's spelling of the vocabulary; `otherwise` for no word or
// another word.
template <class Table, class E>
E odr_value(const Table& table, const std::optional<std::string>& word, E otherwise) {
  return word ? table.parse(*word, core::kOpenDrive).value_or(otherwise) : otherwise;
}

// A name of nothing but white space counts as no name, so such elements are never grouped with one
// another. Names are compared trimmed, so " X" and "X" meet in one group.
std::optional<std::string> structure_name(const XmlElement& element) {
  const std::optional<std::string> name = attribute_text(element, "name");
  if (!name) return std::nullopt;
  const std::string_view trimmed = trim_xml_space(*name);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

core::BridgeSpec bridge_spec(const XmlElement& element) {
  core::BridgeSpec spec;
  spec.form = odr_value(core::kBridgeForms, form_word(element), core::BridgeForm::Bridge);
  // Depends on the form, which therefore has to be set first.
  spec.deck_depth = spec.form == core::BridgeForm::Overpass ? 1.8 : 2.5;
  spec.pier_spacing = 40.0;
  spec.curb = 0.6;
  spec.material = odr_value(core::kBridgeMaterials, attribute_text(element, "type"),
                            core::BridgeMaterial::Concrete);
  return spec;
}

support::Result<core::TunnelSpec, OpenDriveReadError> tunnel_spec(const XmlElement& element,
                                                                  Tally& tally) {
  core::TunnelSpec spec;
  const std::optional<std::string> form = form_word(element);
  // A form word the vocabulary knows wins over `type`, and such a tunnel is never counted as
  // standard. With no word, or an unknown one, `type` decides: "underpass" gives an underpass, and
  // any other value or none gives a bored tunnel.
  if (const auto known = form ? core::kTunnelForms.parse(*form, core::kOpenDrive) : std::nullopt) {
    spec.form = *known;
  } else {
    const std::optional<std::string> type = attribute_text(element, "type");
    if (type == "underpass") {
      spec.form = core::TunnelForm::Underpass;
    } else {
      spec.form = core::TunnelForm::Bored;
      if (type == "standard") ++tally.standard_tunnels;
    }
  }
  spec.clear_height = 5.0;
  spec.lining = 0.6;
  spec.walkway = 0.75;
  KORVANE_TRY_ASSIGN(const std::optional<double> lighting, optional_number(element, "lighting"));
  // A tunnel that says nothing of its lighting is taken as lit; a given value must exceed 0.5, so
  // 0.5 itself reads as unlit.
  spec.lighting = !lighting || *lighting > 0.5;
  return spec;
}

// Stations along the road as the map measures them (map_station).
support::Result<core::RoadSpan, OpenDriveReadError> stretch(const ReadContext& context,
                                                            const core::RoadId& road,
                                                            const XmlElement& element) {
  KORVANE_TRY_ASSIGN(const double s, number(element, "s"));
  KORVANE_TRY_ASSIGN(const double length, number(element, "length"));
  // Only the start goes through map_station; the length is added as the file gives it. If station
  // 10 maps to 12, a length of 5 gives the span 12 to 17.
  const double from = map_station(context, road, s);
  return core::RoadSpan{road, from, from + length};
}

std::string stretches_text(const std::vector<core::RoadSpan>& spans) {
  std::string out;
  for (const core::RoadSpan& span : spans) {
    if (!out.empty()) out += ", ";
    out += support::format("{} {:.1}–{:.1}", span.road, span.from, span.to);
  }
  return out;
}

}  // namespace

support::Result<void, OpenDriveReadError> read_structures(ReadContext& context) {
  Groups groups;
  Tally tally;
  bool any_bridge = false;
  for (const XmlElement* road : children_named(context.document, "road")) {
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    const XmlElement* objects = road->child("objects");
    if (objects == nullptr) continue;
    KORVANE_TRY_ASSIGN(const std::string id, required_text(*road, "id"));
    const core::RoadId road_id = core::RoadId::named(id);
    // Tested before any stretch is read: the road is not in the map to carry a structure, and a
    // bad number in its bridges or tunnels does not fail the read.
    if (context.left_out_roads.contains(road_id)) continue;
    for (const XmlElement* bridge : children_named(*objects, "bridge")) {
      KORVANE_TRY_ASSIGN(core::RoadSpan span, stretch(context, road_id, *bridge));
      const std::optional<std::string> name = structure_name(*bridge);
      if (!name) ++tally.unnamed_bridges;
      any_bridge = true;
      groups.add(true, name, std::move(span), bridge_spec(*bridge));
    }
    for (const XmlElement* tunnel : children_named(*objects, "tunnel")) {
      KORVANE_TRY_ASSIGN(core::RoadSpan span, stretch(context, road_id, *tunnel));
      KORVANE_TRY_ASSIGN(const core::TunnelSpec spec, tunnel_spec(*tunnel, tally));
      groups.add(false, structure_name(*tunnel), std::move(span), spec);
    }
  }

  if (any_bridge) {
    context.warnings.push_plain(
        "a <bridge> is a stretch of road and a type, so each bridge's deck outline, abutments "
        "and piers are laid out again from its road rather than read");
  }
  // One nameless bridge has no other to share a deck with, so the warning starts at two.
  if (tally.unnamed_bridges > 1) {
    context.warnings.push_plain(support::format(
        "{} bridges have no name to tell which stretches one deck carries, so a deck over "
        "several roads comes back as one bridge on each",
        tally.unnamed_bridges));
  }
  if (tally.standard_tunnels > 0) {
    context.warnings.push_plain(support::with_count(
        "{n} standard {tunnel does|tunnels do} not say how {it was|they were} built, and {is|are} "
        "read as bored rather than cut and cover",
        tally.standard_tunnels));
  }
  // Waits until all roads are gathered, because a later road may still add a span to an earlier
  // group. A structure that fails adds its warning and the loop goes on to the next.
  for (const core::StructureSpec& spec : groups.specs()) {
    auto built = core::build_structure(context.map, spec, false);
    if (built.ok()) continue;
    const bool bridge = std::holds_alternative<core::BridgeSpec>(spec.kind);
    context.warnings.push_plain(support::format(
        "the {} over {} cannot be placed ({}) and is left out", bridge ? "bridge" : "tunnel",
        stretches_text(spec.spans), built.error().message()));
  }
  core::build_grade_separations(context.map);
  return {};
}

}  // namespace korvane::opendrive
