#include "support/page_allocator.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace korvane::support {
namespace {

// Blocks of every size class of both kinds hold what is written to them; a large huge-page
// block starts on a huge-page boundary where the system maps huge pages.
TEST(PageAllocator, BlocksOfEverySizeAndKind) {
  struct Case {
    std::size_t bytes;
    Pages kind;
  };
  const Case cases[] = {{64, Pages::Plain},
                        {kPageBlockBytes, Pages::Plain},
                        {kHugeBlockBytes + 5, Pages::Plain},
                        {64, Pages::Huge},
                        {kPageBlockBytes + 1, Pages::Huge},
                        {kHugeBlockBytes, Pages::Huge},
                        {3 * kHugePageBytes + 7, Pages::Huge}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto* block = static_cast<unsigned char*>(allocate_pages(c.bytes, c.kind));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xab, c.bytes);
    EXPECT_EQ(block[0], 0xab);
    EXPECT_EQ(block[c.bytes - 1], 0xab);
#if defined(__linux__)
    if (c.kind == Pages::Huge && c.bytes >= kHugeBlockBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePageBytes, 0u);
    }
#endif
    free_pages(block, c.bytes, c.kind);
  }
}

TEST(PageAllocator, AVectorGrowsAcrossTheSizesKeepingItsElements) {
  std::vector<std::uint64_t, PageAllocator<std::uint64_t, Pages::Huge>> values;
  const std::size_t count = kHugeBlockBytes / sizeof(std::uint64_t) + 3;
  for (std::uint64_t i = 0; i < count; ++i) values.push_back(i * 7);
  EXPECT_EQ(values[12345], 12345u * 7);
  EXPECT_EQ(values.back(), (values.size() - 1) * 7);
}

}  // namespace
}  // namespace korvane::support
