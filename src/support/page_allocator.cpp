/*
 * Hands out memory by one of three routes, chosen by size and kind: the C allocator, a plain
 * anonymous mapping, or a mapping trimmed to huge-page boundaries. Nothing records which route a
 * block took, so free_pages repeats the tests of allocate_pages in the same order and needs the
 * very size and kind of the allocation.
 */
#include "support/page_allocator.hpp"

#include <cstdint>
#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define KORVANE_PAGES 1
#endif

namespace korvane::support {

namespace {

#if defined(KORVANE_PAGES) && defined(MADV_HUGEPAGE)
bool huge(std::size_t bytes, Pages kind) { return kind == Pages::Huge && bytes >= kHugeBlockBytes; }

std::size_t whole_huge_pages(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

// Mapped with a huge page to spare, then trimmed to whole huge pages on their boundary.
void* map_huge_pages(std::size_t bytes) {
  const std::size_t size = whole_huge_pages(bytes);
  // mmap aligns only to ordinary pages; the extra huge page ensures that an aligned run of `size`
  // bytes lies somewhere inside.
  void* mapped = mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(mapped);
  const auto from = reinterpret_cast<std::uintptr_t>(start);
  // The outer remainder keeps an aligned start where it is. A start 1 MiB past a boundary moves up
  // 1 MiB, leaving 1 MiB to trim at each end.
  char* const block = start + ((kHugePageBytes - from % kHugePageBytes) % kHugePageBytes);
  if (block != start) munmap(start, static_cast<std::size_t>(block - start));
  const std::size_t tail = static_cast<std::size_t>(start + size + kHugePageBytes - (block + size));
  if (tail != 0) munmap(block + size, tail);
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}
#else
bool huge(std::size_t, Pages) { return false; }
#endif

}  // namespace

void* allocate_pages(std::size_t bytes, Pages kind) {
#if defined(KORVANE_PAGES)
#if defined(MADV_HUGEPAGE)
  if (huge(bytes, kind)) return map_huge_pages(bytes);
#endif
  if (bytes < kPageBlockBytes) return std::malloc(bytes);
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
#else
  (void)kind;
  return std::malloc(bytes);
#endif
}

void free_pages(void* block, std::size_t bytes, Pages kind) {
  if (block == nullptr) return;
#if defined(KORVANE_PAGES)
#if defined(MADV_HUGEPAGE)
  if (huge(bytes, kind)) {
    // The length must be rounded as it was when mapping: a 5 MiB request holds 6 MiB.
    munmap(block, whole_huge_pages(bytes));
    return;
  }
#endif
  if (bytes < kPageBlockBytes) {
    std::free(block);
    return;
  }
  munmap(block, bytes);
#else
  (void)bytes;
  (void)kind;
  std::free(block);
#endif
}

}  // namespace korvane::support
