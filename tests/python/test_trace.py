import itertools
import json

import pytest

import korvane
from korvane import Trace
from error_capture import error_of
from trace_files import (CONTROLS, NET, NODES, SUMO_LINKS, dump_of, one_road_map,
                         write_trace)


@pytest.fixture
def files(tmp_path):
    """The dump of the one-road map and a Lanelet2 and a SUMO trace of it."""
    fingerprint = dump_of(one_road_map(), tmp_path / "map.ir.json")
    write_trace(tmp_path / "map.osm.trace.json", "lanelet2", fingerprint, [
        ("lane/main/1", "lanelet:1000123"),
        ("lane/main/1", "linestring:1000124", "part", "left"),
        ("road/main", "lanelet:-3"),
        ("road/main", "lanelet:1"),
    ])
    write_trace(tmp_path / "main.sumo.trace.json", "sumo", fingerprint, [
        ("road/main", "edge:main"),
        ("lane/main/0", "lane:main_0"),
    ])
    other = dump_of(one_road_map(name="other"), tmp_path / "other.ir.json")
    write_trace(tmp_path / "other.sumo.trace.json", "sumo", other, [])
    return tmp_path


def test_an_empty_trace():
    for trace in (Trace.load(), Trace(), Trace(check_files=False)):
        assert trace.formats() == []
        assert repr(trace) == "Trace(formats=[])"
        assert trace.neighbours("road/main") == []


def test_dump_and_traces_load_in_any_order(files):
    paths = [files / "map.ir.json", files / "map.osm.trace.json", str(files / "main.sumo.trace.json")]
    for order in itertools.permutations(paths):
        trace = Trace.load(*order)
        assert trace.formats() == ["lanelet2", "sumo"]
        assert repr(trace) == 'Trace(formats=["lanelet2", "sumo"])'


def test_what_loading_refuses(files):
    (files / "early.net.xml").write_text(NET)
    (files / "MAP.NET.XML").write_text(NET)
    dump = json.loads((files / "map.ir.json").read_text())
    (files / "v2.ir.json").write_text(json.dumps(dict(dump, schema="korvane-ir/2")))
    trace_v2 = json.loads((files / "main.sumo.trace.json").read_text())
    (files / "v2.trace.json").write_text(json.dumps(dict(trace_v2, schema="korvane-trace/2")))
    sumo, ir, other_ir = (str(files / name) for name in
                          ("main.sumo.trace.json", "map.ir.json", "other.ir.json"))
    other_sumo = str(files / "other.sumo.trace.json")
    fingerprint, other = dump["fingerprint"], json.loads((files / "other.ir.json").read_text())[
        "fingerprint"]
    cases = [
        ((files / "early.net.xml", sumo), "no `sumo` trace is loaded"),
        ((files / "MAP.NET.XML",), f"{files}/MAP.NET.XML: expected value at line 1 column 1"),
        ((files / "v2.ir.json",),
         f"{files}/v2.ir.json: schema `korvane-ir/2`, expected `korvane-ir/1`"),
        ((files / "v2.trace.json",),
         f"{files}/v2.trace.json: schema `korvane-trace/2`, expected `korvane-trace/1`"),
        ((sumo, sumo), "a `sumo` trace is already loaded"),
        ((ir, other_ir), f"{other_ir} was written from a different map ({other}, expected "
                         f"{fingerprint})"),
        ((other_sumo, ir), f"{ir} was written from a different map ({fingerprint}, expected "
                           f"{other})"),
        ((files / "none.json",), f"{files}/none.json: No such file or directory (os error 2)"),
    ]
    for paths, message in cases:
        assert error_of(lambda: Trace.load(*paths)) == (ValueError, message, [])
    assert Trace.load(ir, ir).formats() == []


def test_files_beginning_with_a_byte_order_mark_load(files):
    # As an editor that saves UTF-8 with a mark leaves them; read_opendrive reads such files too.
    for name in ("map.ir.json", "map.osm.trace.json"):
        path = files / name
        path.write_bytes(b"\xef\xbb\xbf" + path.read_bytes())
    trace = Trace.load(files / "map.ir.json", files / "map.osm.trace.json")
    assert trace.formats() == ["lanelet2"]
    assert [link["ref"] for link in trace.from_ir("lane/main/1", "lanelet2")] == [
        "lanelet:1000123", "linestring:1000124"]


def test_a_failed_add_changes_nothing(files):
    trace = Trace.load(files / "map.ir.json", files / "map.osm.trace.json")
    before = trace.to_ir("lanelet2", 1000123), trace.neighbours("lane/main/1")
    for path in ("other.sumo.trace.json", "other.ir.json", "map.osm.trace.json"):
        assert error_of(lambda: trace.add(files / path))[0] is ValueError
    assert trace.formats() == ["lanelet2"]
    assert (trace.to_ir("lanelet2", 1000123), trace.neighbours("lane/main/1")) == before


def test_changed_output_files(tmp_path):
    path = write_trace(tmp_path / "map.xodr.trace.json", "opendrive", "sha256:aa", [],
                       files=[("map.xodr", b"<OpenDRIVE/>")])
    (tmp_path / "map.xodr").write_bytes(b"<OpenDRIVE></OpenDRIVE>")
    assert error_of(lambda: Trace.load(path)) == (
        ValueError, f"{tmp_path}/map.xodr has changed since {path} was written; export it "
                    "again to get a trace that matches", [])
    assert Trace.load(path, check_files=False).formats() == ["opendrive"]
    lenient = Trace(False)
    lenient.add(path)
    assert lenient.formats() == ["opendrive"]
    assert error_of(lambda: Trace.load(path, False))[0] is TypeError


def test_elements_bare_or_kinded(files):
    trace = Trace.load(files / "map.ir.json", files / "map.osm.trace.json")
    lanelet = [{"ir": "lane/main/1", "ref": "lanelet:1000123", "rel": "exact", "role": None}]
    assert trace.to_ir("lanelet2", 1000123) == lanelet
    assert trace.to_ir("lanelet2", "1000123") == lanelet
    assert trace.to_ir("lanelet2", "lanelet:1000123") == lanelet
    assert list(lanelet[0]) == ["ir", "ref", "rel", "role"]
    assert trace.to_ir("lanelet2", "linestring:1000124") == [
        {"ir": "lane/main/1", "ref": "linestring:1000124", "rel": "part", "role": "left"}]
    assert [link["ref"] for link in trace.to_ir("lanelet2", True)] == ["lanelet:1"]
    assert [link["ref"] for link in trace.to_ir("lanelet2", -3)] == ["lanelet:-3"]
    assert trace.to_ir("lanelet2", "nothing") == []
    # Of no type an element is: refused naming `element` and what it was given.
    for element, given in ((1.5, "float"), (None, "NoneType"), (b"1", "bytes")):
        assert error_of(lambda: trace.to_ir("lanelet2", element)) == (
            TypeError, f"element must be a str or an int, not {given}",
            ["while processing 'element'"])
    for element in (2 ** 63, -2 ** 63 - 1, 2 ** 70):
        assert error_of(lambda: trace.translate("lanelet2", element, "lanelet2")) == (
            TypeError, f"element must be a str or an int within 64 signed bits, not the int "
            f"{element}", ["while processing 'element'"])
    assert error_of(lambda: trace.to_ir(1, "1"))[0] is TypeError
    assert error_of(lambda: trace.to_ir("osm", 1)) == (
        RuntimeError, "no `osm` trace is loaded", [])
    assert trace.from_ir("road/main", "lanelet2") == [
        {"ir": "road/main", "ref": "lanelet:-3", "rel": "exact", "role": None},
        {"ir": "road/main", "ref": "lanelet:1", "rel": "exact", "role": None}]
    assert error_of(lambda: trace.from_ir("road/main", "osm"))[0] is RuntimeError


def test_translate_steps_to_a_neighbour_through_the_dump(files):
    trace = Trace.load(files / "map.ir.json", files / "map.osm.trace.json",
                       files / "main.sumo.trace.json")
    assert trace.neighbours("lane/main/1")[0] == "road/main"
    answers = trace.translate("lanelet2", 1000123, to="sumo")
    assert answers == [{"ref": "edge:main", "ir": "road/main", "rel": "exact", "role": None,
                        "via": "lane/main/1"}]
    assert list(answers[0]) == ["ref", "ir", "rel", "role", "via"]
    assert trace.translate("lanelet2", 1, "sumo") == [
        {"ref": "edge:main", "ir": "road/main", "rel": "exact", "role": None, "via": None}]
    assert [(a["ref"], a["via"]) for a in trace.translate("sumo", "main_0", "lanelet2")] == [
        ("lanelet:-3", "lane/main/0"), ("lanelet:1", "lane/main/0")]
    assert trace.translate("sumo", "elsewhere_0", "lanelet2") == []
    assert error_of(lambda: trace.translate("osm", 1, "gpudrive")) == (
        RuntimeError, "no `gpudrive` trace is loaded", [])


def test_a_netconvert_network_traces_its_internal_lanes(tmp_path):
    sumo = write_trace(tmp_path / "net.sumo.trace.json", "sumo", "sha256:aa", SUMO_LINKS,
                       files=[("net.nod.xml", NODES), ("net.tll.xml", CONTROLS)])
    (tmp_path / "net.net.xml").write_text(NET)
    trace = Trace.load(sumo)
    assert trace.add_sumo_net(tmp_path / "net.net.xml") == (2, 0)
    assert trace.to_ir("sumo", ":J1_1_0") == [
        {"ir": "connection/x", "ref": "lane::J1_1_0", "rel": "part", "role": "internal"}]
    assert trace.to_ir("sumo", ":J1_c0_0") == [
        {"ir": "object/walk", "ref": "lane::J1_c0_0", "rel": "exact", "role": "crossing"}]
    assert Trace.load(sumo, tmp_path / "net.net.xml").to_ir("sumo", ":J1_0_0") == [
        {"ir": "connection/x", "ref": "lane::J1_0_0", "rel": "part", "role": "internal"}]

    (tmp_path / "moved.net.xml").write_text(NET.replace('x="100.00"', 'x="100.03"'))
    assert error_of(lambda: trace.add_sumo_net(tmp_path / "moved.net.xml")) == (
        ValueError, f"{tmp_path}/moved.net.xml was not built from the export the loaded SUMO "
                    "trace describes: its junction J1 is at (90.03, -20.00), not at "
                    "(90.00, -20.00) where the export put it", [])
    assert error_of(lambda: Trace().add_sumo_net(tmp_path / "net.net.xml")) == (
        ValueError, "no `sumo` trace is loaded", [])


def test_signatures():
    assert Trace.__text_signature__ == "(check_files=True)"
    assert Trace.load.__text_signature__ == "(*paths, check_files=True)"
    assert Trace.translate.__text_signature__ == "($self, format, element, to)"
    assert korvane.Map.export_ir.__text_signature__ == "($self, path)"
    assert Trace.__doc__.startswith("The IR dump and trace files of one map, joined.")
