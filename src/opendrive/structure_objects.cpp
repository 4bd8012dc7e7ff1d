#include "opendrive/structure_objects.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "opendrive/file_stations.hpp"
#include "opendrive/opendrive_words.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;

OdrElement structure_form(std::string_view form) {
  OdrElement data("userData");
  data.text("code", "structureForm").text("value", std::string(form));
  return data;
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
    if (!found || gap < best_gap) {
      found = true;
      best = i;
      best_gap = gap;
    }
  }
  return best;
}

support::Result<StructureRecords, Error> structure_records(ExportContext& context,
                                                           const core::Road& road) {
  StructureRecords out;
  const FileStations stations = FileStations::of(road);
  for (const core::StructureSpan& span : road.structure.spans) {
    const core::Structure* structure = context.map.structures.get(span.structure);
    if (structure == nullptr) continue;
    const std::size_t position = carried_position(*structure, road.id, span.from);
    const std::string* deck = context.ids.deck(structure->id, position);
    if (deck == nullptr) return support::fail(Error::missing_id(structure->id.str()));
    const auto* bridge = std::get_if<core::Bridge>(&structure->kind);
    const trace::LinkRel rel =
        structure->carries.size() > 1 ? trace::LinkRel::Part : trace::LinkRel::Exact;
    context.trace.push(structure->id, (bridge != nullptr ? "bridge:" : "tunnel:") + *deck, rel);

    OdrElement element(bridge != nullptr ? "bridge" : "tunnel");
    const double from = stations(span.from);
    element.real("s", from).real("length", stations(span.to) - from).text("id", *deck);
    if (structure->name) element.text("name", *structure->name);
    if (bridge != nullptr) {
      element.text("type", std::string(bridge_material_word(bridge->material)));
      element.add(structure_form(bridge_form_word(bridge->form)));
      out.bridges.push_back(std::move(element));
    } else {
      const core::Tunnel& tunnel = std::get<core::Tunnel>(structure->kind);
      const bool underpass = tunnel.form == core::TunnelForm::Underpass;
      element.text("type", underpass ? "underpass" : "standard")
          .real("lighting", tunnel.lighting ? 1.0 : 0.0)
          .real("daylight", underpass ? 0.5 : 0.0);
      element.add(structure_form(tunnel_form_word(tunnel.form)));
      out.tunnels.push_back(std::move(element));
    }
  }
  return out;
}

}  // namespace korvane::opendrive
