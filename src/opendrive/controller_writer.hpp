// The document's `controller` elements.
#pragma once

#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The controller's record into `out`; pushes its light links, then its rule's link.
support::Result<void, OpenDriveExportError> write_controller(ExportContext& context,
                                                             const Controller& controller,
                                                             OdrOut& out);

}  // namespace korvane::opendrive
