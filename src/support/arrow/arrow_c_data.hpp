// The two structures of the Arrow C data interface, laid out as the Arrow project publishes
// them, so that arrays built here can be handed to any Arrow implementation in the process
// (pyarrow among them) without a copy. The guard is the one Arrow's documentation gives, so
// another declaration of the same structures in one translation unit is skipped.
#pragma once

#include <cstdint>

#ifndef ARROW_C_DATA_INTERFACE
#define ARROW_C_DATA_INTERFACE

#define ARROW_FLAG_DICTIONARY_ORDERED 1
#define ARROW_FLAG_NULLABLE 2
#define ARROW_FLAG_MAP_KEYS_SORTED 4

extern "C" {

// A field's type: a format string ("u" UTF-8 with 32-bit offsets, "l" int64, "g" float64,
// "+s" struct, "+l" list with 32-bit offsets), its name, flags and child fields.
struct ArrowSchema {
  const char* format;
  const char* name;
  const char* metadata;
  int64_t flags;
  int64_t n_children;
  struct ArrowSchema** children;
  struct ArrowSchema* dictionary;
  // Frees what the producer allocated and sets `release` to NULL; NULL once released.
  void (*release)(struct ArrowSchema*);
  void* private_data;
};

// An array's data: its length, buffers (the validity bitmap first) and child arrays.
struct ArrowArray {
  int64_t length;
  int64_t null_count;
  int64_t offset;
  int64_t n_buffers;
  int64_t n_children;
  const void** buffers;
  struct ArrowArray** children;
  struct ArrowArray* dictionary;
  void (*release)(struct ArrowArray*);
  void* private_data;
};

}  // extern "C"

#endif  // ARROW_C_DATA_INTERFACE
