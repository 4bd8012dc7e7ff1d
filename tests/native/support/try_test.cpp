// KORVANE_TRY and KORVANE_TRY_ASSIGN: a failure leaves the function converted to its error
// type, a success goes on with the value.
#include <gtest/gtest.h>

#include <string>

#include "support/try.hpp"

namespace korvane::support {
namespace {

struct Small {
  int code = 0;
};
struct Wide {
  Wide(Small small) : text("code " + std::to_string(small.code)) {}
  std::string text;
};

Result<int, Small> half(int n) {
  if (n % 2 != 0) return fail(Small{n});
  return n / 2;
}

Result<void, Small> even(int n) {
  if (n % 2 != 0) return fail(Small{n});
  return {};
}

// Halves twice; the error widens on the way out.
Result<int, Wide> quarter(int n, int* reached) {
  KORVANE_TRY(even(n));
  KORVANE_TRY_ASSIGN(const int h, half(n));
  *reached = 1;
  KORVANE_TRY_ASSIGN(int q, half(h));
  *reached = 2;
  return q;
}

TEST(Try, PassesTheFirstFailureOnAndStopsThere) {
  int reached = 0;
  EXPECT_EQ(quarter(12, &reached).value(), 3);
  EXPECT_EQ(reached, 2);
  reached = 0;
  auto odd = quarter(7, &reached);
  ASSERT_FALSE(odd.ok());
  EXPECT_EQ(odd.error().text, "code 7");
  EXPECT_EQ(reached, 0);
  auto second = quarter(6, &reached);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().text, "code 3");
  EXPECT_EQ(reached, 1);
}

}  // namespace
}  // namespace korvane::support
