#!/usr/bin/env python3
"""Checks that every #include under src/ stays within its area's layer.

Each area (a folder under src/, the longest matching row below) may include its own files and
those of the areas its row names; anything else is an upward or sideways include and fails
the check with the file, the line and what the area may include. An area without a row of its
own is held to the exporters' rule: it reads the built map and nothing above it. Give a new
area a row here when it needs more, and say why in the row's comment.

    python3 tools/check_layers.py [SRC_DIR]
"""

from __future__ import annotations

import pathlib
import re
import sys

# What reads a built map: its records, the geometry kernels and the shared helpers.
MAP = ("support", "core/ids", "core/errors", "core/geometry", "core/map", "core/keywords")

# area -> the areas it may include besides itself
RULES: dict[str, tuple[str, ...]] = {
    "support": (),
    "core/ids": ("support",),
    "core/errors": ("support",),
    "core/geometry": ("support", "core/errors"),
    "core/map": ("support", "core/ids", "core/errors", "core/geometry"),
    "core/keywords": MAP,
    "core/terrain": MAP,
    # The map description: what the editing methods build up before anything is built.
    "core/description": MAP,
    # Structure layout: reads a built map and a structure's description.
    "core/structure": MAP + ("core/description",),
    "core/validation": MAP + ("core/terrain", "core/structure"),
    "core/builder": MAP + ("core/description", "core/structure"),
    # The one entry point: build, environment stage, validation.
    "project": MAP + ("core/description", "core/builder", "core/validation",
                       "environment", "corridors"),
    # The environment stage runs on a built map; buildings and land are its parts. Corridor
    # plans are made of described roads, which enter a map's description.
    "environment": MAP + ("core/terrain", "core/structure", "core/description", "buildings"),
    # The corridor planner: plans made of described roads, put on a map's description and
    # environment records at edit time.
    "corridors": MAP + ("core/terrain", "core/structure", "core/description", "environment"),
    "buildings": MAP + ("core/terrain",),
    "trace": MAP,
    "lanelet2": MAP,
    # Exporters read the built map (and traces, projections); never the builder or the
    # description. Rows for exporters that use another exporter's output.
    "opendrive": MAP + ("trace", "lanelet2"),
    "lanelet2_export": MAP + ("trace", "lanelet2"),
    "osm": MAP + ("trace", "lanelet2"),
    "carla": MAP + ("trace", "lanelet2", "opendrive"),
    # GPUDrive cuts a road's edges where another road crosses it, round the crossing road's
    # surface drawn by structure_plan_path.
    "gpudrive": MAP + ("trace", "lanelet2", "core/structure"),
    # The binding layer knows the interpreter, nothing of the map.
    "module/bind": ("support",),
    "module": ("*",),
}

# An area without a row: an exporter or a viewer.
DEFAULT = MAP + ("trace", "lanelet2")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def area_of(relative: str) -> str:
    """The longest area of RULES the path lies in, else its first folder."""
    parts = relative.split("/")[:-1]
    for n in range(len(parts), 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in RULES:
            return candidate
    return parts[0] if parts else ""


def within(path: str, area: str) -> bool:
    return path == area or path.startswith(area + "/")


def allowed(area: str) -> tuple[str, ...]:
    return RULES.get(area, DEFAULT)


def check(src: pathlib.Path) -> list[str]:
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".hpp", ".cpp", ".h", ".cc"):
            continue
        relative = file.relative_to(src).as_posix()
        area = area_of(relative)
        may = allowed(area)
        if "*" in may:
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if within(target, area) or any(within(target, other) for other in may):
                continue
            # An include of a file beside this one, written without its folder.
            if "/" not in target:
                continue
            faults.append(
                f"src/{relative}:{number}: includes \"{target}\", but {area}/ may include only "
                f"{', '.join(may) or 'nothing else'} besides itself")
    return faults


def main(argv: list[str]) -> int:
    src = pathlib.Path(argv[0] if argv else pathlib.Path(__file__).resolve().parents[1] / "src")
    faults = check(src)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"layer check: {len(faults)} include(s) reach outside their layer "
              f"(the rules are in tools/check_layers.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
