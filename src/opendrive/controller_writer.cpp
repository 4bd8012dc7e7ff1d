#include "opendrive/controller_writer.hpp"

#include <string>

#include "core/ids/feature_ref.hpp"

namespace korvane::opendrive {

support::Result<std::vector<OdrElement>, OpenDriveExportError> controller_records(
    ExportContext& context) {
  std::vector<OdrElement> out;
  out.reserve(context.controllers.size());
  for (const Controller& controller : context.controllers) {
    OdrElement element("controller");
    element.text("id", controller.id).text("name", controller.name);
    const std::string ref = "controller:" + controller.id;
    for (const core::ObjectId& light : controller.lights) {
      auto id = context.ids.require_object(light);
      if (!id) return support::fail(std::move(id).error());
      element.add("control").text("signalId", std::string(*id));
      push_controller_link(context, light, ref);
    }
    if (controller.rule) {
      push_link_with_role(context, core::RuleIndex{*controller.rule}, ref, trace::LinkRel::Exact,
                          "controller");
    }
    out.push_back(std::move(element));
  }
  return out;
}

}  // namespace korvane::opendrive
