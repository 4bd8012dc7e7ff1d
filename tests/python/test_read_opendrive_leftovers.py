"""read_opendrive of files with a piece the map cannot hold where a lenient reading exists:
a `<spiral>` that states no curvature at one end, and a lane section of no length (whose lanes
would be polylines of one point). The piece is left out with a read warning, and the read
fails, naming the cause, only when nothing of the road would be left."""

from __future__ import annotations

import json

import pytest

import korvane
from read_places import without_places
from test_read_opendrive import NO_GEOREFERENCE


def lane(number: int, before: int | None = None, after: int | None = None) -> str:
    link = ((f'<predecessor id="{before}"/>' if before is not None else "")
            + (f'<successor id="{after}"/>' if after is not None else ""))
    return (f'<lane id="{number}" type="driving"><link>{link}</link>'
            '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>')


def section(s: float, before: bool, after: bool) -> str:
    """A section with one lane each side, linked to the same numbers where asked."""
    def one(number):
        return lane(number, number if before else None, number if after else None)
    return (f'<laneSection s="{s!r}"><left>{one(1)}</left><center><lane id="0" type="none"/>'
            f'</center><right>{one(-1)}</right></laneSection>')


def road(number, x, length, geometries=None, sections=(0.0,), link="") -> str:
    geometries = geometries or [(0.0, x, length, "<line/>")]
    plan = "".join(f'<geometry s="{s}" x="{gx}" y="0" hdg="0" length="{g}">{kind}</geometry>'
                   for s, gx, g, kind in geometries)
    first, last = 0, len(sections) - 1
    lanes = "".join(section(s, k > first or "predecessor" in link, k < last or "successor" in link)
                    for k, s in enumerate(sections))
    return (f'<road id="{number}" length="{length}" junction="-1"><link>{link}</link>'
            f'<planView>{plan}</planView><lanes>{lanes}</lanes></road>')


def read(tmp_path, *roads: str) -> korvane.Map:
    path = tmp_path / "case.xodr"
    path.write_text('<?xml version="1.0"?>\n<OpenDRIVE><header revMajor="1" revMinor="7"/>'
                    + "".join(roads) + "</OpenDRIVE>", encoding="utf-8")
    return korvane.read_opendrive(path)


def ends(m: korvane.Map, lane_id: str):
    line = m.lane_centerline(lane_id)
    return [tuple(round(v, 6) for v in line[0]), tuple(round(v, 6) for v in line[-1])]


SPIRAL_LEFT_OUT = ("1 `<spiral>` piece states no `curvStart` or no `curvEnd`, so no curve, and "
                   "is left out")


@pytest.mark.parametrize("spiral", ['<spiral curvEnd="0.01"/>', '<spiral curvStart="0.01"/>'])
def test_a_spiral_stating_one_curvature_is_left_out(tmp_path, spiral):
    m = read(tmp_path, road(1, 0, 25, [(0.0, 0, 10, "<line/>"), (10.0, 10, 5, spiral),
                                       (15.0, 15, 10, "<line/>")]))
    assert without_places(m.read_warnings()) == [
        NO_GEOREFERENCE,
        "road 1: the plan-view piece at s=15 starts 5 m after the one before it ends (s=10); "
        "that one is read on to s=15",
        SPIRAL_LEFT_OUT]
    m.validate()
    # The lane runs along both lines, the first read on to where the second starts, so that
    # the road is as long as its stations say.
    assert ends(m, "lane/1/0") == [(0.0, -1.75, 0.0), (25.0, -1.75, 0.0)]


def test_a_road_of_nothing_but_such_a_spiral_is_refused(tmp_path):
    with pytest.raises(ValueError, match="<spiral> has no curvStart"):
        read(tmp_path, road(1, 0, 10, [(0.0, 0, 10, '<spiral curvEnd="0.01"/>')]))


SECTION_LEFT_OUT = ("2 lane sections of no length (1e-9 m or less) are left out, the lane links "
                    "either side of them joined across")


def test_a_lane_section_of_no_length_is_left_out_and_its_links_joined_across(tmp_path):
    # Road 1's middle section and road 2's last are a ten-billionth of a metre long; road 3
    # takes road 2's lanes on by their numbers, as the left-out section's lanes named them.
    m = read(tmp_path,
             road(1, 0, 20, sections=(0.0, 10.0, 10.0 + 1e-10)),
             road(2, 20, 20, sections=(0.0, 20.0 - 1e-10),
                  link='<successor elementType="road" elementId="3" contactPoint="start"/>'),
             road(3, 40, 20,
                  link='<predecessor elementType="road" elementId="2" contactPoint="end"/>'))
    assert without_places(m.read_warnings()) == [
        NO_GEOREFERENCE, SECTION_LEFT_OUT]
    m.validate()
    assert ends(m, "lane/1/0") == [(0.0, -1.75, 0.0), (10.0, -1.75, 0.0)]
    assert ends(m, "lane/1/2") == [(10.0, -1.75, 0.0), (20.0, -1.75, 0.0)]
    assert ends(m, "lane/2/0") == [(20.0, -1.75, 0.0), (40.0, -1.75, 0.0)]
    assert sorted(m.connections()) == [
        ("lane/1/0", "lane/1/2"), ("lane/1/3", "lane/1/1"), ("lane/2/0", "lane/3/0"),
        ("lane/3/1", "lane/2/1")]
    # The read trace names each lane by its section's place in the file.
    trace = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())
    lanes = {link["ref"]: link["ir"] for link in trace["links"] if link["ir"].startswith("lane/")}
    assert lanes["lane:1/2/-1"] == "lane/1/2" and "lane:1/1/-1" not in lanes


def test_a_road_of_nothing_but_a_section_of_no_length_is_refused(tmp_path):
    # Its only section starts a ten-billionth of a metre before the plan view ends.
    with pytest.raises(ValueError, match=r"^the document contradicts itself: road 1: the lane "
                       r"section at s=9\.9999999999 has no length \(.*case\.xodr: line 2"):
        read(tmp_path, road(1, 0, 10, sections=(10 - 1e-10,)))
    # A road that says it is next to nothing long is as long as its plan view.
    m = read(tmp_path, road(1, 0, 1e-10, [(0.0, 0, 10, "<line/>")]))
    assert without_places(m.read_warnings())[1:] == [
        "road 1: its `length` is 1e-10 m, but its plan view ends at s=10; the road is "
        "read as long as its plan view"]
    assert ends(m, "lane/1/0") == [(0.0, -1.75, 0.0), (10.0, -1.75, 0.0)]
