"""Map.export_opendrive on the export frame: the file, the trace beside it, and the frame's
edge cases; format_warnings."""

import hashlib
import json
import pathlib

import pytest

import maps
from error_capture import error_of
from korvane import Lane, Map
from consumers import netconvert, opendrive_checker, read_net  # noqa: F401


def one_road():
    m = Map(name="one")
    maps.straight_road(m)
    return m


def trace_of(path):
    return json.loads(pathlib.Path(str(path) + ".trace.json").read_text())


def test_writes_the_text_and_its_trace(tmp_path):
    m = one_road()
    path = tmp_path / "one.xodr"
    assert m.export_opendrive(str(path)) is None
    assert path.read_text(encoding="utf-8") == m.to_opendrive_xml()
    trace = trace_of(path)
    assert trace["format"] == "opendrive" and trace["direction"] == "export"
    assert trace["files"] == [{"path": "one.xodr",
                               "sha256": "sha256:" + hashlib.sha256(path.read_bytes()).hexdigest()}]
    assert [(l["ir"], l["ref"], l["rel"]) for l in trace["links"]] == [
        ("road/main", "road:0", "exact"),
        ("lane/main/1", "lane:0/0/1", "exact"),
        ("lane/main/0", "lane:0/0/-1", "exact"),
    ]


def test_text_beyond_ascii_is_the_files(tmp_path):
    # The text goes into the str as written; from the first character beyond ASCII on, it is
    # decoded apart and joined on.
    for name, road in (("Ströme", "main"), ("town", "Hauptstraße")):
        m = Map(name=name)
        maps.straight_road(m, name=road)
        path = tmp_path / "named.xodr"
        m.export_opendrive(path, trace=False)
        text = m.to_opendrive_xml()
        assert text == path.read_text(encoding="utf-8")
        assert f'name="{name}"' in text and f'name="{road}"' in text


def test_roads_joined_end_to_end_add_collapsed_lane_links(tmp_path):
    m = Map()
    a = m.add_road([Lane(3.5)], start=(0, 0, 0), end=(50, 0, 0), name="a")
    b = m.add_road([Lane(3.5)], start=(50, 0, 0), end=(100, 0, 0), name="b")
    ((from_lane, to_lane),) = m.connect(a, b)
    path = tmp_path / "joined.xodr"
    m.export_opendrive(path)
    links = [(l["ir"], l["ref"], l["rel"], l.get("role")) for l in trace_of(path)["links"]]
    connection = links[2][0]
    assert connection.startswith("connection/")
    assert links == [
        ("road/a", "road:0", "exact", None),
        (from_lane, "lane:0/0/-1", "exact", None),
        (connection, "lane:0/0/-1", "collapsed", "successor"),
        ("road/b", "road:1", "exact", None),
        (to_lane, "lane:1/0/-1", "exact", None),
        (connection, "lane:1/0/-1", "collapsed", "predecessor"),
    ]


def test_a_multi_section_road_still_reads(tmp_path, opendrive_checker):
    m = Map()
    m.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(150, 0, 0),
               cross_sections=[(50.0, [Lane(3.5), Lane(3.5), Lane(3.5, "backward")]),
                               (100.0, [Lane(3.5), Lane(3.5, "backward")])])
    path = tmp_path / "sections.xodr"
    m.export_opendrive(path, trace=False)
    assert opendrive_checker.schema_errors(path) == []
    read_net(netconvert(path))


class Reentrant:
    """A path whose os.fspath calls back into the map it is handed to."""

    def __init__(self, m, path):
        self.m, self.path = m, path

    def __fspath__(self):
        self.m.to_opendrive_xml()
        return str(self.path)


def fingerprint_twice(tmp_path):
    m = one_road()
    m.export_opendrive(tmp_path / "a.xodr")
    m.export_opendrive(tmp_path / "b.xodr")
    a, b = trace_of(tmp_path / "a.xodr"), trace_of(tmp_path / "b.xodr")
    assert a["ir_fingerprint"] == b["ir_fingerprint"]
    assert a["ir_fingerprint"].startswith("sha256:")


def fingerprint_of_the_dump(tmp_path):
    m = one_road()
    m.export_ir(tmp_path / "dump.json")
    m.export_opendrive(tmp_path / "after.xodr")
    dump = json.loads((tmp_path / "dump.json").read_text())
    assert trace_of(tmp_path / "after.xodr")["ir_fingerprint"] == dump["fingerprint"]


def no_trace(tmp_path):
    one_road().export_opendrive(tmp_path / "bare.xodr", trace=False)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["bare.xodr"]


def missing_directory(tmp_path):
    path = tmp_path / "out" / "town.xodr"
    kind, message, _ = error_of(lambda: one_road().export_opendrive(str(path)))
    assert kind is RuntimeError
    assert message.startswith(f"{path}: No such file or directory")
    assert not (tmp_path / "out").exists()


def trace_path_is_a_directory(tmp_path):
    # The export is all or nothing: a trace that cannot be written leaves the file as it was.
    path = tmp_path / "town.xodr"
    path.write_text("the old file")
    (tmp_path / "town.xodr.trace.json").mkdir()
    kind, message, _ = error_of(lambda: one_road().export_opendrive(path))
    assert (kind, message) == (RuntimeError,
                               f"{path}.trace.json: Is a directory (os error 21)")
    assert path.read_text() == "the old file"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["town.xodr", "town.xodr.trace.json"]


def trace_none(tmp_path):
    kind, message, _ = error_of(lambda: one_road().export_opendrive(tmp_path / "x.xodr", None))
    assert kind is TypeError, message


def bytes_path(tmp_path):
    kind, _, _ = error_of(lambda: one_road().export_opendrive(bytes(tmp_path / "x.xodr")))
    assert kind is TypeError


def pathlib_path(tmp_path):
    one_road().export_opendrive(tmp_path / "p.xodr", trace=True)
    assert (tmp_path / "p.xodr.trace.json").exists()


def invalid_map(tmp_path):
    m = Map()
    m.add_road([Lane(3.5)], start=(-50, 0, 0), end=(50, 0, 0), form="motorway")
    m.add_road([Lane(3.5)], start=(0, -50, 0), end=(0, 50, 0))
    for call in (lambda: m.export_opendrive(tmp_path / "bad.xodr"), m.to_opendrive_xml,
                 m.format_warnings):
        kind, message, _ = error_of(call)
        assert kind is ValueError and message.startswith("the map failed validation (")
    assert list(tmp_path.iterdir()) == []


def held_map(tmp_path):
    m = one_road()
    kind, message, _ = error_of(lambda: m.export_opendrive(Reentrant(m, tmp_path / "r.xodr")))
    assert (kind, message) == (RuntimeError, "Already borrowed")


FRAME_CASES = [fingerprint_twice, fingerprint_of_the_dump, no_trace, missing_directory,
               trace_path_is_a_directory, trace_none, bytes_path, pathlib_path, invalid_map,
               held_map]


@pytest.mark.parametrize("case", FRAME_CASES, ids=[c.__name__ for c in FRAME_CASES])
def test_the_export_frame(tmp_path, case):
    case(tmp_path)


def test_format_warnings():
    assert one_road().format_warnings() == []
    m = Map()
    m.add_road([Lane(3.75), Lane(3.75, "backward")], start=(0, 0, 8), end=(200, 0, 8),
               name="high", form="motorway")
    m.add_bridge([("high", 50.0, 150.0)])
    structures, forms, lanelet2_structures = m.format_warnings()
    # One of each: every count agrees with its noun and verb.
    assert structures.startswith("a <bridge> or <tunnel> is a stretch of road and a type, so the 1 "
                                 "structure is written without its outline or its ")
    assert forms == ("OpenDRIVE has no form of way, only the road's <type>, so whether the 1 road "
                     "that says so is a motorway carriageway, a slip road or a service road is not "
                     "written")
    assert lanelet2_structures == (
        "Lanelet2 has no tag for a bridge or a tunnel, so the map's 1 structure survives only as "
        "the heights of the lanelets it carries, and its decks, piers and portals are not "
        "written")


def test_signatures_and_docstrings():
    assert Map.export_opendrive.__text_signature__ == "($self, path, trace=True)"
    assert Map.to_opendrive_xml.__text_signature__ == "($self)"
    assert Map.format_warnings.__text_signature__ == "($self)"
    assert "Writes the map as OpenDRIVE." in Map.export_opendrive.__doc__
    assert "The OpenDRIVE document as a string." in Map.to_opendrive_xml.__doc__
    assert ("Constraints OpenDRIVE and Lanelet2 impose beyond validation."
            in Map.format_warnings.__doc__)
