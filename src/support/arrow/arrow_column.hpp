// Arrow arrays owned here and handed out through the C data interface
// (support/arrow/arrow_c_data.hpp). Every array is without nulls: no validity bitmap, and
// every field is exported non-nullable.
//
//   ArrowColumn x = float64_column({1.0, 2.5});
//   ArrowColumn points = struct_column(2, {{"x", x}, {"y", y}, {"z", z}});
//   ArrowSchema schema;  ArrowArray array;
//   export_arrow_schema(points, "location", schema);   // the consumer calls schema.release
//   export_arrow_array(points, array);                 // shares the buffers; no copy
//
// The buffers are shared and never change once built: an exported array keeps them alive
// until its consumer releases it, however long the column itself lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/arrow/arrow_c_data.hpp"

namespace korvane::support {

// One immutable buffer of an array.
struct ArrowBuffer {
  std::shared_ptr<const void> owner;
  const void* data = nullptr;  // never null, even when empty
  std::size_t size = 0;        // bytes
};

// The values of `values` as one buffer.
template <class T>
ArrowBuffer arrow_buffer(std::vector<T> values);

struct NamedColumn;

// An array and its type. `buffers` leaves out the validity bitmap.
struct ArrowColumn {
  std::string format;
  std::int64_t length = 0;
  std::vector<ArrowBuffer> buffers;
  std::vector<NamedColumn> children;
};

// A child field: its name and its array.
struct NamedColumn {
  std::string name;
  ArrowColumn column;
};

// The largest offset of a list or text array with 32-bit offsets.
inline constexpr std::int64_t kArrowOffsetLimit = 2'147'483'647;

ArrowColumn int64_column_of(std::vector<std::int64_t> values);
ArrowColumn float64_column(std::vector<double> values);
// UTF-8 texts ("u"); the offsets are the running byte counts, the first 0.
ArrowColumn utf8_column(std::vector<std::int32_t> offsets, std::string bytes);
ArrowColumn struct_column(std::int64_t length, std::vector<NamedColumn> children);
// A list ("+l") whose items are `item`, named "item"; `offsets` has one more entry than rows.
ArrowColumn list_column(std::vector<std::int32_t> offsets, ArrowColumn item);

// Fills `out` with the column's type named `name`; the caller owns it and releases it.
void export_arrow_schema(const ArrowColumn& column, std::string_view name, ArrowSchema& out);
// Fills `out` with the column's data; the caller owns it and releases it.
void export_arrow_array(const ArrowColumn& column, ArrowArray& out);

// A place to point an empty buffer at.
const void* empty_arrow_area();

template <class T>
ArrowBuffer arrow_buffer(std::vector<T> values) {
  if (values.empty()) return ArrowBuffer{nullptr, empty_arrow_area(), 0};
  auto held = std::make_shared<const std::vector<T>>(std::move(values));
  const void* data = held->data();
  const std::size_t size = held->size() * sizeof(T);
  return ArrowBuffer{std::move(held), data, size};
}

}  // namespace korvane::support
