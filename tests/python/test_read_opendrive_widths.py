"""read_opendrive of lane widths as the file writes them: a `<width>` that steps inside a lane
section steps at its own station, whatever record follows it, a width record a micrometre
long is judged by what it does over that micrometre, not by the size of its coefficients, and
a lane with neither a `<width>` nor a `<border>` covers nothing, costing the file nothing.

The files are small and written here; the hand-made copies in ../shared/repro/widths (when
present beside the checkout) are read as further cases.
"""

from __future__ import annotations

import json
import math

import pytest

import korvane
from corpus_exports import problems
from exported_numbers import export_everything
from opendrive_eval import OpenDriveDoc, lane_numbers, vertex_misses
from test_read_opendrive_corpus import REPRO
from test_read_opendrive_left_out import line_of


def lane(number: int, kind: str, widths) -> str:
    records = "".join(f'<width sOffset="{s}" a="{a}" b="{b}" c="{c}" d="{d}"/>'
                      for s, a, b, c, d in widths)
    return f'<lane id="{number}" type="{kind}"><link></link>{records}</lane>'


def document(name: str, length: float, hdg: float, sections: list[str]) -> str:
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
            f'<header revMajor="1" revMinor="7" name="{name}"/>'
            f'<road id="1" length="{length}" junction="-1"><link/><planView>'
            f'<geometry s="0" x="0" y="0" hdg="{hdg}" length="{length}"><line/></geometry>'
            f'</planView><lanes>{"".join(sections)}</lanes></road></OpenDRIVE>\n')


def section(s: float, left: str = "", right: str = "") -> str:
    return (f'<laneSection s="{s}">' + (f"<left>{left}</left>" if left else "")
            + '<center><lane id="0" type="none"/></center>'
            + (f"<right>{right}</right>" if right else "") + "</laneSection>")


FILES = {
    # Lane -1 steps from 3.5 m to 5 m at s = 40 with no record after; lane 1 from 3.25 m to
    # 4.5 m at s = 60, a record following at s = 90.
    "width_step_in_section": document("width_step_in_section", 120, 0, [section(
        0,
        left=lane(1, "driving", [(0, 3.25, 0, 0, 0), (60, 4.5, 0, 0, 0), (90, 4.5, -0.02, 0, 0)]),
        right=lane(-1, "driving", [(0, 3.5, 0, 0, 0), (40, 5.0, 0, 0, 0)])
        + lane(-2, "sidewalk", [(0, 2.0, 0, 0, 0)]))]),
    # A section of a micrometre taking the lane from 3.5 m to 3.3 m: c·L² = -0.6, d·L³ = 0.4.
    "tiny_width_record": document("tiny_width_record", 140, 0.3, [
        section(0, right=lane(-1, "driving", [(0, 3.5, 0, 0, 0)])),
        section(79.999999, right=lane(-1, "driving", [(0, 3.5, 0, -600000000000.0, 4e17)])),
        section(80, right=lane(-1, "driving", [(0, 3.3, 0, 0, 0)]))]),
}

SHARED = REPRO / "widths" if REPRO else None


def cases(name: str) -> list[str]:
    return ["inline"] + (["shared"] if SHARED and (SHARED / f"{name}.xodr").is_file() else [])


def source(tmp_path, name: str, which: str):
    if which == "shared":
        return SHARED / f"{name}.xodr"
    path = tmp_path / f"{name}.xodr"
    path.write_text(FILES[name], encoding="utf-8")
    return path


@pytest.mark.parametrize("which", cases("width_step_in_section"))
def test_a_width_steps_at_its_own_station_whatever_follows(tmp_path, which):
    path = source(tmp_path, "width_step_in_section", which)
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    # Every vertex of every lane's centre where the file has it, the steps included.
    assert vertex_misses(m, OpenDriveDoc(path.read_text(encoding="utf-8")), links) == []
    # Just before its step lane -1 is as wide as before it (its centre 1.75 m right of the
    # reference line), and just after it as wide as after it.
    (lane,) = [lane for lane, (_, _, number) in lane_numbers(links).items() if number == -1]
    centre = m.lane_centerline(lane)
    before = max((p for p in centre if p[0] < 40), key=lambda p: p[0])
    after = min((p for p in centre if p[0] > 40), key=lambda p: p[0])
    assert before[0] == pytest.approx(40, abs=1e-5) and before[1] == pytest.approx(-1.75, abs=1e-9)
    assert after[0] == pytest.approx(40, abs=1e-5) and after[1] == pytest.approx(-2.5, abs=1e-9)
    # Both steps said, with the road, the lane, the size and the station.
    (said,) = [w for w in m.read_warnings()
               if "`<width>` records start at another width than the record before ends" in w]
    assert said.startswith("2 ")
    assert "road 1, lane -1, 1.5000 m at s=40" in said
    assert "road 1, lane 1, 1.2500 m at s=60" in said


@pytest.mark.parametrize("which", cases("tiny_width_record"))
def test_a_width_record_of_a_micrometre_is_judged_by_what_it_does(tmp_path, which):
    path = source(tmp_path, "tiny_width_record", which)
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    export_everything(m, tmp_path)
    # The lane is 3.5 m wide up to s = 79.999999 and 3.3 m after: its centre 1.75 m, then
    # 1.65 m right of the reference line (heading 0.3).
    c, s = math.cos(0.3), math.sin(0.3)
    stations = []
    for lane in m.lane_ids():
        for x, y, _ in m.lane_centerline(lane):
            station, across = x * c + y * s, y * c - x * s
            stations.append(station)
            if station <= 79.999999 + 1e-9:
                assert across == pytest.approx(-1.75, abs=1e-9), station
            else:
                assert station >= 80 - 1e-9
                assert across == pytest.approx(-1.65, abs=1e-9), station
    assert min(stations) == pytest.approx(0, abs=1e-9)
    assert max(stations) == pytest.approx(140, abs=1e-9)


def lane_road(number: int, x: float, length: float, right: str) -> str:
    """Road `number` along +x from (x, 0), a 3.5 m lane on its left and `right` on its right."""
    return (f'  <road id="{number}" length="{length}" junction="-1"><link/>\n'
            f'    <planView><geometry s="0" x="{x}" y="0" hdg="0" length="{length}"><line/>'
            '</geometry></planView>\n'
            f'    <lanes><laneSection s="0"><left>{lane(1, "driving", [(0, 3.5, 0, 0, 0)])}</left>'
            f'<center><lane id="0" type="none"/></center>\n      <right>{right}</right>'
            '</laneSection></lanes>\n  </road>\n')


# Road 2's outer lane, of type none, states neither a width nor a border (as two roads of a
# 70-road sample network of a scenario standard do; as
# ../shared/repro/contradictions/lane_without_width.xodr).
LANE_WITHOUT_WIDTH = (
    '<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>\n'
    '  <header revMajor="1" revMinor="6" name="lane_without_width"/>\n'
    + lane_road(1, 0, 50, lane(-1, "driving", [(0, 3.5, 0, 0, 0)]))
    + lane_road(2, 50, 40, lane(-1, "driving", [(0, 3.5, 0, 0, 0)])
                + '\n        <lane id="-2" type="none"/>')
    + '</OpenDRIVE>\n')
WITHOUT_WIDTH_SHARED = REPRO / "contradictions" / "lane_without_width.xodr" if REPRO else None


@pytest.mark.parametrize("which", ["inline"] + (
    ["shared"] if WITHOUT_WIDTH_SHARED and WITHOUT_WIDTH_SHARED.is_file() else []))
def test_a_lane_with_neither_width_nor_border_is_read_0_m_wide(tmp_path, which):
    # Before, the whole file was refused for it.
    if which == "shared":
        path = WITHOUT_WIDTH_SHARED
    else:
        path = tmp_path / "lane_without_width.xodr"
        path.write_text(LANE_WITHOUT_WIDTH, encoding="utf-8")
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.road_ids() == ["road/1", "road/2"]
    assert m.issues() == []
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []
    # Lane -2 of road 2 lies on lane -1's outer edge, 3.5 m right of the reference line: 0 m
    # wide, as the evaluator and other readers take it (the map holds it at 0.1 mm).
    numbers = lane_numbers(links)
    (bare,) = [lane for lane, (road, _, number) in numbers.items() if (road, number) == ("2", -2)]
    centre = m.lane_centerline(bare)
    assert min(x for x, _, _ in centre) == pytest.approx(50, abs=1e-9)
    assert max(x for x, _, _ in centre) == pytest.approx(90, abs=1e-9)
    for _, y, _ in centre:
        assert y == pytest.approx(-3.5, abs=1e-4)
    # Said once, naming the road, the lane, its section and its line.
    line = line_of(text, '<lane id="-2"')
    assert [w for w in m.read_warnings() if "neither a `<width>` nor a `<border>`" in w] == [
        "1 lane states neither a `<width>` nor a `<border>`, and is read as 0 m wide along its "
        "section, held at 0.0001 m as a lane that is never wide is "
        f"({path}: line {line}, road 2, lane -2 of the section at s=0)"]
    # Every export takes the map, each read by its tool.
    assert problems(path, tmp_path / "exports") == []


def offset_road(name: str, length: float, records: str, sections: list[str]) -> str:
    """One straight road along +x of `length` m with `records` (`<laneOffset>`s) before its
    sections and a `<lateralProfile>` when `records` holds `<superelevation>`s."""
    offsets = "".join(r for r in records.split("|") if r.startswith("<laneOffset"))
    banking = "".join(r for r in records.split("|") if r.startswith("<superelevation"))
    lateral = f"<lateralProfile>{banking}</lateralProfile>" if banking else ""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
            f'<header revMajor="1" revMinor="7" name="{name}"/>'
            f'<road id="1" length="{length}" junction="-1"><link/><planView>'
            f'<geometry s="0" x="0" y="0" hdg="0" length="{length}"><line/></geometry>'
            f'</planView>{lateral}<lanes>{offsets}{"".join(sections)}</lanes></road></OpenDRIVE>\n')


def offset(s: float, a: float, b: float = 0) -> str:
    return f'<laneOffset s="{s}" a="{a}" b="{b}" c="0" d="0"/>'


def banking(s: float, a: float) -> str:
    return f'<superelevation s="{s}" a="{a}" b="0" c="0" d="0"/>'


ONE_LANE = lane(-1, "driving", [(0, 3.0, 0, 0, 0)])
BOTH_WAYS = dict(left=lane(1, "driving", [(0, 3.5, 0, 0, 0)]),
                 right=lane(-1, "driving", [(0, 3.5, 0, 0, 0)]))
# name: (the file, or None for the shared repro of that name; the stations where the lanes
# step inside a section, each to be sampled a hair before and at it).
OFFSET_STEPS = {
    # The lane offset steps from 0 to 0.5 m at s = 80 inside the road's one section.
    "lane_offset_step_mid_section": (
        offset_road("lane_offset_step_mid_section", 100, offset(0, 0) + "|" + offset(80, 0.5),
                    [section(0, right=ONE_LANE)]), [80]),
    # Out and back, the second step in a later section, with a slope between.
    "lane_offset_steps_out_and_back": (
        offset_road("lane_offset_steps_out_and_back", 120,
                    "|".join([offset(0, 0.2), offset(30, -0.4), offset(55, -0.4, 0.01),
                              offset(95, 1.1)]),
                    [section(0, **BOTH_WAYS), section(50, **BOTH_WAYS)]), [30, 95]),
    # The lane offset steps 0.84 m before the second section starts (as corpus/wide's
    # m250_carla_refuses_export has it): the first section's lanes step there, the step no
    # more the second section's than any other inside the first.
    "lane_offset_step_before_section_start": (
        offset_road("lane_offset_step_before_section_start", 40,
                    offset(0, 0) + "|" + offset(15, 0.3, 0.01),
                    [section(0, **BOTH_WAYS), section(15.8434, **BOTH_WAYS)]), [15]),
    # The banking steps from 0 to 0.1 rad at s = 37: the lanes' heights step there.
    "banking_step_mid_section": (
        offset_road("banking_step_mid_section", 60, banking(0, 0) + "|" + banking(37, 0.1),
                    [section(0, **BOTH_WAYS)]), [37]),
}


def offset_step_cases():
    shared = REPRO / "contradictions" / "lane_offset_step_mid_section.xodr" if REPRO else None
    out = [(name, sampling) for name in OFFSET_STEPS for sampling in (0.5, 2, 10)]
    if shared and shared.is_file():
        out += [("shared", sampling) for sampling in (0.5, 2, 10)]
    return out


@pytest.mark.parametrize("name, sampling", offset_step_cases())
def test_a_lane_offset_or_banking_steps_where_the_file_steps_it(tmp_path, name, sampling):
    """Each lane's centre, everywhere along its line and not only at its vertices, lies within
    1 mm of the file's, which takes the record in force at each station: where the offset or
    the banking steps inside a section the lanes step, at any sampling."""
    if name == "shared":
        path = REPRO / "contradictions" / "lane_offset_step_mid_section.xodr"
        steps = OFFSET_STEPS["lane_offset_step_mid_section"][1]
    else:
        text, steps = OFFSET_STEPS[name]
        path = tmp_path / f"{name}.xodr"
        path.write_text(text, encoding="utf-8")
    m = korvane.read_opendrive(path, sampling=sampling)
    assert m.issues() == []
    doc = OpenDriveDoc(path.read_text(encoding="utf-8"))
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    numbers = lane_numbers(links)
    stepped = {step: 0 for step in steps}
    for lane_id, (road_id, written, number) in numbers.items():
        road = doc.roads[road_id]
        section_read = road.sections[road.section_index(written)]
        points = m.lane_centerline(lane_id)
        xs = [p[0] for p in points]
        for step in steps:
            if min(xs) < step < max(xs):
                # A vertex a hair before the step and one at it: the lane steps between them.
                assert any(step - 1e-5 < x < step for x in xs), (lane_id, step)
                assert any(x == pytest.approx(step, abs=1e-9) for x in xs), (lane_id, step)
                stepped[step] += 1
        for p, q in zip(points, points[1:]):
            if q[0] - p[0] < 1e-5:
                continue  # the step itself, or a vertex twice
            for k in range(9):
                u = k / 8
                x, y, z = (p[i] + u * (q[i] - p[i]) for i in range(3))
                fx, fy, fz = road.lane_centre(number, x, section_read)
                assert max(abs(fy - y), abs(fz - z)) <= 1e-3, (lane_id, x, y, z, fy, fz)
    assert all(stepped.values()), stepped
    # A step inside a section is the file's own way of writing the road: nothing said of it.
    assert not [w for w in m.read_warnings() if "laneOffset" in w], m.read_warnings()
