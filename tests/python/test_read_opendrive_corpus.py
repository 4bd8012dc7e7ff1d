"""OpenDRIVE files other programs wrote (esmini, CommonRoad, CARLA, netconvert,
scenariogeneration), and the small files that showed the reader's faults, read as a user
converting them would: each reads into a map that validates, exports and reads back with the
same lanes, and every vertex of its lane centres lies where the file puts that lane, in plan
and in height, within a millimetre, measured against an evaluation of the file's own records
written from the standard (opendrive_eval.py, with the lanes banked about the road's own
axis). CARLA's own parser finds the same waypoints and the same topology in two of its towns
and in the same towns read and written again.

The files are not the project's: the folders are found beside the checkout, as
../shared/corpus/opendrive and ../shared/repro, or where KORVANE_OPENDRIVE_CORPUS and
KORVANE_OPENDRIVE_REPRO name them; without them the tests are skipped, saying so.
"""

from __future__ import annotations

import collections
import json
import math
import os
import pathlib

import pytest

import korvane
from opendrive_eval import OpenDriveDoc, vertex_misses

ROOT = pathlib.Path(__file__).resolve().parents[2]


def shared_folder(variable: str, *parts: str) -> pathlib.Path | None:
    named = os.environ.get(variable)
    for folder in ([pathlib.Path(named)] if named else []) + [ROOT.parent.joinpath(*parts)]:
        if folder.is_dir():
            return folder
    return None


def corpus_folder() -> pathlib.Path | None:
    return shared_folder("KORVANE_OPENDRIVE_CORPUS", "shared", "corpus", "opendrive")


FOLDER = corpus_folder()
REPRO = shared_folder("KORVANE_OPENDRIVE_REPRO", "shared", "repro")
FILES = sorted(FOLDER.glob("*.xodr")) if FOLDER else []
FILES += sorted(REPRO.glob("*.xodr")) if REPRO else []
TOLERANCE = 1e-3  # metres


@pytest.mark.skipif(not FILES, reason="no OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive, ../shared/repro) and neither "
                    "KORVANE_OPENDRIVE_CORPUS nor KORVANE_OPENDRIVE_REPRO names one")
@pytest.mark.parametrize("path", FILES, ids=[f.stem for f in FILES])
def test_a_file_another_program_wrote_reads_into_a_usable_map(path, tmp_path):
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    lanes = m.lane_ids()
    assert lanes, "the file's lanes are read"

    exported = tmp_path / "again.xodr"
    m.export_opendrive(exported)
    assert len(korvane.read_opendrive(exported).lane_ids()) == len(lanes)

    trace = m.write_read_trace(tmp_path / "read.trace.json")
    links = json.loads(trace.read_text())["links"]
    doc = OpenDriveDoc(path.read_text(encoding="utf-8"))
    assert vertex_misses(m, doc, links, tolerance=TOLERANCE) == []


def test_the_corpus_is_found_where_it_is_named(tmp_path, monkeypatch):
    monkeypatch.setenv("KORVANE_OPENDRIVE_CORPUS", str(tmp_path))
    assert corpus_folder() == tmp_path
    monkeypatch.setenv("KORVANE_OPENDRIVE_CORPUS", str(tmp_path / "absent"))
    beside = ROOT.parent / "shared" / "corpus" / "opendrive"
    assert corpus_folder() == (beside if beside.is_dir() else None)


@pytest.mark.skipif(FOLDER is None or not (FOLDER / "carla__Town01.xodr").is_file(),
                    reason="no corpus of OpenDRIVE files with CARLA's towns beside the checkout")
@pytest.mark.parametrize("town", ["carla__Town01", "carla__Town03"])
def test_carla_towns_lie_where_their_georeference_says(town):
    # Their <geoReference> is "+lat_0=4.9e+1 +lon_0=8.0e+0", no projection named: a
    # transverse Mercator tangent there, which the export writes back as such.
    m = korvane.read_opendrive(FOLDER / f"{town}.xodr")
    header = m.to_opendrive_xml().split("</header>")[0]
    assert "+proj=tmerc +lat_0=49 +lon_0=8 " in header
    assert not any("not one of the forms" in w for w in m.read_warnings())


def carla_waypoints(carla, name: str, path: pathlib.Path):
    """CARLA's parser on the file, offline: its waypoints 2 m apart along every driving lane
    (x, y, z), and its topology (each a pair of lane ends)."""
    m = carla.Map(name, path.read_text(encoding="utf-8"))

    def at(waypoint):
        location = waypoint.transform.location
        return location.x, location.y, location.z

    return ([at(w) for w in m.generate_waypoints(2.0)],
            [(at(a), at(b)) for a, b in m.get_topology()])


def near_cells(points):
    cells = collections.defaultdict(list)
    for i, q in enumerate(points):
        cells[(math.floor(q[0]), math.floor(q[1]))].append(i)
    return cells


def miss(p, q) -> float:
    """The larger of the plan and the height distance."""
    return max(math.hypot(q[0] - p[0], q[1] - p[1]), abs(q[2] - p[2]))


def nearest_misses(points, others):
    """For each point, how far the nearest of `others` lies from it (looked up in 1 m
    cells)."""
    cells = near_cells(others)
    out = []
    for p in points:
        cx, cy = math.floor(p[0]), math.floor(p[1])
        near = [others[i] for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                for i in cells[(cx + dx, cy + dy)]]
        out.append(min((miss(p, q) for q in near), default=math.inf))
    return out


def unmatched(pairs, others, tolerance=1e-3):
    """The pairs of lane ends of which `others` has none with both ends within tolerance."""
    cells = near_cells([a for a, _ in others])
    out = []
    for a, b in pairs:
        cx, cy = math.floor(a[0]), math.floor(a[1])
        if not any(miss(a, others[i][0]) <= tolerance and miss(b, others[i][1]) <= tolerance
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                   for i in cells[(cx + dx, cy + dy)]):
            out.append((a, b))
    return out


@pytest.mark.skipif(FOLDER is None or not (FOLDER / "carla__Town05.xodr").is_file(),
                    reason="no corpus of OpenDRIVE files with CARLA's towns beside the checkout")
@pytest.mark.parametrize("town", ["carla__Town01", "carla__Town05"])
def test_carla_finds_a_town_read_and_written_again_as_it_was(town, tmp_path):
    carla = pytest.importorskip("carla")
    source = FOLDER / f"{town}.xodr"
    again = tmp_path / "again.xodr"
    korvane.read_opendrive(source).export_opendrive(again)
    waypoints, topology = carla_waypoints(carla, town, source)
    written, written_topology = carla_waypoints(carla, town, again)
    # The same waypoints, each within a millimetre in plan and in height (CARLA keeps them in
    # single precision: a tenth of a millimetre at these sizes).
    assert len(written) == len(waypoints) > 3000
    assert max(nearest_misses(waypoints, written)) <= 1e-3
    assert max(nearest_misses(written, waypoints)) <= 1e-3
    # The same lane ends joined.
    assert len(written_topology) == len(topology)
    assert unmatched(topology, written_topology) == []
    assert unmatched(written_topology, topology) == []
