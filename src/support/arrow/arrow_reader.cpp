/*
 * Takes over an Arrow batch from the C data interface, checks its structure once and then gives
 * typed views of it. ArrowBatch::take moves both structures into a shared owner and runs
 * check_array down the tree; root() starts the views, and child() and values() lead on to nested
 * arrays. A view's start is a physical index with the array's own offset already added, summed as
 * check_array sums it, so the accessors index buffers without checking them again. Unknown formats
 * are let through unchecked, and their values cannot be read.
 */
#include "support/arrow/arrow_reader.hpp"

#include <cstring>
#include <utility>

#include "support/counts.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::support {

namespace {

// Buffers each format has, the validity bitmap first.
std::int64_t buffer_count(ArrowType type) {
  switch (type) {
    case ArrowType::Struct:
      return 1;
    case ArrowType::Utf8:
    case ArrowType::LargeUtf8:
      return 3;
    default:
      return 2;
  }
}

bool wide_offsets(ArrowType type) {
  return type == ArrowType::LargeList || type == ArrowType::LargeUtf8;
}

// The offset stored at a physical index of a "+l"/"u" (32-bit) or "+L"/"U" (64-bit) buffer.
std::int64_t stored_offset(const void* buffer, bool wide, std::int64_t index) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  if (wide) {
    std::int64_t value = 0;
    // Copied out as bytes, so the buffer need not be aligned for a 64-bit read.
    std::memcpy(&value, bytes + index * 8, sizeof value);
    return value;
  }
  std::int32_t value = 0;
  std::memcpy(&value, bytes + index * 4, sizeof value);
  return value;
}

Err<ArrowReadError> refuse(const std::string& where, std::string what) {
  return fail(ArrowReadError{format("{}: {}", where, what)});
}

std::string child_path(const std::string& parent, const ArrowSchema& child, bool root) {
  const std::string_view name = child.name == nullptr ? "" : child.name;
  // Children of the root go by their bare name, "points" and not "the batch.points"; deeper ones
  // add up, as in "points.x".
  return root ? std::string(name) : format("{}.{}", parent, name);
}

// Checks one array seen from its parent: `skip` elements past its own offset, `length` long.
Result<void, ArrowReadError> check_array(const ArrowSchema& schema, const ArrowArray& array,
                                         std::int64_t skip, std::int64_t length,
                                         const std::string& where, int depth) {
  if (depth > kArrowMaxDepth) {
    return refuse(where, format("nested deeper than {} levels", kArrowMaxDepth));
  }
  if (schema.format == nullptr) return refuse(where, "a field without a format");
  const ArrowType type = arrow_type_of(schema.format);
  // An unknown type does not fail the batch, but nothing of its array has been looked at, so
  // is_null must not touch its buffers.
  if (type == ArrowType::Other) return {};
  // A null count of -1 is Arrow's mark for one not computed.
  if (array.length < 0 || array.offset < 0 || array.null_count < -1) {
    return refuse(where, "a negative length, offset or null count");
  }
  // Element i is the physical element start + i; the parent needs skip + length of them.
  std::int64_t start = 0;
  std::int64_t needed = 0;
  std::int64_t end = 0;
  // The extra 1 is for offsets buffers, which are read up to index start + length.
  if (__builtin_add_overflow(array.offset, skip, &start) ||
      __builtin_add_overflow(skip, length, &needed) ||
      __builtin_add_overflow(start, length, &end) || __builtin_add_overflow(end, 1, &end)) {
    return refuse(where, "a length or offset too large to index");
  }
  // A struct with offset 2 and length 3 asks each child for 2 + 3 = 5 elements past the child's
  // own offset.
  if (needed > array.length) {
    return refuse(where,
                  format("the array holds {} where {} needed",
                         counted(array.length, "value", "values"), counted(needed, "is", "are")));
  }
  const std::int64_t buffers = buffer_count(type);
  if (array.n_buffers != buffers) {
    return refuse(where, format("{} where the format \"{}\" has {}",
                                counted(array.n_buffers, "buffer", "buffers"), schema.format,
                                buffers));
  }
  if (array.buffers == nullptr) return refuse(where, "no buffers");
  // An uncomputed count passes without a bitmap; is_null then finds no nulls.
  if (array.null_count > 0 && array.buffers[0] == nullptr) {
    return refuse(where,
                  format("{} and no validity bitmap", counted(array.null_count, "null", "nulls")));
  }

  if (schema.n_children < 0 || array.n_children < 0) return refuse(where, "a negative child count");
  // A struct's schema sets the count its array must match; a list has exactly one child, its
  // items. For the other types the 1 goes unused.
  const std::int64_t children = type == ArrowType::Struct ? schema.n_children : 1;
  if (type == ArrowType::Struct || type == ArrowType::List || type == ArrowType::LargeList) {
    if (schema.n_children != children || array.n_children != children) {
      return refuse(where, format("{} and {} where {} wanted",
                                  counted(array.n_children, "child array", "child arrays"),
                                  counted(schema.n_children, "child field", "child fields"),
                                  counted(children, "is", "are")));
    }
    if (children > 0 && (schema.children == nullptr || array.children == nullptr)) {
      return refuse(where, "a child is missing");
    }
    for (std::int64_t i = 0; i < children; ++i) {
      if (schema.children[i] == nullptr || array.children[i] == nullptr) {
        return refuse(where, "a child is missing");
      }
    }
  }

  switch (type) {
    case ArrowType::Struct:
      for (std::int64_t i = 0; i < children; ++i) {
        const ArrowSchema& child = *schema.children[i];
        // The struct's start goes down as the child's skip, the same sum child() makes for its
        // view.
        KORVANE_TRY(check_array(child, *array.children[i], start, length,
                                child_path(where, child, depth == 0), depth + 1));
      }
      return {};
    case ArrowType::Float64:
      if (length > 0 && array.buffers[1] == nullptr) return refuse(where, "the values are missing");
      return {};
    case ArrowType::List:
    case ArrowType::LargeList:
    case ArrowType::Utf8:
    case ArrowType::LargeUtf8:
      break;
    case ArrowType::Other:
      return {};
  }

  // Offsets: `length` + 1 of them from `start`, never decreasing, within what they index.
  std::int64_t limit = 0;  // the values a list's offsets may reach
  if (type == ArrowType::List || type == ArrowType::LargeList) {
    const ArrowSchema& item_schema = *schema.children[0];
    const ArrowArray& items = *array.children[0];
    const std::string item_where = child_path(where, item_schema, false);
    // Tested here too because check_array returns before its own length test when the item type is
    // unknown, and `limit` rests on this length.
    if (items.length < 0) return refuse(item_where, "a negative length, offset or null count");
    // The items are checked whole and with no skip: a list's offsets count from the items' own
    // start, whatever the list's offset is.
    KORVANE_TRY(check_array(item_schema, items, 0, items.length, item_where, depth + 1));
    limit = items.length;
  }
  // An empty array may come without an offsets buffer, so none is read.
  if (length == 0) return {};
  if (array.buffers[1] == nullptr) return refuse(where, "the offsets are missing");
  const bool wide = wide_offsets(type);
  std::int64_t previous = stored_offset(array.buffers[1], wide, start);
  if (previous < 0) return refuse(where, format("a negative offset, {}", previous));
  // Need not be 0: the offsets of a slice can begin further in.
  const std::int64_t first = previous;
  for (std::int64_t i = 1; i <= length; ++i) {
    const std::int64_t next = stored_offset(array.buffers[1], wide, start + i);
    if (next < previous) {
      // Offset i ends element i - 1: offsets 0, 3, 2 fall from 3 to 2 at element 1.
      return refuse(where, format("the offsets fall from {} to {} at element {}", previous, next,
                                  i - 1));
    }
    previous = next;
  }
  if (type == ArrowType::List || type == ArrowType::LargeList) {
    // The offsets never fall, so the last is the largest and stands for them all.
    if (previous > limit) {
      return refuse(where, format("an offset of {} runs past the {} values", previous, limit));
    }
  } else if (previous > first && array.buffers[2] == nullptr) {
    return refuse(where, "the text bytes are missing");
  }
  return {};
}

}  // namespace

ArrowType arrow_type_of(std::string_view format) {
  if (format == "+s") return ArrowType::Struct;
  if (format == "+l") return ArrowType::List;
  if (format == "+L") return ArrowType::LargeList;
  if (format == "g") return ArrowType::Float64;
  if (format == "u") return ArrowType::Utf8;
  if (format == "U") return ArrowType::LargeUtf8;
  return ArrowType::Other;
}

ArrowView::ArrowView(const ArrowSchema* schema, const ArrowArray* array, std::int64_t start,
                     std::int64_t length)
    : schema_(schema),
      array_(array),
      type_(arrow_type_of(schema->format)),
      start_(start),
      length_(length) {}

std::string_view ArrowView::name() const {
  return schema_->name == nullptr ? std::string_view() : std::string_view(schema_->name);
}

bool ArrowView::is_null(std::int64_t i) const {
  KORVANE_ASSERT(i >= 0 && i < length_, "an Arrow element outside its array");
  // The buffers of an Other array were not checked; elsewhere a missing bitmap means that no
  // element is null.
  if (type_ == ArrowType::Other || array_->buffers[0] == nullptr) return false;
  const std::int64_t bit = start_ + i;
  const auto* bitmap = static_cast<const unsigned char*>(array_->buffers[0]);
  // Bits run from the lowest up and a clear bit is a null: start 3 and i = 7 give bit 10, which is
  // bit 2 of byte 1.
  return ((bitmap[bit / 8] >> (bit % 8)) & 1) == 0;
}

std::int64_t ArrowView::child_count() const {
  return type_ == ArrowType::Struct ? schema_->n_children : 0;
}

ArrowView ArrowView::child(std::int64_t i) const {
  KORVANE_ASSERT(type_ == ArrowType::Struct && i >= 0 && i < schema_->n_children,
                 "an Arrow child outside its struct");
  const ArrowArray* child = array_->children[i];
  // With the struct's start 2 and the child's offset 1, element 0 of the view is physical element
  // 3. The struct's own nulls are not carried over: is_null on the child reads the child's bitmap
  // alone.
  return ArrowView(schema_->children[i], child, child->offset + start_, length_);
}

std::optional<ArrowView> ArrowView::field(std::string_view name) const {
  for (std::int64_t i = 0; i < child_count(); ++i) {
    const char* child_name = schema_->children[i]->name;
    // The first of several fields with one name wins, and a field with a null name is never found.
    if (child_name != nullptr && name == child_name) return child(i);
  }
  return std::nullopt;
}

std::int64_t ArrowView::offset_at(std::int64_t physical) const {
  return stored_offset(array_->buffers[1], wide_offsets(type_), physical);
}

ArrowView::Range ArrowView::list_range(std::int64_t i) const {
  KORVANE_ASSERT(type_ == ArrowType::List || type_ == ArrowType::LargeList,
                 "list items of an Arrow array that is no list");
  KORVANE_ASSERT(i >= 0 && i < length_, "an Arrow element outside its array");
  // Both ends index values(), the second exclusive; offsets 4 and 6 give its elements 4 and 5.
  return Range{offset_at(start_ + i), offset_at(start_ + i + 1)};
}

ArrowView ArrowView::values() const {
  KORVANE_ASSERT(type_ == ArrowType::List || type_ == ArrowType::LargeList,
                 "list items of an Arrow array that is no list");
  const ArrowArray* items = array_->children[0];
  // start_ plays no part here: the ends list_range gives already count from the items' own offset.
  return ArrowView(schema_->children[0], items, items->offset, items->length);
}

double ArrowView::float64(std::int64_t i) const {
  KORVANE_ASSERT(type_ == ArrowType::Float64, "a float of an Arrow array of another type");
  KORVANE_ASSERT(i >= 0 && i < length_, "an Arrow element outside its array");
  double value = 0;
  std::memcpy(&value, static_cast<const unsigned char*>(array_->buffers[1]) + (start_ + i) * 8,
              sizeof value);
  return value;
}

std::string_view ArrowView::text(std::int64_t i) const {
  KORVANE_ASSERT(type_ == ArrowType::Utf8 || type_ == ArrowType::LargeUtf8,
                 "a text of an Arrow array of another type");
  KORVANE_ASSERT(i >= 0 && i < length_, "an Arrow element outside its array");
  const std::int64_t begin = offset_at(start_ + i);
  const std::int64_t end = offset_at(start_ + i + 1);
  // The bytes buffer may be null where the texts are empty, so it is not touched.
  if (begin == end) return {};
  return std::string_view(static_cast<const char*>(array_->buffers[2]) + begin,
                          static_cast<std::size_t>(end - begin));
}

struct ArrowBatch::Owned {
  ArrowSchema schema{};
  ArrowArray array{};

  Owned() = default;
  // A copy would release the same structures twice.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (array.release != nullptr) array.release(&array);
    if (schema.release != nullptr) schema.release(&schema);
  }
};

Result<ArrowBatch, ArrowReadError> ArrowBatch::take(ArrowSchema& schema, ArrowArray& array) {
  auto owned = std::make_shared<Owned>();
  owned->schema = schema;
  // Clearing the source's release moves ownership here, so the caller has nothing left to release,
  // even when take() fails.
  schema.release = nullptr;
  owned->array = array;
  array.release = nullptr;
  // Tested after both moves, so that if one was released already the other is still released when
  // `owned` goes.
  if (owned->schema.release == nullptr || owned->array.release == nullptr) {
    return fail(ArrowReadError{"the batch has been released already"});
  }
  KORVANE_TRY(check_array(owned->schema, owned->array, 0, owned->array.length, "the batch", 0));
  return ArrowBatch(std::move(owned));
}

ArrowView ArrowBatch::root() const {
  // The view gets plain pointers into owned_, so it and the texts read through it are good only
  // while the owned structures live.
  return ArrowView(&owned_->schema, &owned_->array, owned_->array.offset, owned_->array.length);
}

}  // namespace korvane::support
