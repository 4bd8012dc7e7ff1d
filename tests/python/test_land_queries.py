"""Sites, land covers and the land's TIN surface read back from a built map, and the
height of the land at a point."""
import pathlib
import runpy
import subprocess
import sys
import textwrap
from fractions import Fraction

import pytest

from korvane import Map
from error_capture import error_of
from maps import build_grid_town, straight_road

SQUARE = [(300, 0, 0), (340, 0, 0), (340, 40, 0), (300, 40, 0)]


def orient(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def in_circle(a, b, c, d):
    """Positive when d lies inside the circle through the anticlockwise a, b, c."""
    rows = [(p[0] - d[0], p[1] - d[1]) for p in (a, b, c)]
    m = [(x, y, x * x + y * y) for x, y in rows]
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def hull_area(points):
    points = sorted(set(points))

    def half(seq):
        out = []
        for p in seq:
            while len(out) >= 2 and orient(out[-2], out[-1], p) <= 0:
                out.pop()
            out.append(p)
        return out[:-1]

    hull = half(points) + half(reversed(points))
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(hull, hull[1:] + hull[:1])) / 2


def check_constrained_delaunay(nodes, triangles, breaklines):
    """An independent check in exact arithmetic: anticlockwise triangles covering the convex
    hull, every breakline segment an edge, every other interior edge locally Delaunay."""
    exact = [(Fraction(x), Fraction(y)) for x, y, _ in nodes]
    assert all(0 <= i < len(nodes) for t in triangles for i in t)
    area = 0
    opposite = {}  # directed edge (i, j) -> the third node of the triangle left of it
    for i, j, k in triangles:
        turn = orient(exact[i], exact[j], exact[k])
        assert turn > 0, "every triangle anticlockwise"
        area += turn / 2
        for a, b, c in ((i, j, k), (j, k, i), (k, i, j)):
            assert (a, b) not in opposite, "no edge used twice in one direction"
            opposite[(a, b)] = c
    assert area == hull_area(exact)

    index = {(x, y): n for n, (x, y, _) in enumerate(nodes)}
    constrained = set()
    for _, _, points in breaklines:
        ids = [index[(x, y)] for x, y, _ in points]
        for a, b in zip(ids, ids[1:]):
            assert (a, b) in opposite or (b, a) in opposite, "a breakline segment is an edge"
            constrained |= {(a, b), (b, a)}
    for (a, b), c in opposite.items():
        d = opposite.get((b, a))
        if d is None or (a, b) in constrained:
            continue
        assert in_circle(exact[a], exact[b], exact[c], exact[d]) <= 0, "locally Delaunay"


def test_one_road_and_generated_land():
    m = Map()
    straight_road(m, "main", start=(0, 0, 5))
    m.generate_land()
    assert m.validate() is None
    assert m.tin_surface_ids() == ["tin/land"]
    breaklines = m.tin_breaklines("land")
    assert [(id_, kind) for id_, kind, _ in breaklines] == [
        ("breakline/land/road/main/left", "road_edge"),
        ("breakline/land/road/main/right", "road_edge")]
    nodes, triangles = m.tin_mesh("tin/land")
    check_constrained_delaunay(nodes, triangles, breaklines)

    assert m.terrain_height(50, 0) == pytest.approx(5)
    assert m.terrain_height(1e5, 0) is None
    # Within a triangle the height is the plane through its three nodes.
    a, b, c = (nodes[i] for i in triangles[len(triangles) // 2])
    x, y = (a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3
    assert m.terrain_height(x, y) == pytest.approx((a[2] + b[2] + c[2]) / 3, abs=1e-9)
    assert m.site_ids() == [] and m.land_cover_ids() == []


def test_the_land_in_a_street_follows_its_carriageway_not_its_sidewalks():
    # A 3x3 grid town whose streets have sidewalks 0.15 m up: the land inside every street and
    # junction lies at the driving lanes' height (no hole is cut: it runs under the sidewalks),
    # at the lanes' points and between them; each street breaks along its kerbs.
    m = build_grid_town(Map(), 3).map
    m.generate_land()
    m.validate()
    driving = sidewalk = 0
    for lane in m.lane_ids():
        points = m.lane_centerline(lane)
        for a, b in zip(points, points[1:]):
            for t in (0, 0.5):
                x, y, z = (a[i] + t * (b[i] - a[i]) for i in range(3))
                if z > 0.1:  # a sidewalk, over the land
                    assert m.terrain_height(x, y) <= z + 1e-9, (lane, x, y)
                    sidewalk += 1
                else:
                    assert m.terrain_height(x, y) == pytest.approx(z, abs=1e-3), (lane, x, y)
                    driving += 1
    assert driving > 6000 and sidewalk > 2000
    kinds = {id_: kind for id_, kind, _ in m.tin_breaklines("land")}
    assert kinds["breakline/land/road/h0_0/left_kerb"] == "kerb"
    assert kinds["breakline/land/road/h0_0/right_kerb"] == "kerb"


def test_a_pit_makes_a_mine_of_its_own():
    m = Map()
    pit = m.add_pit()
    assert m.site_ids() == ["site/pit"]
    assert m.site("pit") == {"name": "pit", "kind": "open_pit_mine",
                             "land_covers": ["landcover/land/pit"], "surfaces": ["tin/land"],
                             "roads": []}
    assert m.site("site/pit") == m.site("pit")
    assert m.land_cover_ids() == [pit.land_cover] == ["landcover/land/pit"]
    cover = m.land_cover("land/pit")
    assert cover == m.land_cover("landcover/land/pit")
    assert (cover["kind"], cover["site"], cover["draped_on"]) == ("pit", "site/pit", "tin/land")
    assert len(cover["outline"]) == 210
    assert sorted(cover["outline"]) == sorted(pit.rim())


@pytest.mark.parametrize("call, message", [
    (lambda m: m.land_cover("pit"), "no such land cover: pit"),
    (lambda m: m.site("site"), "no such site: site"),
    (lambda m: m.site("site/"), "no such site: site/"),
    (lambda m: m.site("Pit"), "no such site: Pit"),
    (lambda m: m.tin_mesh("tin"), "no such TIN surface: tin"),
    (lambda m: m.tin_breaklines("tin/"), "no such TIN surface: tin/"),
])
def test_unknown_elements_are_named_as_given(call, message):
    m = Map()
    m.add_pit()
    assert error_of(lambda: call(m)) == (ValueError, message, [])


def test_parts_sharing_a_site_text_form_one_site():
    m = Map()
    m.add_pad(SQUARE, name="yard", site="Zeta Works")
    m.add_heap("gravel", (400, 0, 0), 20, 5, name="spoil", site="zeta works")
    m.add_river([(-300, -200, 0), (-300, 200, 0)], 10, 2, site="Alpha")
    # Sites come in the byte order of their identifiers; covers in part order (heaps first).
    assert m.site_ids() == ["site/alpha", "site/zeta_works"]
    assert m.site("zeta_works") == {
        "name": "zeta works", "kind": "works",
        "land_covers": ["landcover/land/spoil", "landcover/land/yard"],
        "surfaces": ["tin/land"], "roads": []}
    m.add_pit(centre=(0, 400, 0), name="deep", site="ZETA WORKS")
    assert m.site("zeta_works")["kind"] == "open_pit_mine"
    assert m.site("zeta_works")["land_covers"][0] == "landcover/land/deep"


def test_roads_given_a_site_stand_on_no_land_of_their_own():
    m = Map()
    straight_road(m, "haul", site="Quarry")
    assert m.site("quarry") == {"name": "Quarry", "kind": "works", "land_covers": [],
                                "surfaces": [], "roads": ["road/haul"]}
    assert m.tin_surface_ids() == []


def test_a_planned_corridor_is_a_motorway_site_on_the_land():
    m = Map()
    straight_road(m, "access", start=(0, 200, 0), site="m one")
    corridor = m.add_corridor("M One", [(0, 0, 0), (3000, 0, 0)])
    m.add_plan(corridor.plan())
    assert m.site_ids() == ["site/m_one"]
    assert m.site("m_one") == {
        "name": "m one", "kind": "motorway", "land_covers": [], "surfaces": ["tin/land"],
        "roads": ["road/access", "road/m_one_left_0", "road/m_one_right_0"]}


def test_an_empty_map_has_no_land():
    m = Map()
    assert (m.site_ids(), m.land_cover_ids(), m.tin_surface_ids()) == ([], [], [])
    assert m.terrain_height(0, 0) is None
    m.generate_land()
    assert error_of(m.validate) == (
        ValueError, "land: there is nothing on the map to build land round", [])


def test_the_small_towns_bridge_stands_on_the_land():
    example = pathlib.Path(__file__).parents[2] / "examples" / "small_town.py"
    town = runpy.run_path(str(example))["m"]
    assert all(support["base"] is None
               for support in town.structure("north_street_bridge")["supports"])
    town.generate_land()
    supports = town.structure("north_street_bridge")["supports"]
    assert supports and all(support["base"] is not None for support in supports)
    for support in supports:
        assert support["base"] <= min(z for _, _, z in support["footprint"])


BUILD = textwrap.dedent("""
    from korvane import Lane, Map
    m = Map()
    m.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(200, 50, 4), name="a")
    m.add_pit(centre=(0, 300, 0))
    m.add_hill([(150, -200, 0)], 200, 15)
    m.generate_land(seed=7)
    print(repr((m.tin_mesh("land"), m.tin_breaklines("land"))))
""")


def test_the_land_is_the_same_in_two_processes():
    runs = [subprocess.run([sys.executable, "-c", BUILD], capture_output=True, text=True,
                           check=True).stdout for _ in range(2)]
    assert runs[0] == runs[1] and len(runs[0]) > 1000
