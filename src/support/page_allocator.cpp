#include "support/page_allocator.hpp"

#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define KORVANE_PAGES 1
#endif

namespace korvane::support {

void* allocate_pages(std::size_t bytes) {
#if defined(KORVANE_PAGES)
  if (bytes < kPageBlockBytes) return std::malloc(bytes);
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
#else
  return std::malloc(bytes);
#endif
}

void free_pages(void* block, std::size_t bytes) {
  if (block == nullptr) return;
#if defined(KORVANE_PAGES)
  if (bytes < kPageBlockBytes) {
    std::free(block);
    return;
  }
  munmap(block, bytes);
#else
  (void)bytes;
  std::free(block);
#endif
}

}  // namespace korvane::support
