"""The build, validation and exports give the same bytes and the same issues, in the same
order, on one thread and on several (KORVANE_THREADS)."""

import hashlib

import pytest

from korvane import Map
import maps


def outputs(m: Map, tmp_path, name):
    issues = m.issues()
    if issues:
        return issues
    (tmp_path / name).mkdir()
    path = tmp_path / name / "map.xodr"
    m.export_opendrive(path)
    return (hashlib.sha256(path.read_bytes()).digest(),
            hashlib.sha256(path.with_name(path.name + ".trace.json").read_bytes()).digest())


def grid_with_gaps(m: Map):
    """A 6 x 6 grid town, and streets joined end to end across gaps: lane connection issues
    met by several checks at once."""
    maps.build_grid_town(m, 6)
    for i in range(40):
        a = m.add_road(maps.two_way(), start=(0, -500 - 30 * i, 0), end=(50, -500 - 30 * i, 0))
        b = m.add_road(maps.two_way(), start=(52 + i % 3, -500 - 30 * i, 0),
                       end=(100, -500 - 30 * i, 0))
        m.connect(a, b)


def grid_town(m: Map):
    """A 6 x 6 grid town without issues: its OpenDRIVE file and its trace, the IR fingerprint
    over several runs of lanes and connections among it, compared byte for byte."""
    maps.build_grid_town(m, 6)


@pytest.mark.parametrize("make", [grid_with_gaps, grid_town, maps.interchange_corridor])
def test_one_thread_and_eight_agree(make, monkeypatch, tmp_path):
    seen = []
    for threads in ("1", "8"):
        monkeypatch.setenv("KORVANE_THREADS", threads)
        m = Map(name="threads")
        make(m)
        seen.append(outputs(m, tmp_path, threads))
    assert seen[0] == seen[1]
    if make is grid_with_gaps:
        assert len(seen[0]) >= 40
