// Arrow arrays read back through the C data interface (support/arrow/arrow_c_data.hpp): a
// record batch another Arrow implementation filled (pyarrow among them) taken over, checked
// whole, and read through views.
//
//   ArrowSchema schema;  ArrowArray array;            // filled by the producer
//   KORVANE_TRY_ASSIGN(ArrowBatch batch, ArrowBatch::take(schema, array));
//   ArrowView lane = *batch.root().field("lane");       // a struct column
//   ArrowView left = *lane.field("left_rail");          // a list of point structs
//   auto [begin, end] = left.list_range(row);           // positions in left.values()
//   double x = left.values().field("x")->float64(begin);
//
// Read are structs ("+s"), lists ("+l", "+L"), 64-bit floats ("g") and UTF-8 texts ("u", "U"),
// with their validity bitmaps, offsets and array offsets; an array of any other format is
// seen as ArrowType::Other and neither read nor checked, nor are its children. Taking a batch
// over checks every array it can read before any value is: buffer and child counts against
// the format, lengths against those of the parents, and every offset against the values it
// points into. The C data interface carries no buffer sizes, so a buffer is trusted to hold
// what its array's length and offset say it holds; that is the producer's promise.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/arrow/arrow_c_data.hpp"
#include "support/result.hpp"

namespace korvane::support {

enum class ArrowType : std::uint8_t {
  Struct,     // "+s"
  List,       // "+l": 32-bit offsets
  LargeList,  // "+L": 64-bit offsets
  Float64,    // "g"
  Utf8,       // "u": 32-bit offsets
  LargeUtf8,  // "U": 64-bit offsets
  Other,      // any other format
};

ArrowType arrow_type_of(std::string_view format);

// A batch refused by the checks: where (the field names from the batch's column down, joined
// by ".") and what, as "lane.left_rail: an offset of 12 runs past the 10 values".
struct ArrowReadError {
  std::string text;
  const std::string& message() const { return text; }
};

// One array of a taken batch, as seen from its parent: a struct's child begins where the
// struct's own offset puts it. Cheap to copy; valid while its batch lives. Indices run from 0
// to length() and are asserted, as is the type each reading asks for.
class ArrowView {
 public:
  ArrowType type() const { return type_; }
  // The field's name; empty when it has none.
  std::string_view name() const;
  std::int64_t length() const { return length_; }
  // Whether the validity bitmap marks element i null (never, without a bitmap).
  bool is_null(std::int64_t i) const;

  // Struct: the child fields in order, and the first child of a name.
  std::int64_t child_count() const;
  ArrowView child(std::int64_t i) const;
  std::optional<ArrowView> field(std::string_view name) const;

  // List and LargeList: element i's items as positions [begin, end) in values().
  struct Range {
    std::int64_t begin = 0;
    std::int64_t end = 0;
  };
  Range list_range(std::int64_t i) const;
  ArrowView values() const;

  // Float64.
  double float64(std::int64_t i) const;
  // Utf8 and LargeUtf8: the bytes as stored (not checked to be UTF-8).
  std::string_view text(std::int64_t i) const;

 private:
  friend class ArrowBatch;
  ArrowView(const ArrowSchema* schema, const ArrowArray* array, std::int64_t start,
            std::int64_t length);
  std::int64_t offset_at(std::int64_t physical) const;

  const ArrowSchema* schema_ = nullptr;
  const ArrowArray* array_ = nullptr;
  ArrowType type_ = ArrowType::Other;
  std::int64_t start_ = 0;  // the physical index of element 0: the array's offset included
  std::int64_t length_ = 0;
};

// A record batch (or any array) taken over from its producer: released once, when the last
// copy goes.
class ArrowBatch {
 public:
  // Moves both structures in (leaving the sources marked released, as the C data interface
  // has a consumer do) and checks them; a refused batch is released at once. A structure
  // already released is refused too.
  static Result<ArrowBatch, ArrowReadError> take(ArrowSchema& schema, ArrowArray& array);

  // The batch's own array: for a record batch, a struct whose children are its columns.
  ArrowView root() const;

 private:
  struct Owned;
  explicit ArrowBatch(std::shared_ptr<const Owned> owned) : owned_(std::move(owned)) {}
  std::shared_ptr<const Owned> owned_;
};

// Arrays nested deeper than this are refused.
inline constexpr int kArrowMaxDepth = 64;

}  // namespace korvane::support
