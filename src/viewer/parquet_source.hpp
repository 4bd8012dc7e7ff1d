// Where the ClipGT viewer gets a Parquet file's record batches from. The core decodes no
// Parquet itself: the module implements this with pyarrow and hands each batch over through
// the Arrow C data interface (module/parquet_source.hpp); a C++ test can hand over batches of
// its own.
//
//   KORVANE_TRY_ASSIGN(auto batches, source.read_batches(bytes));  // a failure: the reader's text
#pragma once

#include <string>
#include <vector>

#include "support/arrow/arrow_reader.hpp"
#include "support/result.hpp"

namespace korvane::viewer {

class ParquetSource {
 public:
  virtual ~ParquetSource() = default;
  // The record batches of the Parquet file whose bytes are given, in file order, each taken
  // over and checked (support::ArrowBatch::take). A failure at opening or at any batch is the
  // reader's own description of it; no batch is returned then.
  virtual support::Result<std::vector<support::ArrowBatch>, std::string> read_batches(
      const std::string& bytes) = 0;
};

}  // namespace korvane::viewer
