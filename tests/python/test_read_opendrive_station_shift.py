"""read_opendrive of roads whose stations start past s = 0 (a converter that numbers a road's
stations on from the road before, a plan view whose first piece has no length): such a road
is read as the same road written from s = 0, every station moved alike (plan view, lane
sections, elevation, superelevation, lane offset, objects and signals), and its stated
`length` is compared with its plan view's own extent, not with where it ends.

A road's twin is made here by moving its stations: every `s` under a `<road>` is a station
along that road (plan-view pieces, profile records, lane sections, road types, objects,
signals and their outline corners), and so are a link's `elementS` and a CRG's `sStart` and
`sEnd`; an `sOffset` is measured within its lane section or record and never moves.
"""

from __future__ import annotations

import json
import math
import pathlib

import numpy as np
import pytest
from lxml import etree

import korvane
from test_read_opendrive_corpus import FOLDER, REPRO

STATIONS = ("s", "elementS", "sStart", "sEnd")
TOLERANCE = 1e-3  # metres, between lane centres
NOISE = 1e-6  # between the numbers of two readings


def local(element) -> str:
    return etree.QName(element).localname


def shifted(text: str, by: float) -> str:
    """The document with every station along every road moved on by `by`."""
    root = etree.fromstring(text.encode())
    for road in (e for e in root.iter() if isinstance(e.tag, str) and local(e) == "road"):
        for element in road.iter():
            for name in STATIONS:
                if element.get(name) is not None:
                    element.set(name, repr(float(element.get(name)) + by))
    return etree.tostring(root, xml_declaration=True, encoding="UTF-8").decode()


def plan_start(text: str) -> float:
    """Where the document's (one) road starts: its first plan-view piece that has length."""
    root = etree.fromstring(text.encode())
    return min(float(g.get("s")) for g in root.iter("{*}geometry", "geometry")
               if float(g.get("length")) > 1e-9)


def numbers_apart(a, b, path: str = "") -> list[str]:
    """Where two JSON-like values differ: in structure, text, or a number by more than NOISE."""
    if isinstance(a, dict) and isinstance(b, dict):
        if a.keys() != b.keys():
            return [f"{path}: keys {sorted(a)} against {sorted(b)}"]
        return [d for k in a for d in numbers_apart(a[k], b[k], f"{path}/{k}")]
    if isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            return [f"{path}: {len(a)} items against {len(b)}"]
        return [d for i, (x, y) in enumerate(zip(a, b))
                for d in numbers_apart(x, y, f"{path}[{i}]")]
    if isinstance(a, float) or isinstance(b, float):
        return [] if abs(a - b) <= NOISE else [f"{path}: {a} against {b}"]
    return [] if a == b else [f"{path}: {a!r} against {b!r}"]


def ir_of(m: korvane.Map, path: pathlib.Path) -> dict:
    """The map's IR dump (roads with their sections, lanes with their station ranges,
    movements, objects), without the digests that hash its geometry bit for bit."""
    m.export_ir(path)
    ir = json.loads(path.read_text(encoding="utf-8"))
    del ir["fingerprint"], ir["geometry"]
    return ir


def exported(m: korvane.Map) -> list:
    """The OpenDRIVE export as nested lists: tag, attributes (numbers as floats), children."""
    def tree(element):
        attributes = {}
        for name, value in element.attrib.items():
            try:
                attributes[name] = float(value)
            except ValueError:
                attributes[name] = value
        return [element.tag, attributes, [tree(child) for child in element]]
    return tree(etree.fromstring(m.to_opendrive_xml().encode()))


def centre_misses(m, twin, points: int | None = None) -> list[str]:
    """Lanes whose centres lie apart by more than TOLERANCE: vertex for vertex, or, given
    `points`, at that many vertices of each measured against the other's polyline."""
    misses = []
    for lane in m.lane_ids():
        a = np.array(m.lane_centerline(lane))
        b = np.array(twin.lane_centerline(lane))
        if points is None:
            apart = np.abs(a - b).max() if a.shape == b.shape else math.inf
        else:
            apart = max(_to_polyline(_some(a, points), b).max(),
                        _to_polyline(_some(b, points), a).max())
        if apart > TOLERANCE:
            misses.append(f"{lane}: {apart:.6f} m")
    return misses


def _some(line, n):
    return line[np.unique(np.linspace(0, len(line) - 1, n).round().astype(int))]


def _to_polyline(points, line):
    """Each point's distance to the polyline."""
    if len(line) == 1:
        return np.linalg.norm(points - line[0], axis=1)
    a, d = line[:-1], line[1:] - line[:-1]
    dd = np.maximum((d * d).sum(axis=1), 1e-300)
    t = np.clip(((points[:, None, :] - a) * d).sum(axis=2) / dd, 0, 1)
    return np.linalg.norm(points[:, None, :] - (a + t[..., None] * d), axis=2).min(axis=1)


def read_both(tmp_path, text: str, twin: str):
    paths = [tmp_path / "read.xodr", tmp_path / "twin.xodr"]
    for path, body in zip(paths, (text, twin)):
        path.write_text(body, encoding="utf-8")
    return [korvane.read_opendrive(path) for path in paths]


# --- One road of every kind of piece and lane-section layout ----------------------------------

KINDS = {
    "line": "<line/>",
    "arc": '<arc curvature="0.04"/>',
    "spiral": '<spiral curvStart="0.01" curvEnd="0.06"/>',
    "poly3": '<poly3 a="0" b="0" c="0.01" d="-0.0002"/>',
    "paramPoly3": ('<paramPoly3 aU="0" bU="30" cU="0" dU="0" aV="0" bV="0" cV="9" dV="-3" '
                   'pRange="normalized"/>'),
}


def piece_length(kind: str) -> float:
    """30 m; the paramPoly3 u = 30p, v = 9p² − 3p³ as long as its curve."""
    if kind != "paramPoly3":
        return 30.0
    p = np.linspace(0, 1, 200001)
    return float(np.trapezoid(np.hypot(30.0, 18 * p - 9 * p * p), p))


def width(a: float, b: float = 0, s: float = 0) -> str:
    return f'<width sOffset="{s}" a="{a}" b="{b}" c="0" d="0"/>'


def lane(number: int, records: str) -> str:
    return (f'<lane id="{number}" type="driving">{records}'
            '<roadMark sOffset="0" type="solid" color="standard"/></lane>')


def section(s: float, left: str, right: str) -> str:
    return (f'<laneSection s="{s}"><left>{left}</left><center><lane id="0" type="none"/>'
            f'</center><right>{right}</right></laneSection>')


def sections(layout: str, at) -> str:
    if layout == "three":
        # Widths that change and step within a section, and a border, by `sOffset`.
        return (section(at(0), lane(1, width(3.25)), lane(-1, width(3.5)) + lane(-2, width(1)))
                + section(at(8), lane(1, width(3.25, 0.02) + width(3.3, 0, 5)),
                          lane(-1, width(3.5)) + lane(-2, width(1, 0.05)))
                + section(at(21), lane(1, width(3.25)), lane(-1, (
                    '<border sOffset="0" a="-3.4" b="0" c="0" d="0"/>'
                    '<border sOffset="4" a="-3.4" b="-0.01" c="0" d="0"/>'))))
    if layout == "joint":
        return (section(at(0), lane(1, width(3)), lane(-1, width(3.5)))
                + section(at(20), lane(1, width(3)), lane(-1, width(3.5)) + lane(-2, width(2))))
    return section(at(0), lane(1, width(3.25)), lane(-1, width(3.5)))


def road_document(kind: str, layout: str, start: float) -> str:
    """Road 1 from `start`: the piece of `kind` (after a 20 m line for "joint", a section
    starting at the joint), with heights, banking, a lane offset, a stop line, a crosswalk
    and a sign along it. For "after_empty" past 0, a piece of no length at s = 0 before it
    and the lane section from s = 0, as converters write it."""
    def at(s: float) -> float:
        return s + start
    length = piece_length(kind)
    piece = f'hdg="0.3" length="{length}">{KINDS[kind]}</geometry>'
    if layout == "joint":
        plan = (f'<geometry s="{at(0)}" x="0" y="0" hdg="0.3" length="20"><line/></geometry>'
                f'<geometry s="{at(20)}" x="{20 * math.cos(0.3)}" y="{20 * math.sin(0.3)}" '
                f'{piece}')
        length += 20
    else:
        plan = f'<geometry s="{at(0)}" x="0" y="0" {piece}'
    lanes = sections(layout, at)
    if layout == "after_empty" and start:
        plan = '<geometry s="0" x="-5" y="0" hdg="0.3" length="0"><line/></geometry>' + plan
        lanes = sections(layout, lambda s: s)
    corners = "".join(f'<cornerRoad s="{at(s)}" t="{t}" dz="0" height="0"/>'
                      for s, t in ((25, -3.5), (27, -3.5), (27, 3), (25, 3)))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE><header revMajor="1" revMinor="7" name="twin"/>
<road id="1" junction="-1" length="{length}"><type s="{at(0)}" type="town"/>
<planView>{plan}</planView>
<elevationProfile><elevation s="{at(0)}" a="1" b="0.01" c="0" d="0"/>
<elevation s="{at(12)}" a="1.12" b="0.01" c="0.0005" d="0"/></elevationProfile>
<lateralProfile><superelevation s="{at(0)}" a="0" b="0.001" c="0" d="0"/>
<superelevation s="{at(17)}" a="0.017" b="0" c="0" d="0"/></lateralProfile>
<lanes><laneOffset s="{at(0)}" a="0" b="0" c="0" d="0"/>
<laneOffset s="{at(6)}" a="0" b="0.02" c="0" d="0"/>
<laneOffset s="{at(16)}" a="0.2" b="0" c="0" d="0"/>{lanes}</lanes>
<objects><object id="7" type="roadMark" subtype="stopLine" s="{at(15)}" t="-1.75" zOffset="0"
 orientation="+" length="0.3" width="3.5"/>
<object id="8" type="crosswalk" s="{at(26)}" t="0" zOffset="0" orientation="none">
<outline>{corners}</outline></object></objects>
<signals><signal id="9" s="{at(23.3)}" t="-5" dynamic="no" orientation="+" country="DE" type="206"
 subtype="-1" value="-1" zOffset="1.5" height="0.8" width="0.8"/></signals>
</road></OpenDRIVE>
"""


LAYOUTS = {"one": 10.0, "three": 0.37, "joint": 10.0, "after_empty": 10.0}  # and their starts


@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("kind", KINDS)
def test_a_road_starting_past_zero_reads_as_its_twin_from_zero(kind, layout, tmp_path):
    # Before, a poly3 or paramPoly3 road from s = 10 had its last lanes end 10 m short in the
    # map, and a road whose section starts at a joint before a curve was left out: "its lane
    # -1 of the section at s=0 cannot be laid as the file has it".
    late, twin = read_both(tmp_path, road_document(kind, layout, LAYOUTS[layout]),
                           road_document(kind, layout, 0))
    assert late.issues() == []
    assert late.lane_ids() == twin.lane_ids()
    assert centre_misses(late, twin) == []
    # Sections and lane station ranges, and every record the export writes: profiles,
    # sections, the stop line, crosswalk and sign where they stand along the road.
    assert numbers_apart(ir_of(late, tmp_path / "late.json"),
                         ir_of(twin, tmp_path / "twin.json")) == []
    assert numbers_apart(exported(late), exported(twin)) == []
    # The plan view is as long as the road says.
    assert not [w for w in late.read_warnings() if "`length`" in w]
    # Lane -1 starts 1.75 m right of (0, 0), at the first elevation's 1 m.
    right = late.lane_centerline(late.lane_ids()[0])
    assert right[0] == pytest.approx((1.75 * math.sin(0.3), -1.75 * math.cos(0.3), 1.0), abs=1e-9)


@pytest.mark.parametrize(("start", "length", "said"), [
    (5, 50, None),
    (5, 55, "its plan view runs 50 m, from s=5 to s=55"),
    (5, 45, "its plan view runs 50 m, from s=5 to s=55"),
    (0, 50, None),
    (0, 55, "its plan view ends at s=50"),
])
def test_a_stated_length_is_held_against_the_plan_views_own_extent(start, length, said, tmp_path):
    path = tmp_path / "length.xodr"
    path.write_text(f"""<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE><header revMajor="1" revMinor="7" name="length"/>
<road id="1" junction="-1" length="{length}"><planView>
<geometry s="{start}" x="0" y="0" hdg="0" length="50"><line/></geometry></planView>
<lanes>{section(start, "", lane(-1, width(3.5)))}</lanes></road></OpenDRIVE>
""", encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.lane_ids() == ["lane/1/0"]
    stated = [w for w in m.read_warnings() if "`length`" in w]
    assert stated == ([] if said is None else [
        f"road 1: its `length` is {length} m, but {said}; the road is read as long as its plan "
        f"view ({path}: line 3, road 1)"])


# --- The shared files ---------------------------------------------------------------------------

PAST_ZERO = ["poly3_past_zero", "section_at_joint_past_zero", "poly3_after_zero_length_piece"]


@pytest.mark.skipif(REPRO is None, reason="no repro files beside the checkout (../shared/repro)")
@pytest.mark.parametrize("name", PAST_ZERO)
def test_a_shared_road_past_zero_reads_as_its_twin_from_zero(name, tmp_path):
    # Before, each was refused: "nothing of the document is left to read".
    text = (REPRO / "contradictions" / f"{name}.xodr").read_text(encoding="utf-8")
    late, twin = read_both(tmp_path, text, shifted(text, -plan_start(text)))
    assert late.issues() == []
    assert late.lane_ids() == twin.lane_ids() and late.lane_ids()
    assert centre_misses(late, twin) == []
    assert numbers_apart(ir_of(late, tmp_path / "late.json"),
                         ir_of(twin, tmp_path / "twin.json")) == []


CORPUS = sorted(FOLDER.glob("*.xodr")) if FOLDER else []


@pytest.mark.skipif(not CORPUS, reason="no OpenDRIVE corpus beside the checkout "
                    "(../shared/corpus/opendrive)")
@pytest.mark.parametrize("path", CORPUS, ids=[p.stem for p in CORPUS])
def test_a_corpus_file_with_every_station_moved_on_reads_as_it_was(path, tmp_path):
    # Before, CARLA's towns, netconvert's networks and fabriksgatan lost roads (netconvert's
    # rand 489 of 676), fade_roadmarks was refused, and the poly3 and paramPoly3 roads of
    # others (e6mini-lht, merge_parampoly ...) had their last lanes end short of the road.
    text = path.read_text(encoding="utf-8")
    moved, original = read_both(tmp_path, shifted(text, 10), text)
    assert moved.road_ids() == original.road_ids()
    assert moved.lane_ids() == original.lane_ids()
    assert centre_misses(moved, original, points=16) == []
    assert numbers_apart(ir_of(moved, tmp_path / "moved.json"),
                         ir_of(original, tmp_path / "original.json")) == []
