"""A road whose lanes begin past its start, joined to another road there, written back as
OpenDRIVE: every lane link joins lane ends no farther apart than the map's movement joins them,
placed by the tests' own reader of the written XML, which shares nothing with korvane's (a
lane 0 m wide from the road's start would lie on the reference line, metres aside of the lanes
it is linked to); the ASAM checker finds nothing on the export it does not find on the file;
CARLA's parser (its client wheel, offline) follows every movement the format warnings do not
name, and pairs no lanes the map does not join.

Two 40 m roads of 1 or 3 lanes a side, 3.5 m wide, road 2's lanes beginning `d` m along it:
 - "after": road 2 begins where road 1 ends, so the map's movements join lanes `d` m apart;
 - "behind": road 2 begins `d` m back, over road 1, so its lanes begin where road 1's end and
   the laneless stretch lies behind them: a lane reaching back to road 2's start would begin
   `d` m from the lane it is joined to.
Road 2 is road 1's successor (road 1's end at road 2's start) or its predecessor (road 1's
start at road 2's start, road 2 running the other way), under right- and left-hand traffic.
"""

from __future__ import annotations

import itertools
import math
import pathlib

import pytest
from lxml import etree

import korvane
from consumers import carla_lanes, opendrive_checker, pairs_not_held, written_lanes  # noqa: F401
from opendrive_eval import OpenDriveDoc

WIDTH = 3.5
LENGTH = 40.0


def two_roads(d: float, lanes: int, role: str, rule: str, where: str) -> str:
    """The file: road 1 along +x from the origin, road 2 joined to its end ("successor") or to
    its start ("predecessor") with its lanes beginning `d` m along it."""
    back = d if where == "behind" else 0.0
    if role == "successor":
        x2, hdg2, contact1, contact2, flip = LENGTH - back, 0.0, "successor", "predecessor", 1
    else:
        x2, hdg2, contact1, contact2, flip = back, math.pi, "predecessor", "predecessor", -1

    def section(s: float, tag: str) -> str:
        def lane(i: int) -> str:
            return (f'<lane id="{i}" type="driving"><link><{tag} id="{flip * i}"/></link>'
                    f'<width sOffset="0" a="{WIDTH}" b="0" c="0" d="0"/>'
                    '<roadMark sOffset="0" type="broken" color="white"/></lane>')
        left = "".join(lane(i) for i in range(lanes, 0, -1))
        right = "".join(lane(-i) for i in range(1, lanes + 1))
        return (f'<laneSection s="{s}"><left>{left}</left><center><lane id="0" type="none"/>'
                f'</center><right>{right}</right></laneSection>')

    def road(rid: int, x: float, hdg: float, link: str, s: float, tag: str) -> str:
        return (f'<road id="{rid}" length="{LENGTH}" junction="-1" rule="{rule}"><link>{link}'
                f'</link><planView><geometry s="0" x="{x}" y="0" hdg="{hdg}" length="{LENGTH}">'
                f'<line/></geometry></planView><lanes>{section(s, tag)}</lanes></road>')

    road1 = road(1, 0.0, 0.0, f'<{contact1} elementType="road" elementId="2" '
                 'contactPoint="start"/>', 0.0, contact1)
    road2 = road(2, x2, hdg2, f'<{contact2} elementType="road" elementId="1" contactPoint='
                 f'"{"end" if role == "successor" else "start"}"/>', d, contact2)
    return ('<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="6" name="past"/>'
            f'{road1}{road2}</OpenDRIVE>')


# --- Lane links placed by the tests' own reader of the written file (opendrive_eval) -------


def _holding(sections: list[etree._Element], contact: str) -> int:
    """The section a lane link entering a road at `contact` finds its lane in: its last at its
    end; at its start its first that holds a side lane (where CARLA's parser looks for it past
    a first section holding the centre lane alone)."""
    if contact == "end":
        return len(sections) - 1
    return next((k for k, section in enumerate(sections)
                 if section.find("left/lane") is not None
                 or section.find("right/lane") is not None), 0)


def lane_links(path: pathlib.Path):
    """Every lane link of the file between two roads, with how far apart in plan it joins the
    two lanes' ends: ((road, section, lane), (road, section, lane), gap)."""
    text = path.read_text(encoding="utf-8")
    doc = OpenDriveDoc(text)
    elements = {r.get("id"): r for r in etree.fromstring(text.encode("utf-8")).iter("road")}

    def centre(rid: str, k: int, number: int, s: float) -> tuple[float, float]:
        road = doc.roads[rid]
        return road.lane_centre(number, s, road.written_sections[k])[:2]

    found = []
    for rid, element in elements.items():
        sections = element.findall("lanes/laneSection")
        length = float(element.get("length"))
        for k, section in enumerate(sections):
            for lane in section.iter("lane"):
                number = int(lane.get("id"))
                for tag in ("predecessor", "successor"):
                    at_start = tag == "predecessor"
                    if k > 0 if at_start else k + 1 < len(sections):
                        continue  # within the road
                    for link in lane.iterfind(f"link/{tag}"):
                        s = (float(section.get("s")) if at_start
                             else float(sections[k + 1].get("s")) if k + 1 < len(sections)
                             else length)
                        target = element.find(f"link/{tag}")
                        assert target is not None and target.get("elementType") == "road", (
                            f"road {rid} lane {number}: a lane {tag} without a road link")
                        oid, contact = target.get("elementId"), target.get("contactPoint")
                        other = elements[oid]
                        other_sections = other.findall("lanes/laneSection")
                        ko = _holding(other_sections, contact)
                        other_number = int(link.get("id"))
                        assert other_number in doc.roads[oid].written_sections[ko].lanes, (
                            f"road {rid} lane {number}: its {tag} {other_number} is not there")
                        so = (float(other_sections[ko].get("s")) if contact == "start"
                              else float(other.get("length")))
                        gap = math.dist(centre(rid, k, number, s),
                                        centre(oid, ko, other_number, so))
                        found.append(((rid, k, number), (oid, ko, other_number), gap))
    return found


# --- The table ------------------------------------------------------------------------------

ROLES = ("successor", "predecessor")
RULES = ("RHT", "LHT")
AFTER = [(d, n, role, rule, "after")
         for d, n, role, rule in itertools.product((0.3, 2.0, 6.0), (1, 3), ROLES, RULES)]
# Lanes beginning where road 1's end, the laneless stretch behind them: up to 25 m (a lane
# reaching back to the road's start would begin 25 m from the lane it is joined to).
BEHIND = [(d, n, role, rule, "behind")
          for d, n, role, rule in itertools.product((2.0, 25.0), (1, 3), ROLES, RULES)]


def case_id(case) -> str:
    d, n, role, rule, where = case
    return f"{where}-{d:g}m-{n}lanes-{role}-{rule}"


def exported(tmp_path: pathlib.Path, case) -> tuple[korvane.Map, pathlib.Path, pathlib.Path]:
    source = tmp_path / "file.xodr"
    source.write_text(two_roads(*case), encoding="utf-8")
    m = korvane.read_opendrive(source)
    out = tmp_path / "export.xodr"
    m.export_opendrive(out)
    return m, source, out


def map_gaps(m: korvane.Map) -> dict[tuple[str, str], float]:
    """How far apart, in plan, each movement between two roads joins its lanes' ends."""
    road = lambda lane: lane[len("lane/"):].rsplit("/", 1)[0]
    return {(a, b): math.dist(m.lane_centerline(a)[-1][:2], m.lane_centerline(b)[0][:2])
            for a, b in m.connections() if road(a) != road(b)}


def named(m: korvane.Map, a: str, b: str) -> bool:
    name = lambda lane: lane[len("lane/"):].replace("/", "_")
    return f"{name(a)}/{name(b)}" in "\n".join(m.format_warnings())


@pytest.mark.parametrize("case", AFTER + BEHIND, ids=case_id)
def test_lane_links_join_lanes_no_farther_apart_than_the_map(tmp_path, case):
    d, n, role, rule, where = case
    m, _, out = exported(tmp_path, case)
    gaps = map_gaps(m)
    # The map joins every lane of road 1 to its lane of road 2 (the reader keeps movements
    # of lanes up to 10 m apart), as near as the file has them.
    assert len(gaps) == 2 * n
    assert max(gaps.values()) == pytest.approx(d if where == "after" else 0.0, abs=1e-6)
    of_export = {tuple(ref.split("/")): lane for lane, ref in written_lanes(out).items()}
    key = lambda place: (place[0], str(place[1]), str(place[2]))
    said = set()
    for here, there, gap in lane_links(out):
        a, b = of_export[key(here)], of_export[key(there)]
        movement = (a, b) if (a, b) in gaps else (b, a)
        assert movement in gaps, f"a lane link {here} -> {there} the map holds no movement for"
        assert gap <= gaps[movement] + 0.05, (
            f"{here} -> {there}: {gap:.3f} m apart, the map's lanes {gaps[movement]:.3f} m")
        said.add(movement)
    # Every movement is said by a lane link or named as one a reader does not find.
    assert [mv for mv in gaps if mv not in said and not named(m, *mv)] == []
    if where == "after":
        # Here the lanes reach back to the road's start: nothing is lost, nothing named.
        assert said == set(gaps)
        assert not any("begin past it" in w or "begins past it" in w for w in m.format_warnings())
    else:
        # A lane reaching back would begin `d` m from the lane it is joined to: the road is
        # written with a first section holding the centre lane alone, road 1's lanes link its
        # lanes where they begin, and the movements leaving them by its start, which a reader
        # following road 2's links does not find, are named.
        leaving = {mv for mv in gaps if mv[0].startswith("lane/2/")}
        assert said == set(gaps) and len(leaving) == n
        assert all(named(m, *mv) for mv in leaving)
    if case == (2.0, 1, "successor", "RHT", "behind"):
        assert [w for w in m.format_warnings() if "past it" in w] == [
            "1 lane connection leaves a road by its start from a lane that begins past it, and a "
            "reader follows a lane out of its road's start only from a lane section beginning "
            "there; written from the road's start at the width it begins with, it would begin "
            "farther from a lane it joins than on the map, or more than 10 m from it, which a "
            "reader does not join, so the road is written with a first section holding the "
            "centre lane alone, and a reader following the links does not find it: "
            "connection/2_1/1_1"]


# The checker is slow: a few of the table's rows.
CHECKED = [(0.3, 3, "successor", "RHT", "after"), (2.0, 3, "predecessor", "LHT", "after"),
           (6.0, 1, "successor", "RHT", "after"), (2.0, 3, "successor", "RHT", "behind")]


@pytest.mark.parametrize("case", CHECKED, ids=case_id)
def test_the_checker_finds_nothing_on_the_export_it_does_not_find_on_the_file(
        tmp_path, case, opendrive_checker):
    _, source, out = exported(tmp_path, case)
    rules = lambda path: {f["rule"] for f in opendrive_checker.findings(path)}
    assert opendrive_checker.schema_errors(out) == []
    assert rules(out) - rules(source) == set()


@pytest.mark.parametrize("case", AFTER + BEHIND, ids=case_id)
def test_carla_follows_every_movement_not_named(tmp_path, case):
    pytest.importorskip("carla")
    d, _, _, _, where = case
    m, _, out = exported(tmp_path, case)
    again, output = carla_lanes(out)
    assert again is not None, output
    written = written_lanes(out)
    for a, b in map_gaps(m):
        if named(m, a, b):
            continue
        assert (written[a], written[b]) in again.followed, (a, b)
    assert pairs_not_held(m, out, again) == []
    # CARLA's parser leads no lane into one farther from it than the map's lanes lie.
    joined = [math.dist(pair[1], pair[2]) for pair in again.lanes]
    assert max(joined, default=0.0) <= (d if where == "after" else 0.0) + 0.05
