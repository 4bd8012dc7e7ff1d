// Parquet files read through pyarrow (module/pyarrow_import.hpp) for the ClipGT viewer: the
// file's bytes opened as a pyarrow.parquet.ParquetFile and its record batches handed over one
// by one through the Arrow C data interface (__arrow_c_array__ capsules), so no value becomes a
// Python object. A text column stored dictionary-encoded, at any depth, is decoded to plain
// text first: the core reads no dictionaries.
//
//   PyArrowParquetSource source;
//   auto drawing = viewer::clipgt_drawing(directory, source);
//   if (!drawing) return support::fail(source.error_of(drawing.error()));
//
// pyarrow is imported at the first file read, so a clip with nothing to decode needs none.
// The interpreter lock is held throughout.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module/bind/error.hpp"
#include "viewer/parquet_source.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::module {

class PyArrowParquetSource final : public viewer::ParquetSource {
 public:
  // An exception of pyarrow's (an Exception) is a failure with its text; pyarrow missing, or
  // an exception that asks to stop (KeyboardInterrupt), is kept for error_of.
  support::Result<std::vector<support::ArrowBatch>, std::string> read_batches(
      const std::string& bytes) override;

  // The Python error to raise for a failed drawing: the ImportError or the exception kept by
  // read_batches as it was, otherwise RuntimeError with the viewer's sentence.
  bind::PyError error_of(const viewer::ViewerError& error);

 private:
  std::optional<bind::PyError> raised_;
};

}  // namespace korvane::module
