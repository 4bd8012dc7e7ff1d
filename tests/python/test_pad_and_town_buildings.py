"""The buildings of pads and the town: a pad's inside its outline, the town's clear of the
pads, pits, heaps, rivers, corridors, structures and the roads sites claim. Every clearance is
measured here from the footprints, outlines and lane lines the map gives back."""
import json
import subprocess
import sys
import textwrap

import pytest

from error_capture import error_of
from korvane import Map
from maps import straight_road, two_way
from test_buildings import box_of, boxes_meet, overlap, segment_distance, strictly_inside

# Pad buildings fill their lot's width; "hut" ones are shallower and overhang it by 22 m at
# either end.
PAD_RULES = textwrap.dedent("""\
    attr Setback = 2
    attr LotWidth = 14
    attr LotGap = 3
    attr LotDepth = 20
    attr CornerClearance = 0
    Lot --> Size(scope.x, 0, 8) Extrude(4) I("shed")
    """)
HUT_RULES = PAD_RULES.replace("Size(scope.x, 0, 8)", "Size(scope.x + 44, 0, 6)").replace(
    "Extrude(4)", "Center(X) Extrude(4)").replace("shed", "hut")
TOWN_RULES = textwrap.dedent("""\
    attr Setback = 1
    attr LotWidth = 10
    attr LotGap = 2
    attr LotDepth = 12
    attr CornerClearance = 0
    Lot --> Size(6, 0, 6) Center(XZ) Extrude(4) I("box")
    """)


def plan(points):
    return [(p[0], p[1]) for p in points]


def footprints(m, kind=None):
    """(building, plan ring) of every part of the buildings of `kind` (of all when None)."""
    return [(b, plan(m.building_footprint(p))) for b in m.building_ids()
            if kind is None or m.building_kind(b) == kind for p in m.building_parts(b)]


def distance_to_line(ring, line):
    """The least plan distance between a ring (its inside included) and a polyline."""
    if any(strictly_inside(p, ring, eps=0.0) for p in line):
        return 0.0
    edges = list(zip(ring, ring[1:] + ring[:1]))
    segments = list(zip(line, line[1:])) or [(line[0], line[0])]
    if any(overlap(ring, [a, b, b]) for a, b in segments if a != b):
        return 0.0
    return min(min(segment_distance(p, a, b) for p in ring for a, b in segments),
               min(segment_distance(p, a, b) for p in line for a, b in edges))


def lane_lines(m, road):
    prefix = "lane/" + road.removeprefix("road/") + "/"
    return [plan(m.lane_centerline(lane)) for lane in m.lane_ids() if lane.startswith(prefix)]


def assert_clear(rings, line, distance, what):
    near = box_of(line, distance)
    for building, ring in rings:
        if boxes_meet(near, box_of(ring)):
            assert distance_to_line(ring, line) >= distance - 1e-6, (what, building)


def inside_or_on(p, ring, eps=1e-6):
    return strictly_inside(p, ring) or any(
        segment_distance(p, a, b) <= eps for a, b in zip(ring, ring[1:] + ring[:1]))


# ---- a pad and two ----------------------------------------------------------------------

def test_a_pad_without_the_town_builds_inside_its_outline_from_the_roads_beside_it():
    m = Map()
    straight_road(m, "main")
    straight_road(m, "back", start=(0, 80, 0))
    outline = [(10, 5, 0), (90, 5, 0), (90, 40, 0), (10, 40, 0)]
    m.add_pad(outline, buildings=PAD_RULES)
    assert m.validate() is None and m.issues() == []
    rings = footprints(m)
    assert rings and {m.building_frontage(b)[:2] for b, _ in rings} == {("road/main", "left")}
    for building, ring in rings:
        assert all(inside_or_on(p, plan(outline)) for p in ring), building


@pytest.mark.parametrize("gap, built", [(5, True), (50, False)])
def test_a_pad_no_lot_reaches_is_noted(gap, built):
    # Lots run along the roads from their edges; a pad 50 m off the road gets none, and a note
    # says so instead of nothing at all.
    m = Map()
    straight_road(m, "main")
    m.add_pad([(10, gap, 0), (90, gap, 0), (90, gap + 35, 0), (10, gap + 35, 0)],
              buildings=PAD_RULES, name="Far Yard")
    assert m.validate() is None
    assert bool(footprints(m)) is built
    notes = ["pad/far_yard: its building rules placed nothing: no lot along a road lies inside "
             "the pad"]
    assert m.generation_notes() == ([] if built else notes)


def two_pads(first):
    """Pads side by side north of road/main, 1 m apart: the first (when asked) with sheds,
    the second with huts overhanging their lots."""
    m = Map()
    straight_road(m, "main", length=200)
    if first:
        m.add_pad([(0, 5, 0), (100, 5, 0), (100, 40, 0), (0, 40, 0)], buildings=PAD_RULES,
                  name="one")
    m.add_pad([(101, 5, 0), (200, 5, 0), (200, 40, 0), (101, 40, 0)], buildings=HUT_RULES,
              name="two")
    assert m.validate() is None and m.issues() == []
    return m


def test_the_second_pads_buildings_keep_clear_of_the_firsts():
    m = two_pads(True)
    sheds, huts = footprints(m, "shed"), footprints(m, "hut")
    assert sheds and huts
    assert not any(overlap(s, h) for _, s in sheds for _, h in huts)
    # On its own the second pad puts a hut where a shed stands now.
    alone = footprints(two_pads(False), "hut")
    assert any(overlap(s, h) for _, s in sheds for _, h in alone)


def test_a_pad_whose_rules_fail_fails_the_build_and_drops_the_pads_before_it():
    m = Map()
    straight_road(m, "main")
    m.add_pad([(0, 5, 0), (40, 5, 0), (40, 40, 0), (0, 40, 0)], buildings=PAD_RULES, name="a")
    m.add_pad([(50, 5, 0), (100, 5, 0), (100, 40, 0), (50, 40, 0)],
              buildings="Lot --> Extrude(nope)", name="b")
    error = (ValueError, "buildings: the rules parsed but derived nothing on any of the 2 lots "
             "of this map; the first one failed with: Unknown identifier 'nope' (not a "
             "parameter, attribute, or constant)", [])
    assert error_of(m.validate) == error
    assert error_of(m.building_ids) == error


def test_buildings_over_land_that_falls_away_stand_on_foundations():
    # road/main runs 3 m up; the pad beside it is levelled at 0.
    m = Map()
    straight_road(m, "main", start=(0, 0, 3))
    m.add_pad([(0, 5, 0), (100, 5, 0), (100, 40, 0), (0, 40, 0)], buildings=PAD_RULES)
    assert m.validate() is None and m.issues() == []
    assert m.building_ids()
    for building in m.building_ids():
        part, foundation = m.building_parts(building)
        assert foundation == part + "/foundation"
        base, height, roof, *_ = m.building_part_shape(part)
        f_base, f_height, f_roof, *_ = m.building_part_shape(foundation)
        land = min(m.terrain_height(x, y) for x, y, _ in m.building_footprint(part))
        assert base - land >= 0.2
        assert (f_roof, f_base + f_height) == ("flat", pytest.approx(base))
        assert f_base <= land + 1e-9


# ---- the town beside everything it keeps clear of ---------------------------------------

def town_map():
    """A motorway along +x with a diamond at x 1000 whose crossroad rises over it; road/near
    35 m south of the southern carriageway's edge; road/row with a pad, a heap, a pit and a
    river beside it; the works' roads haul and dump meeting at junction/gate; road/lane."""
    m = Map()
    corridor = m.add_corridor("m1", [(0.0, 0.0, 0.0), (2000.0, 0.0, 0.0)])
    corridor.add_interchange("x", 1000, [(1000, -300, 0.0), (1000, 300, 0.0)], two_way())
    m.add_plan(corridor.plan())
    straight_road(m, "near", length=300, start=(300, -45, 0))
    straight_road(m, "row", length=800, start=(100, -250, 0))
    m.add_pad([(120, -246, 0), (220, -246, 0), (220, -220, 0), (120, -220, 0)],
              buildings=PAD_RULES)
    m.add_heap("gravel", (400, -225, 0), 12, 4)
    m.add_pit(centre=(500, -275, 0), floor=(40, 16), benches=1, bench_height=5, bench_width=4)
    m.add_river([(600, -265, 0), (850, -265, 0)], 16, 2)
    haul = straight_road(m, "haul", length=80, start=(100, -500, 0), site="works")
    dump = straight_road(m, "dump", length=80, start=(200, -500, 0), site="works")
    m.connect(haul, dump, junction=m.add_junction("gate"), ends=("end", "start"))
    straight_road(m, "lane", length=100, start=(300, -500, 0))
    m.generate_buildings(rules=TOWN_RULES, seed=3)
    return m


@pytest.fixture(scope="module")
def town():
    m = town_map()
    assert m.validate() is None
    assert m.issues() == [] and m.generation_notes() == []
    return m


def test_the_town_fronts_only_the_roads_no_site_or_corridor_claims(town):
    fronted = {town.building_frontage(b)[0] for b, _ in footprints(town, "box")}
    assert fronted == {"road/near", "road/row", "road/lane", "road/x_cross_0", "road/x_cross_2"}
    works = {"road/haul", "road/dump"} | {r for r in town.road_ids() if r.startswith("road/gate/")}
    assert len(works) > 2 and not fronted & works
    assert {"road/haul", "road/dump"} <= set(town.site("site/works")["roads"])


def test_the_town_keeps_off_pads_pits_heaps_and_rivers(town):
    boxes = footprints(town, "box")
    covers = {town.land_cover(c)["kind"]: plan(town.land_cover(c)["outline"])
              for c in town.land_cover_ids()}
    assert {"pad", "pit", "gravel", "water"} <= set(covers)
    for kind in ("pad", "pit", "gravel", "water"):
        near = box_of(covers[kind], 1.0)
        beside = [ring for _, ring in boxes if boxes_meet(near, box_of(ring, 15.0))]
        assert beside, kind  # the town builds along row right up to it
        assert not any(overlap(ring, covers[kind]) for ring in beside), kind
    # The pad's own buildings are all on the pad.
    for building, ring in footprints(town, "shed"):
        assert all(inside_or_on(p, covers["pad"]) for p in ring), building


def test_the_town_keeps_25_m_from_the_carriageways(town):
    boxes = footprints(town, "box")
    carriageways = [r for r in town.road_ids() if town.road_form(r) == "motorway"]
    assert len(carriageways) > 6
    for road in carriageways:
        for line in lane_lines(town, road):
            assert_clear(boxes, line, 25.0, road)
    # road/near's side towards the motorway is left empty; its far side is built.
    assert {town.building_frontage(b)[1] for b, _ in boxes
            if town.building_frontage(b)[0] == "road/near"} == {"right"}


def test_the_town_keeps_off_the_crossroad_where_it_leaves_the_ground(town):
    # The crossroad's arms run along x = 1000 and climb to the bridge over the motorway.
    # Where they are 2 m or more up, the town keeps 25 m from their 3.5 m lanes' edges.
    boxes = footprints(town, "box")
    for arm in ("road/x_cross_0", "road/x_cross_2"):
        prefix = "lane/" + arm.removeprefix("road/") + "/"
        up = [y for lane in town.lane_ids() if lane.startswith(prefix)
              for x, y, z in town.lane_centerline(lane) if z >= 2.0]
        band = [(1000 - 28.5, min(up)), (1000 + 28.5, min(up)), (1000 + 28.5, max(up)),
                (1000 - 28.5, max(up))]
        assert max(up) - min(up) > 25  # 30 m of arm up, between terminal and bridge
        assert not any(overlap(ring, band) for _, ring in boxes), arm
        # The arm's lots run up to within two lots and the footprint's lengthening of it.
        ends = [ring for b, ring in boxes if town.building_frontage(b)[0] == arm]
        reach = min(min(abs(y - min(up)), abs(y - max(up))) for ring in ends for _, y in ring)
        assert reach < 40, arm


def digest(m):
    return [(b, m.building_frontage(b), [m.building_footprint(p) for p in m.building_parts(b)])
            for b in m.building_ids()]


def test_the_same_buildings_in_two_fresh_processes(town):
    script = textwrap.dedent(f"""\
        import json, sys
        sys.path.insert(0, {str(__file__.rsplit('/', 1)[0])!r})
        import test_pad_and_town_buildings as t
        print(json.dumps(t.digest(t.town_map())))
        """)
    runs = [subprocess.run([sys.executable, "-c", script], check=True, capture_output=True,
                           text=True).stdout for _ in range(2)]
    assert runs[0] == runs[1]
    assert json.loads(runs[0]) == json.loads(json.dumps(digest(town)))


# ---- structures -------------------------------------------------------------------------

def crossing(structure):
    """road/main along +x, 200 m; road/cross along +y at x 100, 10 m below it in a tunnel
    of the given form or 7 m above it on a bridge, from station 70 to 130; at 7 m with
    neither when `structure` is None."""
    m = Map()
    straight_road(m, "main", length=200)
    z = -10 if structure not in (None, "bridge") else 7
    m.add_road(two_way(), start=(100, -100, z), end=(100, 100, z), name="cross")
    if structure == "bridge":
        m.add_bridge([("cross", 70, 130)])
    elif structure is not None:
        m.add_tunnel([("cross", 70, 130)], form=structure)
    m.generate_buildings(rules=TOWN_RULES)
    assert m.validate() is None and m.issues() == []
    return m


@pytest.mark.parametrize("structure, clearance", [
    ("bored", None), ("cut_and_cover", 2.0), ("underpass", 2.0), ("bridge", 5.0)])
def test_structures_keep_the_town_clear_by_their_form(structure, clearance):
    m = crossing(structure)
    built, open_ground = set(m.building_ids()), set(crossing(None).building_ids())
    if clearance is None:
        assert built == open_ground  # a bored tunnel keeps nothing clear
        return
    assert built < open_ground and any(b.startswith("building/main/") for b in built)
    # The carried stretch: road/cross's lane lines between y -30 and 30, 1.75 m from its
    # edges.
    for line in lane_lines(m, "road/cross"):
        carried = [p for p in line if -30 - 1e-9 <= p[1] <= 30 + 1e-9]
        assert_clear(footprints(m), carried, clearance + 1.75, structure)
