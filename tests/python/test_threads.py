"""The build, validation, exports and reading give the same bytes and the same issues, in the
same order, on one thread and on several (KORVANE_THREADS)."""

import hashlib

import pytest

import korvane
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


# Every export of a map, each into a folder of its own under `out`.
EXPORTS = {
    "opendrive": lambda m, out: m.export_opendrive(out / "map.xodr"),
    "lanelet2": lambda m, out: m.export_lanelet2(out / "map.osm"),
    "osm": lambda m, out: m.export_osm(out / "map.osm"),
    "sumo": lambda m, out: m.export_sumo(out),
    "clipgt": lambda m, out: m.export_clipgt(out),
    "gpudrive": lambda m, out: m.export_gpudrive(out / "map.json"),
    "carla": lambda m, out: m.export_carla(out),
    "pointcloud": lambda m, out: m.export_pointcloud_map(out, spacing=2.0, cell_size=100),
    "ir": lambda m, out: m.export_ir(out / "map.ir.json"),
}


def written(directory) -> dict:
    return {str(f.relative_to(directory)): hashlib.sha256(f.read_bytes()).hexdigest()
            for f in sorted(directory.rglob("*")) if f.is_file()}


def test_every_export_is_the_same_bytes_on_one_thread_and_eight(monkeypatch, tmp_path):
    """A 4 x 4 grid town (160 roads: several runs of roads on eight threads) through every
    export, file by file, the traces included."""
    seen = {}
    for threads in ("1", "8"):
        monkeypatch.setenv("KORVANE_THREADS", threads)
        m = Map(name="threads")
        maps.build_grid_town(m, 4)
        m.validate()
        for export, write in EXPORTS.items():
            out = tmp_path / threads / export
            out.mkdir(parents=True)
            write(m, out)
            seen[threads, export] = written(out)
    for export in EXPORTS:
        assert seen["1", export], export
        assert seen["1", export] == seen["8", export], export


def test_a_read_is_the_same_on_one_thread_and_eight(monkeypatch, tmp_path):
    """A 6 x 6 grid town's file (660 roads: runs of roads laid out on eight threads), its
    driving lanes of a type the map lacks so that each is warned of: the read map's warnings
    in order with their places, its read trace and its IR dump."""
    m = Map(name="threads")
    maps.build_grid_town(m, 6)
    m.export_opendrive(tmp_path / "town.xodr", trace=False)
    text = (tmp_path / "town.xodr").read_text()
    (tmp_path / "town.xodr").write_text(text.replace('type="driving"', 'type="mystery"'))
    seen = []
    for threads in ("1", "8"):
        monkeypatch.setenv("KORVANE_THREADS", threads)
        read = korvane.read_opendrive(tmp_path / "town.xodr")
        out = tmp_path / threads
        out.mkdir()
        read.write_read_trace(out / "town.read.trace.json")
        read.export_ir(out / "town.ir.json")
        seen.append((read.read_warnings(), written(out)))
    assert any("600 lanes of type mystery" in w for w in seen[0][0])
    assert seen[0] == seen[1]
    # A fault in a late road ends the read with the same account on both.
    at = text.rindex('<laneSection s="') + len('<laneSection s="')
    (tmp_path / "town.xodr").write_text(text[:at] + "1e9" + text[text.index('"', at):])
    faults = []
    for threads in ("1", "8"):
        monkeypatch.setenv("KORVANE_THREADS", threads)
        with pytest.raises(ValueError) as fault:
            korvane.read_opendrive(tmp_path / "town.xodr")
        faults.append(str(fault.value))
    assert "has no length" in faults[0]
    assert faults[0] == faults[1]
