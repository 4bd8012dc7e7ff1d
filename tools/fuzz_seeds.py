#!/usr/bin/env python3
"""Writes OpenDRIVE seeds for the reader's fuzz target into a folder: exports of the
README's small town and of the test maps, and netconvert's OpenDRIVE output of the networks
the eclipse-sumo wheel ships, when those are installed.

    python3 tools/fuzz_seeds.py FOLDER
"""

from __future__ import annotations

import contextlib
import io
import pathlib
import runpy
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]


def exports(folder: pathlib.Path) -> int:
    import korvane

    sys.path.insert(0, str(ROOT / "tests" / "python"))
    import maps

    made = {}
    with contextlib.redirect_stdout(io.StringIO()):
        made["small_town"] = runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]
    for name in ("crossroads", "t_junction", "raised_crossroads"):
        m = korvane.Map()
        getattr(maps, name)(m)
        made[name] = m
    lht = korvane.Map(handedness="lht", projection="utm", origin=(48.1, 11.5, 500.0))
    maps.straight_road(lht)
    made["straight_lht_utm"] = lht
    for name, m in made.items():
        (folder / f"{name}.xodr").write_text(m.to_opendrive_xml(), encoding="utf-8")
    return len(made)


def netconvert_outputs(folder: pathlib.Path) -> int:
    try:
        import sumo
    except ImportError:
        return 0
    home = pathlib.Path(sumo.SUMO_HOME)
    netconvert = shutil.which("netconvert") or str(home / "bin" / "netconvert")
    written = 0
    for net in sorted((home / "tools" / "game").rglob("*.net.xml")):
        out = folder / (net.parent.name + "_" + net.name.replace(".net.xml", "") + ".xodr")
        done = subprocess.run([netconvert, "-s", str(net), "--opendrive-output", str(out)],
                              capture_output=True)
        written += done.returncode == 0
    return written


def main(argv: list[str]) -> int:
    folder = pathlib.Path(argv[0])
    folder.mkdir(parents=True, exist_ok=True)
    try:
        count = exports(folder)
    except ImportError:
        print("fuzz seeds: korvane does not import; no exports", file=sys.stderr)
        count = 0
    count += netconvert_outputs(folder)
    print(f"fuzz seeds: {count} files in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
