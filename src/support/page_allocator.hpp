// An allocator whose large blocks are whole pages of their own, given back to the system when
// they are freed: for the chunks of a large list that is copied out and dropped chunk by
// chunk, so that the list and its copy are not both resident. Pages are resident only once
// touched. A block under kPageBlockBytes comes from the C allocator, as does every block
// elsewhere than on POSIX systems.
//
// Pages::Huge asks for huge pages where the system has them (Linux), for a large table each
// lookup of which lands on a page of its own: a block of kHugeBlockBytes or more is then
// mapped on huge-page boundaries in whole huge pages; a smaller one is as Pages::Plain's.
#pragma once

#include <cstddef>
#include <new>

namespace korvane::support {

inline constexpr std::size_t kPageBlockBytes = std::size_t{1} << 17;
inline constexpr std::size_t kHugePageBytes = std::size_t{1} << 21;
inline constexpr std::size_t kHugeBlockBytes = 2 * kHugePageBytes;

enum class Pages { Plain, Huge };

// Pages for `bytes` (> 0; from the C allocator under kPageBlockBytes), or nullptr when there
// are none.
void* allocate_pages(std::size_t bytes, Pages kind = Pages::Plain);
// Gives back what allocate_pages(bytes, kind) handed out.
void free_pages(void* block, std::size_t bytes, Pages kind = Pages::Plain);

template <class T, Pages kKind = Pages::Plain>
struct PageAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = PageAllocator<U, kKind>;
  };

  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U, kKind>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* block = allocate_pages(n * sizeof(T), kKind);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t n) noexcept { free_pages(block, n * sizeof(T), kKind); }

  template <class U>
  friend bool operator==(const PageAllocator&, const PageAllocator<U, kKind>&) noexcept {
    return true;
  }
};

}  // namespace korvane::support
