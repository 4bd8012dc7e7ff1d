"""Every OpenDRIVE file of the corpus and of the repro files, in every folder beneath them (see
test_read_opendrive_corpus.py for where they are found; without them these tests are skipped,
saying so), read and handed to the SUMO export as a user converting them would: a map that
reads and validates is written, and netconvert builds it with no error, or it is refused with
a message that names the road it concerns. A sentence of the geometry kernel never reaches
the caller without the road, lanes and station. The files run in processes of their own, a
few at once, each on one thread; run as a script, this file does one:

    python test_sumo_corpus.py town.xodr out/     # prints a JSON list of what went wrong
"""

from __future__ import annotations

import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys

import pytest

from test_read_opendrive_corpus import FOLDER, REPRO

HERE = pathlib.Path(__file__).resolve().parent
FILES = sorted({path for folder in (FOLDER, REPRO) if folder
                for path in folder.rglob("*.xodr")})
# The one refusal that concerns the whole map rather than a road of it.
NO_EDGE = ("the map has nothing a SUMO network can carry: no road outside a junction, 0.1 m "
           "long or more, has a driving, shoulder, sidewalk or biking lane to make an edge of, "
           "and netconvert builds no network without one")


def problems(path: pathlib.Path, directory: pathlib.Path) -> list[str]:
    """What went wrong with the file's SUMO export; empty when it was written and built, or
    refused naming a road, or when the file does not read into a map that validates (the
    reader's tests judge that)."""
    import korvane
    from consumers import netconvert_config

    try:
        m = korvane.read_opendrive(path)
        if m.issues():
            return []
    except ValueError:
        return []
    try:
        prefix = m.export_sumo(directory / "sumo")
    except RuntimeError as e:
        refused = str(e)
        return [] if refused == NO_EDGE or "road/" in refused else [f"refused: {refused}"]
    run = netconvert_config(directory / "sumo", f"{prefix}.netccfg")
    if run.returncode != 0 or run.errors:
        return [f"netconvert: exit {run.returncode}: " + " | ".join(run.errors[:5])]
    return []


def exported(path: pathlib.Path, directory: pathlib.Path) -> list[str]:
    directory.mkdir(parents=True)
    done = subprocess.run([sys.executable, str(HERE / "test_sumo_corpus.py"), str(path),
                           str(directory)], capture_output=True, text=True, timeout=600,
                          env=dict(os.environ, KORVANE_THREADS="1"))
    if done.returncode != 0:
        return [f"exit {done.returncode}: {done.stderr[-2000:]}"]
    return json.loads(done.stdout)


def case_name(path: pathlib.Path) -> str:
    for folder in (FOLDER, REPRO):
        if folder and path.is_relative_to(folder):
            return f"{folder.name}/{path.relative_to(folder).with_suffix('')}"
    return path.stem


@pytest.fixture(scope="module")
def found(tmp_path_factory) -> dict[str, list[str]]:
    """What went wrong with each file, by its case name."""
    root = tmp_path_factory.mktemp("sumo_corpus")
    with concurrent.futures.ThreadPoolExecutor(max(1, min(4, os.cpu_count() or 1))) as pool:
        runs = {case_name(path): pool.submit(exported, path, root / case_name(path))
                for path in FILES}
        return {name: run.result() for name, run in runs.items()}


@pytest.mark.skipif(not FILES, reason="no OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive, ../shared/repro) and neither "
                    "KORVANE_OPENDRIVE_CORPUS nor KORVANE_OPENDRIVE_REPRO names one")
@pytest.mark.parametrize("name", [case_name(path) for path in FILES])
def test_every_map_that_validates_is_written_for_sumo_or_refused_naming_a_road(found, name):
    assert found[name] == []


if __name__ == "__main__":
    sys.path.insert(0, str(HERE))
    print(json.dumps(problems(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))))
