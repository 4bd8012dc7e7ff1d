// pyarrow, the optional dependency that writes and reads ClipGT clips: imported on first use
// and kept for the life of the process, and the text of an exception it raised.
//
//   KORVANE_TRY_ASSIGN(PyArrow pyarrow, import_pyarrow());   // ImportError without it
//   PyObject_CallOneArg(pyarrow.record_batch, table);
#pragma once

#include <string>

#include "module/bind/error.hpp"
#include "module/bind/ref.hpp"
#include "support/result.hpp"

namespace korvane::module {

// Borrowed: kept alive by the import for the life of the process.
struct PyArrow {
  PyObject* module = nullptr;         // pyarrow
  PyObject* record_batch = nullptr;   // pyarrow.record_batch
  PyObject* table_type = nullptr;     // pyarrow.Table
  PyObject* buffer_reader = nullptr;  // pyarrow.BufferReader
  PyObject* write_table = nullptr;    // pyarrow.parquet.write_table
  PyObject* parquet_file = nullptr;   // pyarrow.parquet.ParquetFile
};

// pyarrow and pyarrow.parquet; ImportError "ClipGT clips are written and read through
// pyarrow, which is not installed: pip install 'korvane[parquet]'" when they cannot be
// imported, any other failure of the import as raised.
support::Result<PyArrow, bind::PyError> import_pyarrow();

// str() of an exception; "an error without a description" when even that fails.
std::string exception_text(PyObject* exception);

// Whether a failed call's exception is an error (an Exception) rather than a request to stop
// (KeyboardInterrupt, SystemExit), which must reach the caller as raised.
bool is_error(const bind::PyError& error);

}  // namespace korvane::module
