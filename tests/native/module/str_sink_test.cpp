// A document written into a str as it is made: ASCII into the str's own buffer, a text that
// leaves ASCII decoded from there on, and no memory a MemoryError.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/bind/str_sink.hpp"
#include "module/python_env.hpp"

namespace bind = korvane::module::bind;

namespace {

std::string utf8_of(const bind::PyResult& made) {
  EXPECT_TRUE(made.ok());
  if (!made.ok()) return {};
  EXPECT_TRUE(PyUnicode_Check(made->get()));
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(made->get(), &size);
  return std::string(text, static_cast<std::size_t>(size));
}

TEST(StrSink, TheTextAsWrittenWhatEverItHolds) {
  korvane::module::testing::ensure_python();
  const std::string long_ascii(3 << 20, 'x');  // past the first block: grown in place
  const struct {
    const char* what;
    std::vector<std::string> runs;
  } cases[] = {
      {"nothing", {}},
      {"ASCII in runs", {"<?xml?>", "\n", "<a/>"}},
      {"ASCII longer than the first block", {long_ascii, "!"}},
      {"beyond ASCII from a run's middle", {"<a name=\"", "Str\xC3\xB6me\">", "</a>\xE2\x82\xAC"}},
      {"beyond ASCII from the start", {"\xC3\xA9t\xC3\xA9", "-"}},
  };
  for (const auto& c : cases) {
    bind::StrSink sink;
    std::string expected;
    for (const std::string& run : c.runs) {
      sink.append(run);
      expected += run;
    }
    EXPECT_EQ(utf8_of(std::move(sink).finish()), expected) << c.what;
  }
  EXPECT_FALSE(PyErr_Occurred());
}

}  // namespace
