// The document's `controller` elements, one per controller in list order.
#pragma once

#include <vector>

#include "opendrive/document.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Pushes each controller's light links, then its rule's link.
support::Result<std::vector<OdrElement>, OpenDriveExportError> controller_records(
    ExportContext& context);

}  // namespace korvane::opendrive
