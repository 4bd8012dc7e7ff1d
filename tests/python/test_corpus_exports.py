"""Every OpenDRIVE file of the corpus other programs wrote and of the files that showed faults
(see test_read_opendrive_corpus.py for where they are found; without them these tests are
skipped, saying so), each folder walked whole, read and exported to every format, as a user
converting them would, each export taken by the tool that reads it: netconvert builds the SUMO
set with no error, lanelet2 loads the Lanelet2 map with none, osmium-tool takes the
OpenStreetMap file as it is, the GPUDrive scene is written, no SUMO or GPUDrive lane turns
back (save on roads the reader warns have lanes that fold over), the ClipGT clip is written with
every layer reading back and every ego frame finite, the CARLA package is written, and neither
the OpenDRIVE file nor the package's .xodr names a road, junction or lane it does not hold
(corpus_exports.py does one file). Every map that validates is written by every export, which
is more than a refusal naming the road. A file the reader tests hold as one that does not read
or validate is skipped, saying so. The files run in processes of their own, a few at once,
each on one thread."""

from __future__ import annotations

import concurrent.futures
import json
import os
import pathlib
import re
import subprocess
import sys

import pytest

from test_read_opendrive_corpus import FILES, FOLDER, REPRO

HERE = pathlib.Path(__file__).resolve().parent
# Every file of both folders, their sub-folders included, named by its path within its folder.
EVERY_FILE = {str(path.relative_to(root).with_suffix("")): path
              for root in (FOLDER, REPRO) if root is not None
              for path in sorted(root.rglob("*.xodr"))}
# An export that refuses a map that validates names the road, or says the map has nowhere to
# drive at all (no drivable lane outside a junction; for SUMO, no road to make an edge of).
REFUSAL = re.compile(r"(gpudrive|clipgt|sumo): RuntimeError: .*(\broad/\S|the map has no "
                     r"drivable lane outside a junction|the map has nothing a SUMO network can "
                     r"carry)")


def exported(path: pathlib.Path, directory: pathlib.Path) -> list[str]:
    directory.mkdir()
    done = subprocess.run([sys.executable, str(HERE / "corpus_exports.py"), str(path),
                           str(directory)], capture_output=True, text=True, timeout=600,
                          env=dict(os.environ, KORVANE_THREADS="1"))
    if done.returncode != 0:
        return [f"exit {done.returncode}: {done.stderr[-2000:]}"]
    return json.loads(done.stdout)


@pytest.fixture(scope="module")
def problems(tmp_path_factory) -> dict[str, list[str]]:
    """What went wrong with each file, by its name."""
    root = tmp_path_factory.mktemp("corpus")
    with concurrent.futures.ThreadPoolExecutor(max(1, min(4, os.cpu_count() or 1))) as pool:
        runs = {name: pool.submit(exported, path, root / f"file{i}")
                for i, (name, path) in enumerate(EVERY_FILE.items())}
        return {name: run.result() for name, run in runs.items()}


@pytest.mark.skipif(not EVERY_FILE, reason="no OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive, ../shared/repro) and neither "
                    "KORVANE_OPENDRIVE_CORPUS nor KORVANE_OPENDRIVE_REPRO names one")
@pytest.mark.parametrize("name", list(EVERY_FILE))
def test_a_file_another_program_wrote_converts_to_every_format(problems, name):
    found = problems[name]
    if EVERY_FILE[name] in FILES:  # the corpus the reader tests hold: every export writes it
        assert found == []
        return
    if len(found) == 1 and found[0].startswith(("read: ", "validate: ")):
        pytest.skip(f"the file does not make a map that validates ({found[0][:200]})")
    assert [f for f in found if not REFUSAL.match(f)] == []

