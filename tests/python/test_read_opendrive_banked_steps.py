"""read_opendrive of roads whose banking and grade step beside lane section starts, as
converters write them: their `<elevation>` and `<superelevation>` records at stations rounded
to the millimetre, a hair before or after the section they belong to. Wherever the step falls,
no lane line runs back (the jump of a banking step is a jump across the road, at the station,
never behind it), and the lanes keep the file's heights away from the steps. A record within a
millimetre of a section start is read from it, and named where that moves the lanes by more
than a millimetre.

The heights are evaluated here from the file's polynomials; the plan view by the tests' own
OpenDRIVE reader (opendrive_eval.py), which shares nothing with korvane's.
"""

from __future__ import annotations

import json
import math

import pytest

import korvane
from opendrive_eval import OpenDriveDoc, lane_numbers

LENGTH = 60.0
SECTIONS = (0.0, 20.0, 41.0)
WIDTHS = (3.5, 3.0, 2.5)  # lanes 1, 2, 3 of each side, outwards
GEOMETRIES = {
    "straight": "<line/>",
    "arc": '<arc curvature="0.02"/>',
    "spiral": '<spiral curvStart="0.0" curvEnd="0.03"/>',
}
# Where the records of each section after the first stand, from its start (m): before, at and
# after it, as a converter's rounding puts them.
OFFSETS = (-1e-3, -2.7e-4, -1e-4, 0.0, 1e-4, 5e-4, 1e-3)
# The grade from s = 0 and after each step, on a level road and a sloped one; the banking
# from s = 0, and its steps (rad).
GRADES = {"level": (0.0, 0.0, 0.0), "sloped": (0.06, -0.04, 0.05)}
BANKING = 0.02
STEPS = ((0.01, -0.035), (0.06, -0.1), (-0.1, 0.035), (0.035, 0.06))

# Turns sharper than this between a lane line's pieces run back.
BACK = math.radians(120)
# Pieces shorter than this are not measured for their direction.
LEAST_PIECE = 5e-4
# The file's heights are kept to this, away from the steps.
HEIGHT = 1e-3


def cubic(record, s):
    start, a, b, c, d = record
    t = s - start
    return a + t * (b + t * (c + t * d))


def in_force(records, s):
    """The last record starting at or before s (the first before any)."""
    found = records[0]
    for record in records:
        if record[0] <= s:
            found = record
    return found


def profiles(offset: float, steps, grades):
    """The elevation and superelevation records (station, a, b, c, d) of a road whose records
    after the first stand `offset` from the sections' starts; the elevation runs on without a
    step, only its grade changing."""
    elevation = [(0.0, 1.0, grades[0], 0.0, 0.0)]
    banking = [(0.0, BANKING, 0.0, 0.0, 0.0)]
    for k, start in enumerate(SECTIONS[1:]):
        s = start + offset
        elevation.append((s, cubic(elevation[-1], s), grades[k + 1], 0.0, 0.0))
        banking.append((s, banking[-1][1] + steps[k], 0.0, 0.0, 0.0))
    return elevation, banking


def road_text(road_id: int, geometry: str, lanes: int, elevation, banking) -> str:
    def records(tag, found):
        return "".join(f'<{tag} s="{s!r}" a="{a!r}" b="{b!r}" c="{c!r}" d="{d!r}"/>'
                       for s, a, b, c, d in found)

    def side(sign):
        return "".join(
            f'<lane id="{sign * n}" type="driving"><link/>'
            f'<width sOffset="0" a="{WIDTHS[n - 1]}" b="0" c="0" d="0"/></lane>'
            for n in (range(lanes, 0, -1) if sign > 0 else range(1, lanes + 1)))

    sections = "".join(
        f'<laneSection s="{s}"><left>{side(1)}</left><center><lane id="0" type="none"/>'
        f'</center><right>{side(-1)}</right></laneSection>' for s in SECTIONS)
    # Each road apart from the others, 200 m along y.
    return (f'<road id="{road_id}" length="{LENGTH}" junction="-1"><link/><planView>'
            f'<geometry s="0" x="0" y="{200 * road_id}" hdg="0.3" length="{LENGTH}">'
            f'{GEOMETRIES[geometry]}</geometry></planView>'
            f'<elevationProfile>{records("elevation", elevation)}</elevationProfile>'
            f'<lateralProfile>{records("superelevation", banking)}</lateralProfile>'
            f'<lanes>{sections}</lanes></road>')


def document(geometry: str, offset: float, case: int, grades):
    """Three roads of one geometry, of 1, 2 and 3 lanes a side, and their records by road."""
    roads, held = [], {}
    for lanes in (1, 2, 3):
        elevation, banking = profiles(offset, STEPS[(case + lanes) % len(STEPS)], grades)
        roads.append(road_text(lanes, geometry, lanes, elevation, banking))
        held[str(lanes)] = (elevation, banking)
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
            '<header revMajor="1" revMinor="7" name="banked_steps"/>'
            + "".join(roads) + "</OpenDRIVE>\n")
    return text, held


def turns_back(points):
    """The largest turn in plan between successive pieces of the line at least LEAST_PIECE
    long (shorter ones joined to the piece after them), and where it is."""
    kept = [points[0]]
    for p in points[1:]:
        if math.dist(kept[-1][:2], p[:2]) >= LEAST_PIECE:
            kept.append(p)
    worst = (0.0, None)
    for a, b, c in zip(kept, kept[1:], kept[2:]):
        u = (b[0] - a[0], b[1] - a[1])
        v = (c[0] - b[0], c[1] - b[1])
        turn = abs(math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]))
        worst = max(worst, (turn, b), key=lambda w: w[0])
    return worst


CASES = [(geometry, offset) for geometry in GEOMETRIES for offset in OFFSETS]
# Open: the reader banks about the climbing tangent, as the map's frame does, so a banking step
# on a sloped road jumps along it too, back on one side (by the lane's reach times the grade
# times the step). Banking about the level line instead mends it, but
# validation measures lanes across the map's own frame and then refuses a public file of
# pitched and rolled roads: left for a decision.
SLOPED = pytest.mark.xfail(strict=True, reason="a banking step on a sloped road jumps along it")


@pytest.mark.parametrize("geometry, offset, slope", [
    pytest.param(*case, slope, marks=[SLOPED] if slope == "sloped" else [])
    for case in CASES for slope in GRADES])
def test_a_banking_step_beside_a_section_start_moves_no_lane_back(tmp_path, geometry, offset,
                                                                  slope):
    case = CASES.index((geometry, offset))
    text, held = document(geometry, offset, case, GRADES[slope])
    path = tmp_path / f"banked_{geometry}.xodr"
    path.write_text(text, encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    doc = OpenDriveDoc(text)
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    numbers = lane_numbers(links)
    assert len(numbers) == 3 * 2 * (1 + 2 + 3)
    # The stations where the file steps: its records' and its sections'.
    steps = sorted({start + offset for start in SECTIONS[1:]} | set(SECTIONS[1:]))
    for lane, (road_id, written, number) in numbers.items():
        points = m.lane_centerline(lane)
        turn, where = turns_back(points)
        assert turn <= BACK, (lane, math.degrees(turn), where)
        # Heights: the file's along the lane's line, at every vertex and between them, but
        # within 2 mm of a step (where the lanes step, and where a record read from its
        # section's start moves them).
        road = doc.roads[road_id]
        section = road.sections[road.section_index(written)]
        elevation, banking = held[road_id]
        guess = section.s
        for p, q in zip(points, points[1:]):
            s_p = road.nearest_station(p[0], p[1], guess)
            guess = s_p
            for k in range(5):
                u = k / 4
                x, y, z = (p[i] + u * (q[i] - p[i]) for i in range(3))
                s = road.nearest_station(x, y, s_p)
                if any(abs(s - step) < 2e-3 for step in steps):
                    continue
                t = road.lane_t(number, s, section)
                want = cubic(in_force(elevation, s), s) + t * math.sin(
                    cubic(in_force(banking, s), s))
                assert abs(z - want) <= HEIGHT, (lane, s, z, want)
    # A banking record read from the section start it stands beside moves the lanes by its
    # step times their reach: each named; the grade's move is a tenth of a millimetre at most.
    moved = [w for w in m.read_warnings() if "within a millimetre of where a lane section "
             "starts" in w]
    if offset == 0:
        assert moved == []
    else:
        assert len(moved) == 1, m.read_warnings()
        assert moved[0].startswith(
            "6 `<superelevation>` records stand within a millimetre of where a lane section "
            "starts (as converters round their stations), and are read from that start, which "
            "moves the road's lanes there by more than 1 mm"), moved
        assert not [w for w in m.read_warnings() if "`<elevation>` record" in w]


def test_records_on_a_micrometre_sections_ends_stay_where_they_stand(tmp_path):
    # A converter's junction road: a first lane section of 4.5 µm, with a lane offset record of
    # its own at each of its ends. Neither is a rounded record of the other section's: the
    # first section's lane lies 2 m further out than the second's, as the file says.
    short = 4.5393370449176018e-6
    lane = ('<lane id="-1" type="driving" level="false"><link/>'
            '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>')
    section = ('<laneSection s="{s}"><center><lane id="0" type="none" level="false"/></center>'
               '<right>' + lane + '</right></laneSection>')
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
            '<header revMajor="1" revMinor="7" name="micro"/>'
            '<road name="r" length="12.5" id="1" junction="-1"><link/>'
            '<planView><geometry s="0" x="0" y="0" hdg="0" length="12.5"><line/></geometry>'
            '</planView><elevationProfile/><lateralProfile/><lanes>'
            f'<laneOffset s="0" a="2.0" b="0" c="0" d="0"/>'
            f'<laneOffset s="{short!r}" a="0.0" b="0" c="0" d="0"/>'
            + section.format(s=0) + section.format(s=repr(short)) +
            '</lanes></road></OpenDRIVE>\n')
    path = tmp_path / "micro.xodr"
    path.write_text(text, encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert not [w for w in m.read_warnings() if "within a millimetre" in w]
    firsts = sorted(m.lane_centerline(lane)[0][1] for lane in m.lane_ids())
    assert firsts == pytest.approx([-1.75, 0.25], abs=1e-6)
