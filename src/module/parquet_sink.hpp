// Parquet files written through pyarrow (module/pyarrow_import.hpp).
//
//   KORVANE_TRY_ASSIGN(PyArrowParquetSink sink, PyArrowParquetSink::load());  // ImportError
//   auto trace = clipgt::write_clip(map, scenario, directory, sink);
//   if (!trace) return support::fail(sink.error_of(trace.error()));
//
// A layer table reaches pyarrow without a copy: an object whose __arrow_c_array__ hands out
// its arrays through the Arrow C data interface (the PyCapsule protocol). Each file is
// written under a temporary name in its directory and renamed into place once whole, so a
// file of the clip's name is never half-written.
#pragma once

#include <optional>
#include <string>

#include "clipgt/clipgt_export.hpp"
#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "module/pyarrow_import.hpp"
#include "support/result.hpp"

namespace korvane::module {

class PyArrowParquetSink final : public clipgt::ParquetSink {
 public:
  static support::Result<PyArrowParquetSink, bind::PyError> load();

  // Snappy on every column, list items named "item" as the table names them.
  support::Result<void, clipgt::ClipGtError> write_parquet(const std::string& path,
                                                           const clipgt::LayerTable& table) override;

  // The Python error to raise for a failed export: an exception that is no error of the
  // writer's (KeyboardInterrupt, SystemExit) as raised, otherwise RuntimeError with the
  // export's sentence.
  bind::PyError error_of(const clipgt::ClipGtError& error);

 private:
  explicit PyArrowParquetSink(PyArrow pyarrow) : pyarrow_(pyarrow) {}
  support::Result<void, clipgt::ClipGtError> write_whole(const std::string& temporary,
                                                         const std::string& path,
                                                         const clipgt::LayerTable& table);

  PyArrow pyarrow_;
  std::optional<bind::PyError> raised_;
};

}  // namespace korvane::module
