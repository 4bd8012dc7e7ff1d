// Arrow arrays built by hand as a producer would hand them over through the C data interface:
// any format, length, offset, null count, buffer and child, including what no producer should
// make. A buffer is a string of bytes, or none for a null pointer.
//
//   HandArray x{"g", "x", 3, 0, 0, {kNoBuffer, bytes_of<double>({1, 2, 3})}};
//   HandArray point{"+s", "point", 3, 0, 0, {kNoBuffer}, {x, y}};
//   HandExport exported(point);    // exported.schema, exported.array; exported.releases()
//   auto batch = support::ArrowBatch::take(exported.schema, exported.array);
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "support/arrow/arrow_c_data.hpp"

namespace korvane::support::fixtures {

using Buffer = std::optional<std::string>;
inline const Buffer kNoBuffer = std::nullopt;

template <class T>
Buffer bytes_of(const std::vector<T>& values) {
  std::string out(values.size() * sizeof(T), '\0');
  if (!values.empty()) std::memcpy(out.data(), values.data(), out.size());
  return out;
}

// A validity bitmap, element 0 in the lowest bit of the first byte.
inline Buffer bitmap(const std::vector<int>& valid) {
  std::string out((valid.size() + 7) / 8, '\0');
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if (valid[i] != 0) out[i / 8] = static_cast<char>(out[i / 8] | (1 << (i % 8)));
  }
  return out;
}

struct HandArray {
  std::string format;
  std::string name;
  std::int64_t length = 0;
  std::int64_t offset = 0;
  std::int64_t null_count = 0;
  std::vector<Buffer> buffers;
  std::vector<HandArray> children;
};

// The structures of a hand-built array; every release only marks its structure released, and
// the root's are counted.
class HandExport {
 public:
  ArrowSchema schema{};
  ArrowArray array{};

  explicit HandExport(const HandArray& root) { fill(root, schema, array, true); }
  HandExport(const HandExport&) = delete;
  HandExport& operator=(const HandExport&) = delete;

  // How often the root schema and array were released (2 once both are).
  int releases() const { return releases_; }

 private:
  struct Node {
    std::string format;
    std::string name;
    std::vector<std::string> bytes;
    std::vector<const void*> buffers;
    std::vector<ArrowSchema> schema_children;
    std::vector<ArrowArray> array_children;
    std::vector<ArrowSchema*> schema_pointers;
    std::vector<ArrowArray*> array_pointers;
  };

  void fill(const HandArray& hand, ArrowSchema& s, ArrowArray& a, bool root) {
    Node& node = nodes_.emplace_back();
    node.format = hand.format;
    node.name = hand.name;
    node.bytes.reserve(hand.buffers.size());
    for (const Buffer& buffer : hand.buffers) {
      node.bytes.push_back(buffer.value_or(""));
      node.buffers.push_back(buffer ? node.bytes.back().data() : nullptr);
    }
    node.schema_children.resize(hand.children.size());
    node.array_children.resize(hand.children.size());
    for (std::size_t i = 0; i < hand.children.size(); ++i) {
      fill(hand.children[i], node.schema_children[i], node.array_children[i], false);
      node.schema_pointers.push_back(&node.schema_children[i]);
      node.array_pointers.push_back(&node.array_children[i]);
    }
    const auto children = static_cast<std::int64_t>(hand.children.size());
    s = ArrowSchema{node.format.c_str(), node.name.c_str(), nullptr, 0, children,
                    children > 0 ? node.schema_pointers.data() : nullptr, nullptr,
                    root ? &release_root_schema : &release_schema, root ? &releases_ : nullptr};
    a = ArrowArray{hand.length, hand.null_count, hand.offset,
                   static_cast<std::int64_t>(hand.buffers.size()),
                   children, node.buffers.empty() ? nullptr : node.buffers.data(),
                   children > 0 ? node.array_pointers.data() : nullptr, nullptr,
                   root ? &release_root_array : &release_array, root ? &releases_ : nullptr};
  }

  static void release_schema(ArrowSchema* s) { s->release = nullptr; }
  static void release_array(ArrowArray* a) { a->release = nullptr; }
  static void release_root_schema(ArrowSchema* s) {
    ++*static_cast<int*>(s->private_data);
    s->release = nullptr;
  }
  static void release_root_array(ArrowArray* a) {
    ++*static_cast<int*>(a->private_data);
    a->release = nullptr;
  }

  std::deque<Node> nodes_;  // stable addresses
  int releases_ = 0;
};

}  // namespace korvane::support::fixtures
