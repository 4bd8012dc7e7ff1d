// Parquet files written through pyarrow (module/pyarrow_import.hpp).
//
//   KORVANE_TRY_ASSIGN(PyArrowParquetSink sink, PyArrowParquetSink::load());  // ImportError
//   auto output = clipgt::clip_export(map, scenario, directory, sink);
//   if (!output) return support::fail(sink.raised_or(call.error(output.error())));
//
// A layer table reaches pyarrow without a copy: an object whose __arrow_c_array__ hands out
// its arrays through the Arrow C data interface (the PyCapsule protocol). pyarrow writes the
// temporary file write_export hands it, renamed into place once every file of the clip is
// whole, so a file of the clip's name is never half-written.
#pragma once

#include <optional>
#include <string>

#include "clipgt/clipgt_export.hpp"
#include "export/export_error.hpp"
#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "module/pyarrow_import.hpp"
#include "support/result.hpp"

namespace korvane::module {

class PyArrowParquetSink final : public clipgt::ParquetSink {
 public:
  static support::Result<PyArrowParquetSink, bind::PyError> load();

  // Snappy on every column, list items named "item" as the table names them.
  support::Result<void, clipgt::ClipGtError> write_parquet(const std::string& temporary,
                                                           const std::string& path,
                                                           const clipgt::LayerTable& table) override;

  // The Python error to raise for a failed export: an exception that is no error of the
  // writer's (KeyboardInterrupt, SystemExit) as raised, otherwise `error`.
  bind::PyError raised_or(bind::PyError error);

 private:
  explicit PyArrowParquetSink(PyArrow pyarrow) : pyarrow_(pyarrow) {}

  PyArrow pyarrow_;
  std::optional<bind::PyError> raised_;
};

}  // namespace korvane::module
