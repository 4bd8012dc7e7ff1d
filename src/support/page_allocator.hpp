// An allocator whose large blocks are whole pages of their own, given back to the system when
// they are freed: for the chunks of a large list that is copied out and dropped chunk by
// chunk, so that the list and its copy are not both resident. Pages are resident only once
// touched. A block under kPageBlockBytes comes from the C allocator, as does every block
// elsewhere than on POSIX systems.
#pragma once

#include <cstddef>
#include <new>

namespace korvane::support {

inline constexpr std::size_t kPageBlockBytes = std::size_t{1} << 17;

// Pages for `bytes` (> 0; from the C allocator under kPageBlockBytes), or nullptr when there
// are none.
void* allocate_pages(std::size_t bytes);
// Gives back what allocate_pages(bytes) handed out.
void free_pages(void* block, std::size_t bytes);

template <class T>
struct PageAllocator {
  using value_type = T;

  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* block = allocate_pages(n * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t n) noexcept { free_pages(block, n * sizeof(T)); }

  template <class U>
  friend bool operator==(const PageAllocator&, const PageAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace korvane::support
