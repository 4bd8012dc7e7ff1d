// Reading ClipGT layer tables back through the Arrow C data interface, as pyarrow reads them:
// the schema as one line of text, and the values of the exported arrays.
//
//   Exported batch(table);                 // released when it goes
//   schema_text(batch.schema)              // "+s{lane:+s{left_rail:+l{item:+s{x:g,y:g,z:g}}}}"
//   child(batch.array, 0, 0)               // the lane group's left_rail column
//
// schema_text also checks what every level must hold: flags 0 (not nullable), no metadata,
// no dictionary; exported arrays are checked alike (no validity bitmap, no nulls, offset 0).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "clipgt/layer_table.hpp"
#include "support/arrow/arrow_c_data.hpp"

namespace korvane::clipgt::testing {

// A layer table exported as a schema and an array, released at the end of the scope.
struct Exported {
  ArrowSchema schema{};
  ArrowArray array{};

  explicit Exported(const LayerTable& table) {
    support::export_arrow_schema(table.batch, "", schema);
    support::export_arrow_array(table.batch, array);
  }
  ~Exported() {
    if (schema.release != nullptr) schema.release(&schema);
    if (array.release != nullptr) array.release(&array);
    EXPECT_EQ(schema.release, nullptr);
    EXPECT_EQ(array.release, nullptr);
  }
  Exported(const Exported&) = delete;
  Exported& operator=(const Exported&) = delete;
};

// "{format}" or "{format}{name:child,...}", checking every level's flags.
inline std::string schema_text(const ArrowSchema& schema) {
  EXPECT_EQ(schema.flags, 0) << schema.name;
  EXPECT_EQ(schema.metadata, nullptr);
  EXPECT_EQ(schema.dictionary, nullptr);
  EXPECT_NE(schema.release, nullptr);
  std::string out = schema.format;
  if (schema.n_children == 0) return out;
  out += "{";
  for (std::int64_t i = 0; i < schema.n_children; ++i) {
    if (i > 0) out += ",";
    out += std::string(schema.children[i]->name) + ":" + schema_text(*schema.children[i]);
  }
  return out + "}";
}

// The number of buffers each format has, the validity bitmap included.
inline std::int64_t buffer_count(const std::string& format) {
  if (format == "u") return 3;
  if (format == "+s") return 1;
  return 2;
}

// Checks the array against its schema, level by level.
inline void check_array(const ArrowArray& array, const ArrowSchema& schema) {
  EXPECT_EQ(array.null_count, 0);
  EXPECT_EQ(array.offset, 0);
  EXPECT_EQ(array.n_buffers, buffer_count(schema.format)) << schema.format;
  EXPECT_EQ(array.buffers[0], nullptr);
  for (std::int64_t b = 1; b < array.n_buffers; ++b) EXPECT_NE(array.buffers[b], nullptr);
  ASSERT_EQ(array.n_children, schema.n_children);
  for (std::int64_t i = 0; i < array.n_children; ++i) {
    if (std::string(schema.format) == "+s") {
      EXPECT_EQ(array.children[i]->length, array.length) << schema.children[i]->name;
    }
    check_array(*array.children[i], *schema.children[i]);
  }
}

inline const ArrowArray& child(const ArrowArray& array, std::int64_t i) {
  EXPECT_LT(i, array.n_children);
  return *array.children[i];
}

template <class T>
std::vector<T> values(const ArrowArray& array, std::int64_t buffer, std::int64_t count) {
  std::vector<T> out(static_cast<std::size_t>(count));
  if (count > 0) std::memcpy(out.data(), array.buffers[buffer], out.size() * sizeof(T));
  return out;
}

// A "g" or "l" array's values.
inline std::vector<double> doubles(const ArrowArray& array) {
  return values<double>(array, 1, array.length);
}
inline std::vector<std::int64_t> int64s(const ArrowArray& array) {
  return values<std::int64_t>(array, 1, array.length);
}
// A "u" or "+l" array's offsets.
inline std::vector<std::int32_t> offsets(const ArrowArray& array) {
  return values<std::int32_t>(array, 1, array.length + 1);
}
// A "u" array's texts.
inline std::vector<std::string> texts(const ArrowArray& array) {
  const std::vector<std::int32_t> ends = offsets(array);
  const char* bytes = static_cast<const char*>(array.buffers[2]);
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    out.emplace_back(bytes + ends[i], static_cast<std::size_t>(ends[i + 1] - ends[i]));
  }
  return out;
}
// A point struct array's points.
inline std::vector<core::Point3> points(const ArrowArray& array) {
  const std::vector<double> x = doubles(child(array, 0));
  const std::vector<double> y = doubles(child(array, 1));
  const std::vector<double> z = doubles(child(array, 2));
  std::vector<core::Point3> out;
  for (std::size_t i = 0; i < x.size(); ++i) out.push_back({x[i], y[i], z[i]});
  return out;
}
// A point list array's rows.
inline std::vector<std::vector<core::Point3>> point_rows(const ArrowArray& array) {
  const std::vector<std::int32_t> ends = offsets(array);
  const std::vector<core::Point3> all = points(child(array, 0));
  std::vector<std::vector<core::Point3>> out;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    out.emplace_back(all.begin() + ends[i], all.begin() + ends[i + 1]);
  }
  return out;
}
// A text list array's rows.
inline std::vector<std::vector<std::string>> text_rows(const ArrowArray& array) {
  const std::vector<std::int32_t> ends = offsets(array);
  const std::vector<std::string> all = texts(child(array, 0));
  std::vector<std::vector<std::string>> out;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    out.emplace_back(all.begin() + ends[i], all.begin() + ends[i + 1]);
  }
  return out;
}

// Schemas of the encodings, as schema_text writes them.
inline const std::string kPoint = "+s{x:g,y:g,z:g}";
inline const std::string kQuaternion = "+s{x:g,y:g,z:g,w:g}";
inline const std::string kPointList = "+l{item:" + kPoint + "}";
inline const std::string kTextList = "+l{item:u}";

}  // namespace korvane::clipgt::testing
