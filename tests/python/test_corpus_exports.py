"""Every OpenDRIVE file of the corpus other programs wrote (see test_read_opendrive_corpus.py
for where it is found; without it these tests are skipped, saying so) read and exported to
every format, as a user converting them would, each export taken by the tool that reads it:
netconvert builds the SUMO set with no error, lanelet2 loads the Lanelet2 map with none,
osmium-tool takes the OpenStreetMap file as it is, and the GPUDrive scene, the ClipGT clip and
the CARLA package are written (corpus_exports.py does one file). The files run in processes of their own, a few at once,
each on one thread."""

from __future__ import annotations

import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys

import pytest

from test_read_opendrive_corpus import FILES, FOLDER

HERE = pathlib.Path(__file__).resolve().parent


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
        runs = {path.stem: pool.submit(exported, path, root / path.stem) for path in FILES}
        return {stem: run.result() for stem, run in runs.items()}


@pytest.mark.skipif(FOLDER is None, reason="no corpus of OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive) and KORVANE_OPENDRIVE_CORPUS names none")
@pytest.mark.parametrize("stem", [f.stem for f in FILES])
def test_a_file_another_program_wrote_converts_to_every_format(problems, stem):
    assert problems[stem] == []
