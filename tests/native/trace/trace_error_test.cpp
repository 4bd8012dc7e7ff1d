/*
 * Pins the exact wording of the errors that the trace code reports. The first test builds the
 * errors directly from their fields, and the second goes through the helpers that turn an errno
 * value, a NUL in a path or a JSON failure into such an error. Both compare whole messages, so a
 * changed word, quote or field order fails here.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/json_reader.hpp"
#include "trace/trace_error.hpp"

using korvane::trace::TraceError;

TEST(TraceError, DisplayTexts) {
  // Values within one case differ, such as sha256:00 and sha256:11, so two fields printed in the
  // wrong places change the text.
  const struct {
    TraceError error;
    const char* text;
  } cases[] = {
      {{TraceError::Io{"out/a.xodr: No such file or directory (os error 2)"}},
       "out/a.xodr: No such file or directory (os error 2)"},
      {{TraceError::Json{"a.trace.json", "missing field `schema` at line 1 column 2"}},
       "a.trace.json: missing field `schema` at line 1 column 2"},
      {{TraceError::Schema{"korvane-trace/1", "a.trace.json", "korvane-trace/2"}},
       "a.trace.json: schema `korvane-trace/2`, expected `korvane-trace/1`"},
      // The file first, although the trace is stored first.
      {{TraceError::FileChanged{"out/a.xodr.trace.json", "out/a.xodr"}},
       "out/a.xodr has changed since out/a.xodr.trace.json was written; export it again to get "
       "a trace that matches"},
      {{TraceError::DigestMismatch{"ir.json", "sha256:00", "sha256:11"}},
       "ir.json states sha256:00 but its contents hash to sha256:11; it has been changed since "
       "it was written"},
      {{TraceError::DifferentMap{"b.trace.json", "sha256:22", "sha256:33"}},
       "b.trace.json was written from a different map (sha256:22, expected sha256:33)"},
      {{TraceError::AlreadyLoaded{"opendrive"}}, "a `opendrive` trace is already loaded"},
      {{TraceError::NotFromExport{"net.net.xml", "its lanes are not the ones the export wrote"}},
       "net.net.xml was not built from the export the loaded SUMO trace describes: its lanes "
       "are not the ones the export wrote"},
      {{TraceError::NotLoaded{"sumo"}}, "no `sumo` trace is loaded"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.text);
}

TEST(TraceError, MadeFromFailuresBelow) {
  EXPECT_EQ(TraceError::io("out/a.xodr", ENOENT).message(),
            "out/a.xodr: No such file or directory (os error 2)");
  // The message must stay valid UTF-8 whatever bytes the path holds: the lone 0xFF becomes U+FFFD,
  // the bytes EF BF BD.
  EXPECT_EQ(TraceError::io("bad\xFF/x", EACCES).message(),
            "bad\xEF\xBF\xBD/x: Permission denied (os error 13)");
  // The length 3 is needed because a string built from the literal alone would end at the NUL.
  EXPECT_EQ(TraceError::nul_in_path(std::string("a\0b", 3)).message(),
            std::string("a") + '\0' + "b: file name contained an unexpected NUL byte");
  korvane::support::JsonReader empty("");
  EXPECT_EQ(TraceError::json("t.json", empty.peek().error()).message(),
            "t.json: EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(TraceError::json("t.json", "unknown direction `up`").message(),
            "t.json: unknown direction `up`");
}
