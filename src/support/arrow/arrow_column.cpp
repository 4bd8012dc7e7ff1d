/*
 * Builds columns from values moved in, then fills the C structures of the Arrow interface from
 * them. The builders wrap vectors and texts in shared buffers and check offsets and child lengths
 * against what they describe. An export walks the column tree and gives each node a private block
 * holding what its C structure points at, the children's structures included. The release
 * callbacks walk the same tree and delete those blocks, which drops their shares of the buffers.
 */
#include "support/arrow/arrow_column.hpp"

#include <utility>

#include "support/fault.hpp"

namespace korvane::support {

namespace {

// What an exported schema owns: its texts and its children.
struct SchemaPrivate {
  std::string format;
  std::string name;
  std::vector<ArrowSchema> children;
  // Points into `children`, which must not be resized once these are taken.
  std::vector<ArrowSchema*> child_pointers;
};

// What an exported array owns: shares of its buffers, their pointers and its children.
struct ArrayPrivate {
  std::vector<std::shared_ptr<const void>> owners;
  std::vector<const void*> buffers;
  std::vector<ArrowArray> children;
  std::vector<ArrowArray*> child_pointers;
};

void release_schema(ArrowSchema* schema) {
  // A null release marks a structure as released already, so a second call does nothing.
  if (schema == nullptr || schema->release == nullptr) return;
  auto* held = static_cast<SchemaPrivate*>(schema->private_data);
  // A consumer may have moved a child out, releasing it there.
  for (ArrowSchema& child : held->children) {
    if (child.release != nullptr) child.release(&child);
  }
  // Frees the children's structures along with the texts, so it has to follow their release.
  delete held;
  schema->release = nullptr;
}

void release_array(ArrowArray* array) {
  if (array == nullptr || array->release == nullptr) return;
  auto* held = static_cast<ArrayPrivate*>(array->private_data);
  for (ArrowArray& child : held->children) {
    // A child the consumer moved out has a null release here and lives on with its own shares of
    // its buffers.
    if (child.release != nullptr) child.release(&child);
  }
  delete held;
  array->release = nullptr;
}

std::vector<std::int32_t> checked_offsets(std::vector<std::int32_t> offsets) {
  // Zero rows still need the one offset 0: the callers take back() and count size - 1 rows.
  KORVANE_ASSERT(!offsets.empty() && offsets.front() == 0, "offsets begin at 0");
  return offsets;
}

}  // namespace

const void* empty_arrow_area() {
  // Aligned for any element type an empty buffer could stand for.
  alignas(64) static const std::byte area[64] = {};
  return area;
}

ArrowColumn int64_column_of(std::vector<std::int64_t> values) {
  const auto length = static_cast<std::int64_t>(values.size());
  return ArrowColumn{"l", length, {arrow_buffer(std::move(values))}, {}};
}

ArrowColumn float64_column(std::vector<double> values) {
  const auto length = static_cast<std::int64_t>(values.size());
  return ArrowColumn{"g", length, {arrow_buffer(std::move(values))}, {}};
}

ArrowColumn utf8_column(std::vector<std::int32_t> offsets, std::string bytes) {
  offsets = checked_offsets(std::move(offsets));
  KORVANE_ASSERT(static_cast<std::size_t>(offsets.back()) == bytes.size(),
                 "the last offset is the byte count");
  // Offsets {0, 2, 5} over five bytes make two texts, of bytes 0 to 1 and 2 to 4.
  const auto length = static_cast<std::int64_t>(offsets.size()) - 1;
  ArrowBuffer data{nullptr, empty_arrow_area(), 0};
  if (!bytes.empty()) {
    // The text is moved to its final home before data() is taken, as a short string may keep its
    // bytes inside the object itself.
    auto held = std::make_shared<const std::string>(std::move(bytes));
    data = ArrowBuffer{held, held->data(), held->size()};
  }
  return ArrowColumn{"u", length, {arrow_buffer(std::move(offsets)), std::move(data)}, {}};
}

ArrowColumn struct_column(std::int64_t length, std::vector<NamedColumn> children) {
  for (const NamedColumn& child : children) {
    KORVANE_ASSERT(child.column.length == length, "a struct's children have its length");
  }
  return ArrowColumn{"+s", length, {}, std::move(children)};
}

ArrowColumn list_column(std::vector<std::int32_t> offsets, ArrowColumn item) {
  offsets = checked_offsets(std::move(offsets));
  KORVANE_ASSERT(offsets.back() == item.length, "the last offset is the item count");
  // Offsets {0, 2, 2, 5} over five items make three rows, the second of them empty.
  const auto length = static_cast<std::int64_t>(offsets.size()) - 1;
  std::vector<NamedColumn> children;
  children.push_back(NamedColumn{"item", std::move(item)});
  return ArrowColumn{"+l", length, {arrow_buffer(std::move(offsets))}, std::move(children)};
}

void export_arrow_schema(const ArrowColumn& column, std::string_view name, ArrowSchema& out) {
  auto held = std::make_unique<SchemaPrivate>();
  held->format = column.format;
  held->name = std::string(name);
  // Sized once, before any address is taken, so that the pointers pushed below stay good.
  held->children.resize(column.children.size());
  for (std::size_t i = 0; i < column.children.size(); ++i) {
    export_arrow_schema(column.children[i].column, column.children[i].name, held->children[i]);
    held->child_pointers.push_back(&held->children[i]);
  }
  out.format = held->format.c_str();
  out.name = held->name.c_str();
  out.metadata = nullptr;
  out.flags = 0;  // not nullable
  out.n_children = static_cast<std::int64_t>(held->children.size());
  out.children = held->child_pointers.empty() ? nullptr : held->child_pointers.data();
  out.dictionary = nullptr;
  out.release = &release_schema;
  out.private_data = held.release();
}

void export_arrow_array(const ArrowColumn& column, ArrowArray& out) {
  auto held = std::make_unique<ArrayPrivate>();
  held->buffers.push_back(nullptr);  // no validity bitmap: every value is present
  for (const ArrowBuffer& buffer : column.buffers) {
    held->owners.push_back(buffer.owner);
    held->buffers.push_back(buffer.data);
  }
  held->children.resize(column.children.size());
  for (std::size_t i = 0; i < column.children.size(); ++i) {
    export_arrow_array(column.children[i].column, held->children[i]);
    held->child_pointers.push_back(&held->children[i]);
  }
  out.length = column.length;
  out.null_count = 0;
  out.offset = 0;
  // One more than the column's own buffers, for the bitmap: a struct has 1, a float64 column 2, a
  // text column 3.
  out.n_buffers = static_cast<std::int64_t>(held->buffers.size());
  out.n_children = static_cast<std::int64_t>(held->children.size());
  out.buffers = held->buffers.data();
  out.children = held->child_pointers.empty() ? nullptr : held->child_pointers.data();
  out.dictionary = nullptr;
  out.release = &release_array;
  out.private_data = held.release();
}

}  // namespace korvane::support
