// The document's `controller` elements, one per controller in list order.
#pragma once

#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Every controller's record into `out`, in list order; pushes each controller's light links,
// then its rule's link.
support::Result<void, OpenDriveExportError> write_controllers(ExportContext& context,
                                                              OdrOut& out);

}  // namespace korvane::opendrive
