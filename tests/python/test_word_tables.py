"""The compile-time check of a word table (src/support/word_table.hpp): a table of an
enumeration that misses an enumerator, lists a value that is none or lists a word twice does
not compile; a complete one, one with a second word for a value, a variant's and a partial
one do."""

import os
import pathlib
import shutil
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
COMPILER = shutil.which(os.environ.get("CXX", "g++"))

SOURCE = """
#include <cstdint>
#include <variant>
#include "support/word_table.hpp"
using namespace korvane::support;
enum class Colour : std::uint8_t {{ Red = 0, Green = 1, Blue = 5 }};
enum class Shade : std::uint8_t {{ Light = 0, Dark = 1 }};
using Paint = std::variant<Colour, Shade>;
constexpr auto kTable = {table};
int main() {{ return 0; }}
"""

CASES = [
    ('word_table<Colour>("colour", WordMatch::Exact, WordRefusal::Unknown, '
     '{{"red", Colour::Red}, {"green", Colour::Green}, {"blue", Colour::Blue}, '
     '{"azure", Colour::Blue}})', None),
    ('word_table<Colour>("colour", WordMatch::Exact, WordRefusal::Unknown, '
     '{{"red", Colour::Red}, {"blue", Colour::Blue}})', "enumerator_without_word"),
    ('word_table<Colour>("colour", WordMatch::Exact, WordRefusal::Unknown, '
     '{{"red", Colour::Red}, {"green", Colour::Green}, {"blue", Colour::Blue}, '
     '{"cyan", static_cast<Colour>(2)}})', "value_is_no_enumerator"),
    ('word_table<Colour>("colour", WordMatch::Exact, WordRefusal::Unknown, '
     '{{"red", Colour::Red}, {"green", Colour::Green}, {"red", Colour::Blue}})',
     "word_listed_twice"),
    ('word_table<Paint>("paint", WordMatch::Exact, WordRefusal::Unknown, '
     '{{"red", Colour::Red}, {"green", Colour::Green}, {"blue", Colour::Blue}, '
     '{"light", Shade::Light}, {"dark", Shade::Dark}})', None),
    ('word_table<Paint>("paint", WordMatch::Exact, WordRefusal::Unknown, '
     '{{"red", Colour::Red}, {"green", Colour::Green}, {"blue", Colour::Blue}, '
     '{"light", Shade::Light}})', "enumerator_without_word"),
    ('partial_word_table<Colour>("colour", WordMatch::Exact, WordRefusal::Unknown, '
     '{{"red", Colour::Red}})', None),
]


@pytest.mark.skipif(COMPILER is None, reason="no C++ compiler")
@pytest.mark.parametrize("table, refusal", CASES)
def test_a_table_compiles_only_when_it_names_every_enumerator_once(tmp_path, table, refusal):
    source = tmp_path / "table.cpp"
    source.write_text(SOURCE.format(table=table))
    result = subprocess.run(
        [COMPILER, "-std=c++20", "-fsyntax-only", "-I", str(ROOT / "src"), str(source)],
        capture_output=True, text=True)
    if refusal is None:
        assert (result.returncode, result.stderr) == (0, "")
    else:
        assert result.returncode != 0
        assert f"{refusal}()" in result.stderr
