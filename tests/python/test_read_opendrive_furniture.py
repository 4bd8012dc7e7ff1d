"""read_opendrive of furniture and rules: lights with their lamps, signs, stop lines,
crosswalks, buildings and rules of maps exported and read back, the warnings they earn, and
the lights of a network no one here wrote followed from its OpenDRIVE to SUMO."""

from __future__ import annotations

import json
import math
import pathlib
import xml.etree.ElementTree as ET

import pytest

import korvane
from korvane import Map
from consumers import netconvert_config
from maps import straight_road, t_junction
from netconvert_networks import documents_gaps, networks, without
from test_pad_and_town_buildings import PAD_RULES
from test_read_opendrive import ALTITUDE
from test_read_opendrive_network import RELAID, grid_town, small_town
from read_places import without_places

FLAT = ("an outline is a ring of corner heights and has no ridge in it, so {} buildings are "
        "read with flat roofs")


def pad_town():
    m = Map(name="pad")
    straight_road(m, "main", length=150)
    m.add_pad([(0, 5, 0), (100, 5, 0), (100, 40, 0), (0, 40, 0)], buildings=PAD_RULES)
    return m


def trace_links(path) -> dict[str, str]:
    record = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    return {link["ref"]: link["ir"] for link in record["links"] if link["rel"] == "exact"}


def dump(m: Map, path: pathlib.Path):
    m.export_ir(path)
    return json.loads(path.read_text(encoding="utf-8"))


def elements(path) -> dict[str, ET.Element]:
    """Each signal and object of the document under its trace reference."""
    root = ET.parse(path).getroot()
    out = {}
    for road in root.iter("road"):
        for tag, word in (("signal", "signal"), ("object", "object")):
            for e in road.iter(tag):
                out[f"{word}:{e.get('id')}"] = e
    return out


def round_trip(m: Map, folder: pathlib.Path, name: str):
    path = folder / f"{name}.xodr"
    m.export_opendrive(path)
    read = korvane.read_opendrive(path)
    read.write_read_trace()
    original, again = trace_links(f"{path}.trace.json"), trace_links(f"{path}.read.trace.json")
    pairs = {original[ref]: again[ref] for ref in original if ref in again}
    return path, read, pairs


def rule_key(rule, pairs):
    return (rule["kind"], tuple(sorted(pairs.get(x, x) for x in rule["lanes"])),
            tuple(sorted(pairs.get(x, x) for x in rule["objects"])))


CASES = [
    ("small_town", small_town, [ALTITUDE, RELAID]),
    ("grid_town", grid_town, [ALTITUDE]),
    ("pad_town", pad_town, [ALTITUDE, FLAT.format(6)]),
]


@pytest.mark.parametrize("name,make,warnings", CASES, ids=[c[0] for c in CASES])
def test_furniture_exported_and_read_back(tmp_path, name, make, warnings):
    m = make()
    path, read, pairs = round_trip(m, tmp_path, "first")
    assert without_places(read.read_warnings()) == warnings
    read.validate()
    before, after = dump(m, tmp_path / "a.json"), dump(read, tmp_path / "b.json")

    # Objects: the same kind, code and lanes (a crosswalk's in section order), each paired
    # through the traces.
    read_objects = {o["id"]: o for o in after["objects"]}
    assert len(before["objects"]) == len(read_objects)
    for o in (o for o in before["objects"] if o["kind"] != "barrier"):
        twin = read_objects[pairs[o["id"]]]
        assert (twin["kind"], twin["code"]) == (o["kind"], o["code"])
        assert sorted(twin["lanes"]) == sorted(pairs[lane] for lane in o["lanes"])
    # A bridge's parapets come back with the bridge, laid out again from the read road.
    assert sorted([pairs[lane] for lane in o["lanes"]] for o in before["objects"]
                  if o["kind"] == "barrier") == \
        sorted(o["lanes"] for o in after["objects"] if o["kind"] == "barrier")
    # Rules: the same lights, stop lines and lanes.
    assert sorted(rule_key(r, pairs) for r in before["rules"]) == \
        sorted(rule_key(r, {}) for r in after["rules"])

    # Buildings: the same parts, wall heights, levels and footprints.
    assert len(m.building_ids()) == len(read.building_ids())
    for building in m.building_ids():
        twin = pairs[building]
        parts, read_parts = m.building_parts(building), read.building_parts(twin)
        assert len(parts) == len(read_parts)
        for part, read_part in zip(parts, read_parts):
            wall, levels = m.building_part_shape(part)[1], m.building_part_shape(part)[5]
            shape = read.building_part_shape(read_part)
            assert shape[1] == pytest.approx(wall, abs=1e-6) and shape[5] == levels
            assert shape[2] == "flat"
            ring, read_ring = m.building_footprint(part), read.building_footprint(read_part)
            assert len(ring) == len(read_ring)
            for p in ring:
                assert min(math.dist(p, q) for q in read_ring) < 0.001

    # Exported again: each signal and object stands where it stood, within 1 mm, with the
    # same lamps and sign codes; and that document reads to the same map.
    again_path, again, second = round_trip(read, tmp_path, "second")
    first_elements, second_elements = elements(path), elements(again_path)
    first_refs = {v: k for k, v in trace_links(f"{path}.trace.json").items()}
    second_refs = {v: k for k, v in trace_links(f"{again_path}.trace.json").items()}
    for o in (o for o in before["objects"] if o["kind"] != "barrier"):
        one = first_elements[first_refs[o["id"]]]
        other = second_elements[second_refs[pairs[o["id"]]]]
        for key in ("s", "t", "zOffset"):
            assert float(other.get(key)) == pytest.approx(float(one.get(key)), abs=0.001)
        assert (other.get("type"), other.get("subtype")) == (one.get("type"), one.get("subtype"))
        lamps = [[u.get("value") for u in e.iter("userData") if u.get("code") == "lightBulb"]
                 for e in (one, other)]
        assert lamps[0] == lamps[1]
    assert without_places(again.read_warnings()) == warnings
    assert [(o["kind"], o["code"], o["lanes"]) for o in dump(again, tmp_path / "c.json")["objects"]
            if o["kind"] != "barrier"] == [
        (o["kind"], o["code"], [second[x] for x in o["lanes"]]) for o in after["objects"]
        if o["kind"] != "barrier"]


def test_a_right_of_way_rule_comes_back_as_one_rule_per_connecting_road_of_way(tmp_path):
    m = t_junction(Map(name="tee"))
    _, read, pairs = round_trip(m, tmp_path, "tee")
    assert without_places(read.read_warnings()) == [ALTITUDE]
    read.validate()
    [rule] = dump(m, tmp_path / "a.json")["rules"]
    rules = dump(read, tmp_path / "b.json")["rules"]
    # The file states priorities between connecting roads: one rule per connecting road
    # that has the way, together the original's lanes and its stop line.
    assert len(rules) == 4 and {r["kind"] for r in rules} == {"right_of_way"}
    assert set().union(*(r["lanes"] for r in rules)) == {pairs[x] for x in rule["lanes"]}
    assert {tuple(r["objects"]) for r in rules} == {tuple(pairs[x] for x in rule["objects"])}


def test_scenariogeneration_signals_and_objects_read_with_their_warnings(tmp_path):
    xodr = pytest.importorskip("scenariogeneration").xodr
    road = xodr.create_road(xodr.Line(100), id=1, left_lanes=1, right_lanes=1)
    road.add_signal(xodr.Signal(s=20, t=-4, country="DEU", Type="206", id="5"))
    road.add_signal(xodr.Signal(s=30, t=-4, country="DEU", Type="274", subtype="56", id="6"))
    road.add_signal(xodr.Signal(s=95, t=-4, country="DEU", Type="1000001", id="7",
                                dynamic=xodr.Dynamic.yes))
    for s, t, kind, oid, corners, height in (
            (50, 0, xodr.ObjectType.crosswalk, "10", ((0, -3.5), (0, 3.5), (3, 3.5), (3, -3.5)), 0),
            (60, -20, xodr.ObjectType.building, "11", ((0, 0), (10, 0), (10, 8), (0, 8)), 9)):
        thing = xodr.Object(s=s, t=t, Type=kind, id=oid)
        outline = xodr.Outline()
        for u, v in corners:
            outline.add_corner(xodr.CornerLocal(u, v, 0, height))
        thing.add_outline(outline)
        road.add_object(thing)
    road.add_object(xodr.Object(s=70, t=-6, Type=xodr.ObjectType.pole, id="12"))
    odr = xodr.OpenDrive("furniture")
    odr.add_road(road)
    odr.adjust_roads_and_lanes()
    path = tmp_path / "furniture.xodr"
    odr.write_xml(str(path))

    m = korvane.read_opendrive(path)
    # scenariogeneration puts an outline inside <outlines>, which a crosswalk does not take.
    assert without_places(m.read_warnings()) == [
        "the document has no `<geoReference>`, so the map is placed at latitude 0, longitude 0",
        "3 signals or objects name no lanes, and are read as governing every lane of their "
        "section that runs the way they face",
        "1 crosswalk has no outline and is not read",
        "an outline is a ring of corner heights and has no ridge in it, so 1 building is read "
        "with a flat roof",
        "the IR has no object of type Pole, so 1 of them is not read"]
    m.validate()
    ir = dump(m, tmp_path / "furniture.json")
    assert [(o["id"], o["kind"], o["code"]) for o in ir["objects"]] == [
        ("object/5", "traffic_sign", "206"), ("object/6", "traffic_sign", "274-56"),
        ("object/7", "traffic_light", None)]
    [part] = m.building_parts("building/11")
    assert m.building_part_shape(part)[1] == 9 and m.building_part_shape(part)[5] == 3
    assert sorted(p[:2] for p in m.building_footprint(part)) == pytest.approx(
        sorted([(60, -20), (70, -20), (70, -12), (60, -12)]))


def test_a_netconvert_light_is_followed_to_the_sumo_links_it_controls(tmp_path):
    """The `write_read_trace` example on netconvert's OpenDRIVE of the wheel's A10KW network,
    its connecting roads placed off their lanes left out (see test_read_opendrive_network)."""
    [(_, _, path)] = networks(tmp_path, {"A10KW/osm.net.xml"})
    tree, misplaced = documents_gaps(path, korvane.read_opendrive(path).issues())
    controlled = {control.get("signalId"): controller.get("id")
                  for controller in tree.iterfind("controller")
                  for control in controller.iterfind("control")}
    lights = [signal.get("id") for signal in tree.iter("signal")
              if signal.get("dynamic") == "yes"]
    assert len(lights) == 22 and set(lights) == set(controlled)
    m = korvane.read_opendrive(without(tree, misplaced, tmp_path / "a10kw.xodr"))
    m.export_ir(tmp_path / "a10kw.ir.json")
    read_trace = m.write_read_trace()
    m.export_sumo(tmp_path / "sumo")
    [sumo_trace] = (tmp_path / "sumo").glob("*.sumo.trace.json")
    trace = korvane.Trace.load(tmp_path / "a10kw.ir.json", read_trace, sumo_trace)
    # netconvert builds the exported network (an empty road name must not become an empty
    # edge name, which it refuses).
    [config] = (tmp_path / "sumo").glob("*.netccfg")
    run = netconvert_config(tmp_path / "sumo", config.name)
    assert run.returncode == 0 and run.errors == [], run.output[-2000:]
    # No node far from the junction its roads meet at (a lane split's nodes stood 31 km off).
    far = [w for w in run.warnings("Shape for junction")
           if float(w.split("distance ")[1].split()[0]) > 100]
    assert not far, far
    [tll] = (tmp_path / "sumo").glob("*.tll.xml")
    links = {(c.get("tl"), c.get("linkIndex")) for c in ET.parse(tll).iter("connection")}
    for light in lights:
        found = trace.translate("opendrive", f"signal:{light}", to="sumo")
        [program] = {f["ref"] for f in found if f["role"] == "traffic_light"}
        named = [f["ref"].removeprefix(program + "/") for f in found if f["role"] == "link"]
        assert named, light
        tls = program.removeprefix("tls:")
        assert all((tls, index) in links for index in named), (light, named)


CENTRE = '<center><lane id="0" type="none"/></center>'


def signal_lane(lane_id: int, joined: int | None = None) -> str:
    """A driving lane 3.5 m wide; a connecting road's `joined` to lane `joined` at both ends."""
    side = "left" if lane_id > 0 else "right"
    link = (f'<link><predecessor id="{joined}"/><successor id="{joined}"/></link>'
            if joined else "")
    return (f'<{side}><lane id="{lane_id}" type="driving">{link}<width sOffset="0" a="3.5" b="0" '
            f'c="0" d="0"/></lane></{side}>')


def signal_road(road_id: str, x: float, y: float, hdg: float, length: float, lanes: str,
                link: str = "", junction: str = "-1", signals: str = "") -> str:
    return (f'<road id="{road_id}" length="{length}" junction="{junction}"><link>{link}</link>'
            f'<planView><geometry s="0" x="{x}" y="{y}" hdg="{hdg}" length="{length}"><line/>'
            f'</geometry></planView><lanes><laneSection s="0">'
            f'{lanes}'
            f'</laneSection></lanes><signals>{signals}</signals></road>')


def signal_junction(reference: str) -> str:
    """Junction 9 between road 1 (west, running east into it) and road 2 (east, running away
    from it), both a lane each way; light 44 on road 1 facing its forward lane; road 3, a
    one-way street beside them (lane -1 only); `reference` put on the road it names."""
    both = signal_lane(1) + CENTRE + signal_lane(-1)
    light = ('<signal id="44" s="95" t="-4" zOffset="3" dynamic="yes" orientation="+" '
             'type="1000001" subtype="-1"/>')
    on, orientation, s = reference.split()
    ref = f'<signalReference id="44" s="{s}" t="5" orientation="{orientation}"/>'
    roads = {"1": "", "2": "", "3": ""}
    roads[on] = ref
    return (
        '<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="4" name="lights"/>'
        + signal_road("1", 0, 0, 0, 100, both,
                      '<successor elementType="junction" elementId="9"/>',
                      signals=light + roads["1"])
        + signal_road("2", 110, 0, 0, 100, both,
                      '<predecessor elementType="junction" elementId="9"/>',
                      signals=roads["2"])
        + signal_road("3", 0, -30, 0, 100, CENTRE + signal_lane(-1), signals=roads["3"])
        + signal_road("10", 100, 0, 0, 10, CENTRE + signal_lane(-1, -1),
                      '<predecessor elementType="road" elementId="1" contactPoint="end"/>'
                      '<successor elementType="road" elementId="2" contactPoint="start"/>', "9")
        + signal_road("11", 110, 0, math.pi, 10, CENTRE + signal_lane(-1, 1),
                      '<predecessor elementType="road" elementId="2" contactPoint="start"/>'
                      '<successor elementType="road" elementId="1" contactPoint="end"/>', "9")
        + '<controller id="c"><control signalId="44"/></controller>'
        + '<junction id="9"><connection id="0" incomingRoad="1" connectingRoad="10" '
          'contactPoint="start"><laneLink from="-1" to="-1"/></connection>'
          '<connection id="1" incomingRoad="2" connectingRoad="11" contactPoint="start">'
          '<laneLink from="1" to="-1"/></connection></junction></OpenDRIVE>')


LEFT_OUT = ("1 `<signalReference>` governs no lane of the road it stands on, and is left out; the "
            "signal it refers to is read without it")
# (road the reference stands on, its orientation, its s): the lanes light 44 governs, by road
# and lane number, and whether the reference is named as left out.
SIGNAL_REFERENCES = [
    ("3 - 100", ["1:-1"], True),       # another road, facing the way it has no lane
    ("3 + 100", ["1:-1", "3:-1"], False),  # another road running the same way
    ("2 - 0", ["1:-1", "2:1"], False),     # the road of the other direction, into the junction
]


@pytest.mark.parametrize("reference, governed, left_out", SIGNAL_REFERENCES,
                         ids=[r for r, _, _ in SIGNAL_REFERENCES])
def test_a_signal_governs_its_roads_lanes_and_each_references_or_the_reference_is_named(
        reference, governed, left_out, tmp_path):
    path = tmp_path / "lights.xodr"
    path.write_text(signal_junction(reference), encoding="utf-8")
    m = korvane.read_opendrive(path)
    said = without_places(m.read_warnings())
    assert (LEFT_OUT in said) == left_out, said
    assert not [w for w in said if "govern no lane" in w], said
    ir = dump(m, tmp_path / "lights.json")
    lights = [o for o in ir["objects"] if o["kind"] == "traffic_light"]
    assert len(lights) == 1, said
    [light] = lights
    numbers = {lane["id"]: "{}:{}".format(lane["road"].removeprefix("road/"),
                                          lane["ordinal"] * (1 if lane["side"] == "left" else -1))
               for lane in ir["lanes"]}
    assert sorted(numbers[x] for x in light["lanes"]) == sorted(governed)
    # netconvert builds the junction's program from the SUMO export.
    sumo = tmp_path / "sumo"
    prefix = m.export_sumo(sumo)
    run = netconvert_config(sumo, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    programs = ET.parse(sumo / f"{prefix}.net.xml").getroot().findall("tlLogic")
    assert len(programs) == 1
