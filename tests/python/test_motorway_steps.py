"""The motorway steps of a build: the bridges, viaducts and tunnels the land asks for along
corridors with automatic structures, and the overpasses at crossings."""
import pytest

from korvane import Map
from maps import two_way

LINE = [(0.0, 0.0, 12.0), (1000.0, 0.0, 12.0)]


def carried(m):
    """Each structure's form and the spans it carries."""
    return [(m.structure(s)["form"], m.structure(s)["carries"]) for s in m.structure_ids()]


@pytest.mark.parametrize("kwargs, expected", [
    ({}, [("viaduct", [("road/m1_left_0", 0.0, 1000.0)]),
          ("viaduct", [("road/m1_right_0", 0.0, 1000.0)])]),
    ({"structures": "explicit"}, []),
    ({"shared_deck": True},
     [("viaduct", [("road/m1_left_0", 0.0, 1000.0), ("road/m1_right_0", 0.0, 1000.0)])]),
])
def test_a_corridor_high_over_open_land(kwargs, expected):
    m = Map()
    m.add_plan(m.add_corridor("m1", LINE, **kwargs).plan())
    assert m.validate() is None
    assert carried(m) == expected
    assert m.generation_notes() == []


def test_a_bridge_alone_with_land_generation_lists_its_grade_separation():
    m = Map()
    m.add_road(two_way(), start=(0, 0, 8), end=(120, 0, 8), name="main")
    m.add_road(two_way(), start=(60, -40, 0), end=(60, 40, 0), name="side")
    m.add_bridge([("main", 30, 90)])
    m.generate_land()
    assert m.validate() is None
    assert [s["via"] for s in m.grade_separations()] == ["structure/main/bridge/0"]


def test_a_motorway_7_m_over_a_street_gets_an_overpass():
    m = Map()
    m.add_road(two_way(), start=(0, 0, 7), end=(120, 0, 7), name="mw", form="motorway")
    m.add_road(two_way(), start=(60, -40, 0), end=(60, 40, 0), name="side")
    m.generate_land()
    assert m.validate() is None
    assert m.generation_notes() == []
    (form, [(road, start, end)]), = carried(m)
    assert (form, road) == ("overpass", "road/mw")
    assert (start, end) == pytest.approx((44.14, 75.86))
    assert [s["via"] for s in m.grade_separations()] == ["structure/mw/overpass/0"]


def test_a_road_with_automatic_structures_gets_them_without_a_corridor():
    m = Map()
    m.add_road(two_way(), start=(0, 0, -20), end=(150, 0, -20), name="deep", structures="auto")
    assert m.validate() is None
    assert carried(m) == [("bored", [("road/deep", 0.0, 150.0)])]


@pytest.mark.parametrize("z, word, cover", [(4.0, "fill_toe", "embankment"),
                                            (-4.0, "cut_crest", "cutting")])
def test_a_corridor_near_the_ground_gets_slopes_on_its_outer_sides(z, word, cover):
    m = Map()
    m.add_plan(m.add_corridor("M1", [(0.0, 0.0, z), (1000.0, 0.0, z)]).plan())
    m.generate_land()
    assert m.validate() is None
    slopes = [(name, kind) for name, kind, _ in m.tin_breaklines("land") if kind == word]
    # Each carriageway's right side is its outer one; the median sides stop at the other
    # carriageway.
    assert slopes == [(f"breakline/land/m1_left_0/0/right/{word}/0", word),
                      (f"breakline/land/m1_right_0/0/right/{word}/0", word)]
    covers = [f"landcover/land/{cover}/0", f"landcover/land/{cover}/1"]
    assert m.land_cover_ids() == covers
    assert m.site("site/m1") == {
        "name": "M1", "kind": "motorway", "land_covers": covers, "surfaces": ["tin/land"],
        "roads": ["road/m1_left_0", "road/m1_right_0"]}
