// What the interpreter points to for the life of the process stays where it was kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/bind/kept.hpp"

namespace bind = korvane::module::bind;

TEST(BindKept, TextsAndTablesStayWhereTheyWereKept) {
  // A short text lies inside its string: a store that moved its strings as it grew would
  // leave the first pointer dangling.
  const char* first = bind::keep_text("f(a)\n--\n\n");
  const char* long_text = bind::keep_text(std::string(200, 'x'));
  const int* table = bind::keep_table(std::vector<int>{1, 2, 3});
  for (int i = 0; i < 1000; ++i) {
    bind::keep_text(std::to_string(i));
    bind::keep_table(std::vector<int>{i});
  }
  EXPECT_STREQ(first, "f(a)\n--\n\n");
  EXPECT_EQ(std::string(long_text), std::string(200, 'x'));
  EXPECT_EQ((std::vector<int>{table[0], table[1], table[2]}), (std::vector<int>{1, 2, 3}));
}
