/*
 * Makes the text of a Python script that, when run, copies the package into a CARLA checkout, runs
 * its Import.py, and then adds the sky, furniture and water the options ask for. The values are
 * first rendered as text, most of them as Python literals, and then put into the places of a fixed
 * template one after another. The order of the values and the order of the places must match,
 * since nothing ties a value to its place by name. Only a string is returned; no file is written
 * here.
 */
#include "carla/placement_script.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "support/fault.hpp"
#include "support/number.hpp"
#include "support/text_escape.hpp"
#include "support/utf8.hpp"

namespace korvane::carla {

namespace {

// Each "{}" takes the next value, in the order of PlacementValues' eleven values; the script
// itself holds no other brace.
constexpr std::string_view kTemplate = R"SCRIPT(#!/usr/bin/env python3
"""Written by korvane beside the package for {}. Imports it into a CARLA UE5
checkout and gives the level a sky.

    python {}.py [--carla ROOT] [--engine DIR] [--launch]

--carla is the CARLA checkout (the one with Unreal/CarlaUnreal in it) and --engine
the Unreal Engine it was built against. Each is taken from the option, else from the
environment (CARLA_ROOT, CARLA_UNREAL_ENGINE_PATH), else from what the package was
exported with. Run this with the interpreter that has `korvane` and CARLA's own
`carla` module: CARLA's Import.py needs the second and is run with the same one.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

PACKAGE = {}
MAP = {}
CARLA_ROOT = {}
ENGINE = {}
SUN_ALTITUDE = {}
SUN_AZIMUTH = {}
#: Whether the package wears its own textures rather than CARLA's materials,
#: and so needs them fetched.
OWN_TEXTURES = {}
#: Whether the package has traffic lights, signs or a town of props to stand
#: in the level.
FURNITURE = {}
#: Whether the map has rivers, lakes or ponds for the descriptor's water
#: materials to go on.
WATER = {}


def _remove(path):
    """Removes a file, a link (never what it points to) or a whole folder."""
    if path.is_symlink() or path.is_file():
        path.unlink()
    elif path.is_dir():
        shutil.rmtree(path)


def main(argv=None):
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--carla", default=os.environ.get("CARLA_ROOT", CARLA_ROOT),
                        help="the CARLA checkout")
    parser.add_argument("--engine",
                        default=os.environ.get("CARLA_UNREAL_ENGINE_PATH", ENGINE),
                        help="the Unreal Engine directory")
    parser.add_argument("--no-textures", action="store_true",
                        help="do not fetch the package's textures")
    parser.add_argument("--no-sky", action="store_true",
                        help="leave the level without a sky")
    parser.add_argument("--no-furniture", action="store_true",
                        help="leave the lights and signs unplaced")
    parser.add_argument("--no-water", action="store_true",
                        help="leave the water in its flat colours")
    parser.add_argument("--launch", action="store_true",
                        help="start the CARLA server on the map afterwards")
    args = parser.parse_args(argv)
    if not args.carla or not args.engine:
        parser.error("say where CARLA and its engine are: --carla and --engine, "
                     "or CARLA_ROOT and CARLA_UNREAL_ENGINE_PATH")

    carla = Path(os.path.abspath(args.carla))
    engine = Path(os.path.abspath(args.engine))
    project = carla / "Unreal" / "CarlaUnreal" / "CarlaUnreal.uproject"
    importer = carla / "Util" / "Tools" / "Import.py"
    if not project.is_file():
        sys.exit("no CarlaUnreal.uproject under %s" % carla)
    if not importer.is_file():
        sys.exit("no Util/Tools/Import.py under %s: is this the UE5 branch?" % carla)

    try:
        import korvane
    except ImportError:
        sys.exit("this needs the `korvane` package in the interpreter it is run with")

    here = Path(os.path.abspath(__file__)).parent
    if OWN_TEXTURES and not args.no_textures:
        try:
            fetched = korvane.fetch_textures(str(here / MAP))
            print("%d textures fetched" % len(fetched))
        except korvane.TextureError as error:
            print("warning: %s" % error, file=sys.stderr)

    imports = carla / "Import"
    if os.path.realpath(here) != os.path.realpath(imports):
        print("copying the package into %s" % imports)
        try:
            _remove(imports / MAP)
        except OSError:
            pass
        shutil.copytree(here / MAP, imports / MAP)
        shutil.copy2(here / (PACKAGE + ".json"), imports / (PACKAGE + ".json"))

    content = carla / "Unreal" / "CarlaUnreal" / "Content" / PACKAGE
    if content.exists() or content.is_symlink():
        print("removing the previous import at %s" % content)
        _remove(content)

    dist = carla / "Util" / "DockerUtils" / "dist"
    dist.mkdir(parents=True, exist_ok=True)
    recast = dist / "RecastBuilder"
    if not recast.exists():
        pattern = "Build/*/_deps/recastnavigation-build/RecastBuilder/RecastBuilder*"
        builds = sorted(path for path in carla.glob(pattern)
                        if path.is_file() and os.access(path, os.X_OK))
        if builds:
            shutil.copy2(builds[0], recast)
            print("staged %s" % builds[0])
        else:
            print("warning: no RecastBuilder under %s/Build, so no pedestrian navigation "
                  "will be built" % carla, file=sys.stderr)
    shutil.copy2(imports / MAP / (MAP + ".obj"), dist / (MAP + ".obj"))

    own = imports / (PACKAGE + ".json")
    aside = [path for path in sorted(imports.rglob("*.json"))
             if path != own and (path.is_file() or path.is_symlink())]
    moved = []
    try:
        for path in aside:
            path.rename(str(path) + ".korvane-aside")
            moved.append(path)
        print("importing %s (%s) into %s" % (PACKAGE, MAP, carla))
        environment = dict(os.environ)
        environment["CARLA_UNREAL_ENGINE_PATH"] = str(engine)
        subprocess.run([sys.executable, str(importer), "--package", PACKAGE],
                       cwd=str(carla), env=environment, check=True)
    finally:
        for path in moved:
            os.rename(str(path) + ".korvane-aside", str(path))

    navigation = (carla / "Unreal" / "CarlaUnreal" / "Content" / PACKAGE / "Maps" / MAP
                  / "Nav" / (MAP + ".bin"))
    if navigation.exists():
        print("pedestrian navigation built: %s" % navigation)
    else:
        print("warning: no pedestrian navigation was built (%s is missing)" % navigation,
              file=sys.stderr)

    if not args.no_sky:
        print("adding a sky to %s" % MAP)
        korvane.carla_sky(str(carla), PACKAGE, MAP, engine=str(engine),
                          sun_altitude=SUN_ALTITUDE, sun_azimuth=SUN_AZIMUTH)
    if FURNITURE and not args.no_furniture:
        print("standing the lights and signs in %s" % MAP)
        lights, signs, buildings = korvane.carla_furniture(str(carla), PACKAGE, MAP,
                                                           engine=str(engine))
        print("%d lights, %d signs and %d buildings placed" % (lights, signs, buildings))
    if WATER and not args.no_water:
        print("dressing the water in %s" % MAP)
        dressed = korvane.carla_water(str(carla), PACKAGE, MAP, engine=str(engine))
        print("%d water meshes dressed" % dressed)

    platform = "Win64" if os.name == "nt" else "Linux"
    editor = engine / "Engine" / "Binaries" / platform / "UnrealEditor"
    level = "/Game/%s/Maps/%s/%s" % (PACKAGE, MAP, MAP)
    command = [str(editor), str(project), level, "-game", "-vulkan", "-carla-rpc-port=2000",
               "-RenderOffScreen"]
    print()
    print("%s is imported. To run it:" % MAP)
    print("  " + " ".join(command))
    print('and from a client, client.load_world("%s").' % MAP)
    if args.launch:
        subprocess.run(command, cwd=str(project.parent))
    return 0


if __name__ == "__main__":
    sys.exit(main())
)SCRIPT";

// Indexed by a four-bit value, so the position of each digit matters.
constexpr std::string_view kHex = "0123456789abcdef";

// Writes exactly the given number of digits, highest first, keeping leading zeros. For 0xE9 and 2
// digits the shifts are 4 and 0, which gives "e9"; 0xA with 2 digits gives "0a". Bits above the
// asked digits are dropped, so callers pick a width that holds the value.
void append_hex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

void append_code_point(std::string& out, char32_t c) {
  if (c < 0x100) {
    out += "\\x";
    append_hex(out, c, 2);
  } else if (c < 0x10000) {
    out += "\\u";
    append_hex(out, c, 4);
  } else {
    out += "\\U";
    append_hex(out, c, 8);
  }
}

// Python capitalises its two truth words, so C++'s own spelling would be an unknown name in the
// script.
std::string_view bool_word(bool value) { return value ? "True" : "False"; }

// None is false in Python, so a root or engine that was not given falls through to the script's
// own check, which asks for the option or the environment variable unless one of them supplied it.
std::string optional_literal(const std::optional<std::string>& text) {
  return text ? python_string_literal(*text) : std::string("None");
}

}  // namespace

// Walks the text one code point at a time and returns it in double quotes, as a literal that reads
// back as the same string. Printable characters stay as they are, the usual five get short
// escapes, and control or otherwise escaped characters get hex ones. Empty text gives a pair of
// quotes.
std::string python_string_literal(std::string_view text) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t begin = pos;
    const char32_t c = support::decode_utf8(text, pos);
    // The decoder's replacement character can also stand in the text itself, spelled EF BF BD.
    // Comparing the source bytes tells the two apart, so a genuine one is kept as a character.
    if (c == U'\uFFFD' && text.substr(begin, 3) != "\xEF\xBF\xBD") {
      // A byte that is not UTF-8: the surrogate Python's file-system decoding makes of it.
      out += "\\udc";
      append_hex(out, static_cast<unsigned char>(text[begin]), 2);
      continue;
    }
    // Each continue here goes on with the while loop, past the hex escapes below. The backslash
    // and the quote must be escaped, or they would change or end the literal.
    switch (c) {
      case U'\\': out += "\\\\"; continue;
      case U'"': out += "\\\""; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      default: break;
    }
    // A separate position for the escape lookup, since pos already stands after this character and
    // must stay there.
    std::size_t probe = begin;
    support::EscapeBuffer buffer;
    // Any character the shared escaping would replace is written as its code point instead, in
    // Python's notation. Control characters below 0x20 and 0x7F are named outright, so they are
    // escaped whatever the lookup says.
    if (c < 0x20 || c == 0x7F || !support::escape_at(text, probe, buffer).empty()) {
      append_code_point(out, c);
    } else {
      // Copies the original bytes, one to four of them, rather than encoding the character again.
      out += text.substr(begin, pos - begin);
    }
  }
  out += '"';
  return out;
}

// Python has no literal for NaN or the infinities, so these become calls to float with a quoted
// word. Finite values use the shortest text form.
std::string python_real(double value) {
  if (std::isnan(value)) return "float(\"nan\")";
  if (std::isinf(value)) return value > 0 ? "float(\"inf\")" : "float(\"-inf\")";
  return support::shortest(value);
}

std::string placement_script(const PlacementValues& values) {
  // Listed in the order of the template's places: the name and package in the docstring, then
  // PACKAGE, MAP and the other constants down to WATER. Note that the package comes before the
  // name in the constants but after it in the docstring. A new place in the template needs its
  // value at the same position here, and the array's size raised.
  const std::array<std::string, 11> filled{
      values.name,
      values.package,
      python_string_literal(values.package),
      python_string_literal(values.name),
      optional_literal(values.carla_root),
      optional_literal(values.engine),
      python_real(values.sun_altitude),
      python_real(values.sun_azimuth),
      std::string(bool_word(values.own_textures)),
      std::string(bool_word(values.furniture)),
      std::string(bool_word(values.water)),
  };
  std::string out;
  // The extra 256 is only headroom for the values; longer ones make the string grow.
  out.reserve(kTemplate.size() + 256);
  std::size_t from = 0;
  for (const std::string& value : filled) {
    // The search runs over the template, not the output, and starts after the last place filled. A
    // value that itself contains {} is therefore copied as it is and does not use up a place.
    const std::size_t at = kTemplate.find("{}", from);
    KORVANE_ASSERT(at != std::string_view::npos, "the script template has a place per value");
    out += kTemplate.substr(from, at - from);
    out += value;
    // Steps over the two characters of the place, so they do not reach the script.
    from = at + 2;
  }
  // Together with the check in the loop, this holds the number of places to exactly the number of
  // values: too few stops above, too many stops here.
  KORVANE_ASSERT(kTemplate.find("{}", from) == std::string_view::npos,
                 "the script template has no place left over");
  // The text after the last place, which is the body of the script.
  out += kTemplate.substr(from);
  return out;
}

}  // namespace korvane::carla
