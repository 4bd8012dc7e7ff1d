/*
 * Writes one controller element with a control child per light and records in the trace what it
 * came from. Each light's identifier is resolved before its control is opened, and its link is
 * pushed after the control is closed, so a light without an identifier leaves neither.
 */
#include "opendrive/controller_writer.hpp"

#include <string>
#include <string_view>

#include "core/ids/feature_ref.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveExportError> write_controller(ExportContext& context,
                                                             const Controller& controller,
                                                             OdrOut& out) {
  out.open("controller");
  out.text("id", controller.id).text("name", controller.name);
  const std::string ref = "controller:" + controller.id;
  for (const core::ObjectId& light : controller.lights) {
    KORVANE_TRY_ASSIGN(const std::string_view id, context.ids.require_object(light));
    out.open("control");
    out.text("signalId", id);
    out.close();
    push_controller_link(context, light, ref);
  }
  // Only controllers built from a traffic-light rule have this; those made by grouping leftover
  // lights have no rule to link.
  if (controller.rule) {
    push_link_with_role(context, core::RuleIndex{*controller.rule}, ref, trace::LinkRel::Exact,
                        "controller");
  }
  out.close();
  return {};
}

}  // namespace korvane::opendrive
