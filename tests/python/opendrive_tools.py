"""The real consumers of an OpenDRIVE file, for the tests: the OpenDRIVE 1.7 XSD (with lxml),
the asam-qc-opendrive checker and SUMO's netconvert (with sumolib).

The checker pins versions of lxml and numpy that clash with ours, so it lives in a virtual
environment of its own, made on first use and kept in ~/.cache/korvane (KORVANE_QC_VENV
overrides the place). Its package also ships the XSD the schema test loads.
"""

from __future__ import annotations

import json
import math
import os
import pathlib
import subprocess
import sys
import venv

import pytest

CHECKER_PACKAGE = "asam-qc-opendrive==1.0.0"
HERE = pathlib.Path(__file__).resolve().parent


def _venv_dir() -> pathlib.Path:
    given = os.environ.get("KORVANE_QC_VENV")
    if given:
        return pathlib.Path(given)
    return pathlib.Path.home() / ".cache" / "korvane" / "qc-opendrive-1.0.0"


def _checker_python() -> pathlib.Path:
    place = _venv_dir()
    python = place / "bin" / "python"
    ready = place / ".installed"
    if not ready.exists():
        venv.EnvBuilder(with_pip=True, clear=True).create(place)
        subprocess.run([str(python), "-m", "pip", "install", "-q",
                        "--disable-pip-version-check", CHECKER_PACKAGE], check=True)
        ready.write_text(CHECKER_PACKAGE + "\n")
    return python


class OpenDriveChecker:
    """The checker bundle and the XSD of asam-qc-opendrive."""

    def __init__(self, python: pathlib.Path):
        self.python = python
        where = "import os, qc_opendrive; print(os.path.dirname(qc_opendrive.__file__))"
        package = subprocess.run([str(python), "-c", where], check=True, capture_output=True,
                                 text=True).stdout.strip()
        self.xsd = pathlib.Path(package) / "schema" / "1.7.0" / "opendrive_17_core.xsd"
        self._schema = None

    def schema_errors(self, path: pathlib.Path) -> list[str]:
        from lxml import etree
        if self._schema is None:
            self._schema = etree.XMLSchema(etree.parse(str(self.xsd)))
        document = etree.parse(str(path))
        if self._schema.validate(document):
            return []
        return [f"line {e.line}: {e.message}" for e in self._schema.error_log]

    def findings(self, path: pathlib.Path) -> list[dict]:
        """Every issue the checker bundle reports, as {"checker", "rule", "description"}."""
        out = subprocess.run([str(self.python), str(HERE / "opendrive_checker_run.py"), str(path)],
                             check=True, capture_output=True, text=True)
        return json.loads(out.stdout)


@pytest.fixture(scope="session")
def opendrive_checker() -> OpenDriveChecker:
    return OpenDriveChecker(_checker_python())


def netconvert(xodr: pathlib.Path) -> pathlib.Path:
    """The SUMO network netconvert builds from the file; fails the test on any error."""
    net = xodr.with_suffix(".net.xml")
    run = subprocess.run(
        ["netconvert", "--opendrive-files", str(xodr), "--offset.disable-normalization",
         "-o", str(net)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert "Error" not in run.stderr, run.stderr
    return net


def read_net(net: pathlib.Path):
    import sumolib
    return sumolib.net.readNet(str(net), withInternal=False)


def _distance_to_polyline(p, line) -> float:
    best = math.inf
    for a, b in zip(line, line[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        dd = dx * dx + dy * dy
        u = 0.0 if dd == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / dd))
        best = min(best, math.hypot(p[0] - (a[0] + u * dx), p[1] - (a[1] + u * dy)))
    return best


def _resample(shape, step=1.0):
    out = []
    for a, b in zip(shape, shape[1:]):
        n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / step))
        out += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n)]
    return out + [shape[-1][:2]]


def assert_lanes_follow_map(m, net, tolerance=0.05, end_margin=2.0, tapering=()):
    """Every SUMO lane lies, away from its ends, within `tolerance` of the map lane whose
    centre line it runs nearest. netconvert gives a lane one width, so the lanes named in
    `tapering` are left out: their SUMO shapes cannot follow a change of width."""
    centrelines = {lane: [p[:2] for p in m.lane_centerline(lane)] for lane in m.lane_ids()}
    checked = 0
    for edge in net.getEdges():
        for lane in edge.getLanes():
            points = _resample(lane.getShape())
            length = sum(math.dist(a, b) for a, b in zip(points, points[1:]))
            walked, inner = 0.0, []
            for a, b in zip(points, points[1:] + [points[-1]]):
                if end_margin <= walked <= length - end_margin:
                    inner.append(a)
                walked += math.dist(a, b)
            if not inner:
                continue
            nearest = min(centrelines, key=lambda name: sum(
                _distance_to_polyline(p, centrelines[name]) for p in inner))
            if nearest in tapering:
                continue
            worst = max(_distance_to_polyline(p, centrelines[nearest]) for p in inner)
            assert worst <= tolerance, (lane.getID(), nearest, worst)
            checked += 1
    assert checked > 0
