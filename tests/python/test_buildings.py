"""Buildings from Python: generate_buildings, the building inspection methods, and the town
the build lays out along the streets."""
import json
import math
import re
import subprocess
import sys
import textwrap

import pytest

import korvane
import maps
from error_capture import error_of
from korvane import Map
from consumers import opendrive_checker  # noqa: F401

BOXES = textwrap.dedent("""\
    attr LotWidth = 14
    attr LotGap = 3
    attr CornerClearance = 10
    Lot --> Size(scope.x - 2, 0, scope.z - 2) Center(XZ) Extrude(4.8) I("box")
    """)

GABLED = textwrap.dedent("""\
    Lot   --> Size(scope.x - 2, 0, scope.z - 2) Center(XZ) Extrude(8) Split(Y) { ~1: Walls | 2.5: Cap }
    Walls --> I("house")
    Cap   --> Roof(Gable, height=scope.y) { Slope: Tiles | GableEnd: Wall }
    """)

NOTHING_DERIVED = ("buildings: the rules parsed but derived nothing on any of the 8 lots of "
                   "this map; the first one failed with: ")


def street(rules=BOXES, seed=0):
    """road/main, 100 m along +x, with buildings by `rules`."""
    m = Map()
    maps.straight_road(m)
    m.generate_buildings(rules=rules, seed=seed)
    return m


def town_of(m):
    """Everything the inspection methods say of the map's buildings, in order."""
    return [(b, m.building_kind(b), m.building_frontage(b),
             [(p, m.building_part_kind(p), m.building_footprint(p), m.building_part_shape(p),
               m.building_shell(p)) for p in m.building_parts(b)])
            for b in m.building_ids()]


def test_boxes_along_a_straight_road():
    m = street()
    sides = [f"{side}/{lot}" for side in ("left", "right") for lot in range(4)]
    assert m.building_ids() == [f"building/main/{s}/0" for s in sides]
    for building, (side, lot) in zip(m.building_ids(), [s.split("/") for s in sides]):
        assert m.building_frontage(building) == ("road/main", side, 24.5 + 17 * int(lot))
        assert m.building_kind(building) == "box"
        [part] = m.building_parts(building)
        assert part == f"part/main/{side}/{lot}/0/0"
        assert m.building_part_shape(part) == (0.0, 4.8, "flat", 0.0, 0.0, 1)
        assert m.building_part_kind(part) is None
        footprint = m.building_footprint(part)
        assert len(footprint) == 4 and all(z == 0.0 for _, _, z in footprint)
        shell = m.building_shell(part)
        assert len(shell) == 6
        assert shell[0] == footprint[::-1]
        assert all(z == 4.8 for _, _, z in shell[-1])


def test_a_gabled_part_of_four_corners_has_nine_faces():
    m = street(GABLED)
    building = m.building_ids()[0]
    assert [m.building_part_kind(p) for p in m.building_parts(building)] == [None]
    part = m.building_parts(building)[0]
    base, wall, roof, rise, _, levels = m.building_part_shape(part)
    assert (base, wall, roof, rise, levels) == (0.0, 5.5, "gabled", 2.5, 2)
    # The base, four walls, two sloping quadrilaterals and two gable triangles.
    shell = m.building_shell(part)
    assert len(shell) == 9
    assert [len(face) for face in shell[:5]] == [4] * 5
    assert sorted(len(face) for face in shell[5:]) == [3, 3, 4, 4]


def test_rules_failing_on_every_lot_fail_the_build():
    m = street("Lot --> Extrude(nope)")
    kind, message, _ = error_of(m.validate)
    assert kind is ValueError
    assert message == NOTHING_DERIVED + (
        "Unknown identifier 'nope' (not a parameter, attribute, or constant)")


def test_no_buildings_by_default(straight_road):
    assert straight_road.building_ids() == []


def test_the_default_set_and_names_in_any_case():
    default = Map()
    maps.straight_road(default)
    default.generate_buildings()
    assert town_of(default) == town_of(street("town"))
    assert town_of(street("Downtown ", seed=3)) == town_of(street("downtown", seed=3))
    assert {default.building_kind(b) for b in default.building_ids()} <= {
        "house", "terrace", "retail", "apartments"}


def test_refused_rules_keep_the_settings_in_force():
    m = street()
    boxes = town_of(m)
    for rules, start in [("castle", "no building rules are called \"castle\"; "),
                         ("Lot --> Extrude(", "line 1: "),
                         ("House --> Extrude(4)", "the rules have no `Lot` rule")]:
        kind, message, _ = error_of(lambda: m.generate_buildings(rules=rules, seed=4))
        assert kind is ValueError and message.startswith(start), message
        assert town_of(m) == boxes


def test_switching_off_does_not_look_at_the_rules():
    m = street()
    assert m.generate_buildings(False, rules="castle", seed=9) is None
    assert m.building_ids() == []
    # Switched on again, the seed given then is the one used.
    m.generate_buildings(rules=BOXES)
    assert len(m.building_ids()) == 8


@pytest.mark.parametrize("kwargs, kind, parameter", [
    ({"enabled": 1}, TypeError, "enabled"),
    ({"rules": 3}, TypeError, "rules"),
    ({"seed": -1}, ValueError, "seed"),
    ({"seed": 2**64}, ValueError, "seed"),
    ({"seed": 1.0}, TypeError, "seed"),
])
def test_conversions_come_first(kwargs, kind, parameter):
    m = street()
    before = town_of(m)
    got, _, notes = error_of(lambda: m.generate_buildings(**kwargs))
    assert got is kind and notes == [f"while processing '{parameter}'"]
    assert town_of(m) == before


def test_a_seed_up_to_two_to_the_sixty_four_is_taken():
    m = street(seed=2**64 - 1)
    assert len(m.building_ids()) == 8


def test_elements_by_either_form_and_unknown_ones_named_as_given():
    m = street()
    assert m.building_kind("main/left/0/0") == m.building_kind("building/main/left/0/0")
    assert m.building_footprint("main/left/0/0/0") == m.building_footprint("part/main/left/0/0/0")
    for call, text, message in [
        (m.building_kind, "main/left/9/0", "no such building: main/left/9/0"),
        (m.building_frontage, "building/x", "no such building: building/x"),
        (m.building_parts, "", "no such building: "),
        (m.building_shell, "main/left/0/0", "no such building part: main/left/0/0"),
        (m.building_part_shape, "part/nope", "no such building part: part/nope"),
        (m.building_part_kind, "main/left/0/0/1", "no such building part: main/left/0/0/1"),
        (m.building_footprint, "building/main/left/0/0/0",
         "no such building part: building/main/left/0/0/0"),
    ]:
        assert error_of(lambda: call(text)) == (ValueError, message, [])
    argument = {m.building_kind: "building", m.building_shell: "part"}
    for call, name in argument.items():
        assert error_of(lambda: call(1))[::2] == (TypeError, [f"while processing '{name}'"])


# ---- the town on a grid of streets ---------------------------------------------------------

def setback_of(preset):
    return float(re.search(r"attr Setback = ([\d.]+)", korvane.building_rules(preset)).group(1))


def lane_half_width(lane):
    """The grid town's lanes: 3.5 m driving lanes, 2 m sidewalks (lane 2 and 3 of a street,
    and a junction's corner from a street's sidewalk)."""
    junction = re.fullmatch(r"lane/x\d+_\d+/.+_(\d)_.+_\d/\d+", lane)
    index = int(junction.group(1)) if junction else int(lane.rsplit("/", 1)[1])
    return 1.0 if index >= 2 else 1.75


def segment_distance(p, a, b):
    ax, ay = b[0] - a[0], b[1] - a[1]
    length = ax * ax + ay * ay
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * ay) / length))
    return math.hypot(p[0] - a[0] - t * ax, p[1] - a[1] - t * ay)


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def strictly_inside(p, ring, eps=1e-6):
    """Inside by the even-odd rule and farther than eps from every edge."""
    n, inside = len(ring), False
    for k in range(n):
        a, b = ring[k], ring[(k + 1) % n]
        if segment_distance(p, a, b) <= eps:
            return False
        if (a[1] > p[1]) != (b[1] > p[1]) and a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) > p[0]:
            inside = not inside
    return inside


def inner_points(ring, inset=1e-3):
    """Points just inside a simple ring: a quarter, half and three quarters along each edge,
    moved inwards by `inset`; they catch rings that overlap along shared lines."""
    area = sum(ring[k][0] * ring[(k + 1) % len(ring)][1] - ring[(k + 1) % len(ring)][0] * ring[k][1]
               for k in range(len(ring)))
    turn = 1.0 if area > 0 else -1.0
    points = []
    for k in range(len(ring)):
        a, b = ring[k], ring[(k + 1) % len(ring)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        if length <= 4 * inset:
            continue
        nx, ny = -dy / length * turn * inset, dx / length * turn * inset
        points += [(a[0] + dx * t + nx, a[1] + dy * t + ny) for t in (0.25, 0.5, 0.75)]
    return points


def overlap(r, s, eps=1e-6):
    """Whether two simple plan rings share interior: a vertex, centroid or point just inside
    an edge of one well inside the other, or two edges properly crossing."""
    def centroid(ring):
        return (sum(p[0] for p in ring) / len(ring), sum(p[1] for p in ring) / len(ring))
    if any(strictly_inside(p, s) for p in r + [centroid(r)] + inner_points(r)):
        return True
    if any(strictly_inside(p, r) for p in s + [centroid(s)] + inner_points(s)):
        return True
    for i in range(len(r)):
        a, b = r[i], r[(i + 1) % len(r)]
        for j in range(len(s)):
            c, d = s[j], s[(j + 1) % len(s)]
            if (cross(a, b, c) * cross(a, b, d) < -eps and cross(c, d, a) * cross(c, d, b) < -eps):
                return True
    return False


@pytest.mark.parametrize("r, s, expected", [
    ([(0, 0), (10, 0), (10, 5), (0, 5)], [(5, 0), (15, 0), (15, 5), (5, 5)], True),   # same depth
    ([(0, 0), (10, 0), (10, 5), (0, 5)], [(0, 0), (10, 0), (10, 5), (0, 5)], True),   # the same ring
    ([(0, 0), (10, 0), (10, 5), (0, 5)], [(10, 0), (20, 0), (20, 5), (10, 5)], False),  # touching
    ([(0, 0), (10, 0), (10, 5), (0, 5)], [(0, 5), (10, 5), (10, 9), (0, 9)], False),   # side by side
])
def test_the_overlap_check_of_these_tests(r, s, expected):
    assert overlap(r, s) is expected
    assert overlap(list(reversed(s)), r) is expected


def box_of(points, grow=0.0):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs) - grow, min(ys) - grow, max(xs) + grow, max(ys) + grow


def boxes_meet(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


@pytest.mark.parametrize("preset", korvane.building_presets())
def test_a_grid_town_keeps_its_buildings_off_the_roads_and_each_other(grid_town, preset):
    town = grid_town(3)
    m = town.map
    m.generate_buildings(rules=preset, seed=11)
    assert m.validate() is None
    setback = setback_of(preset)
    footprints = []  # (lot key, ring in plan)
    for building in m.building_ids():
        lot = building.rsplit("/", 1)[0]
        for part in m.building_parts(building):
            footprints.append((lot, [(x, y) for x, y, _ in m.building_footprint(part)]))
    assert len({lot for lot, _ in footprints}) >= 16

    # No footprint vertex within a lane's half width and the setback of its centre line.
    for lane in m.lane_ids():
        line = [(x, y) for x, y, _ in m.lane_centerline(lane)]
        reach = lane_half_width(lane) + setback
        lane_box = box_of(line, reach)
        for _, ring in footprints:
            if not boxes_meet(lane_box, box_of(ring)):
                continue
            for p in ring:
                nearest = min(segment_distance(p, a, b) for a, b in zip(line, line[1:]))
                assert nearest >= reach - 1e-3, (lane, p, nearest)

    # No two lots' footprints overlap.
    boxes = [box_of(ring) for _, ring in footprints]
    for i, (lot_i, ring_i) in enumerate(footprints):
        for j in range(i + 1, len(footprints)):
            lot_j, ring_j = footprints[j]
            if lot_i != lot_j and boxes_meet(boxes[i], boxes[j]):
                assert not overlap(ring_i, ring_j), (lot_i, lot_j)


def town_digest(n, rules, seed):
    t = maps.build_grid_town(Map(), n)
    t.map.generate_buildings(rules=rules, seed=seed)
    return town_of(t.map)


def test_the_same_town_every_time_and_in_another_process():
    first = town_digest(2, "town", 5)
    assert first and first == town_digest(2, "town", 5)
    script = textwrap.dedent(f"""\
        import json, sys
        sys.path.insert(0, {str(maps.__file__.rsplit('/', 1)[0])!r})
        import test_buildings
        print(json.dumps(test_buildings.town_digest(2, "town", 5)))
        """)
    out = subprocess.run([sys.executable, "-c", script], check=True, capture_output=True,
                         text=True).stdout
    assert json.loads(out) == json.loads(json.dumps(first))


def test_another_seed_keeps_the_lots_and_changes_the_buildings():
    # The town set builds on every lot it is given, so the lots show in the frontages.
    first, second = town_digest(2, "town", 5), town_digest(2, "town", 6)
    assert {frontage for _, _, frontage, _ in first} == {frontage for _, _, frontage, _ in second}
    assert [parts for *_, parts in first] != [parts for *_, parts in second]


# ---- what the town keeps clear of --------------------------------------------------------

SMALL_ON_NARROW_LOTS = textwrap.dedent("""\
    attr Setback = 1
    attr LotWidth = 10
    attr LotGap = 2
    attr CornerClearance = 0
    Lot --> Size(2, 0, 2) Center(XZ) Extrude(4) I("box")
    """)


def crossing_streets(bridge):
    """road/main along +x, 200 m; road/over crossing it at x 100, 7 m up, on a bridge from
    station 80 to 120 when asked. 10 m lots from station 5, 12 m apart; a 2 m building
    in the middle of each."""
    m = Map()
    maps.straight_road(m, "main", length=200)
    m.add_road(maps.two_way(), start=(100, -100, 7), end=(100, 100, 7), name="over")
    if bridge:
        m.add_bridge([("over", 80, 120)])
    m.generate_buildings(rules=SMALL_ON_NARROW_LOTS)
    m.validate()
    return set(m.building_ids())


def test_a_bridge_keeps_the_town_off_its_outline_widened_by_five_metres():
    # The outline reaches 3.5 + 5 m either side of road/over between y -20 and 20: the lots
    # of road/main from 89 to 99 and 101 to 111 meet it, though their buildings stand clear
    # of road/over's own band; so do road/over's lots 6 to 9 beside the bridge.
    dropped = crossing_streets(False) - crossing_streets(True)
    assert dropped == {f"building/main/{side}/{lot}/0" for side in ("left", "right")
                       for lot in (7, 8)} | {f"building/over/{side}/{lot}/0"
                                             for side in ("left", "right") for lot in (6, 7, 8, 9)}


def test_motorways_and_site_roads_get_no_lots():
    m = Map()
    maps.straight_road(m, "main")
    maps.straight_road(m, "m1", start=(0, 200, 0), form="motorway")
    maps.straight_road(m, "yard", start=(0, 400, 0), site="works")
    m.generate_buildings(rules=BOXES)
    assert {m.building_frontage(b)[0] for b in m.building_ids()} == {"road/main"}


# ---- pads ----------------------------------------------------------------------------------

def test_a_pad_builds_inside_its_outline_and_the_town_keeps_clear_of_it():
    # The pad covers the left side of road/main, where its four lots reach into it.
    m = Map()
    maps.straight_road(m)
    sheds = BOXES.replace('I("box")', 'I("shed")')
    m.add_pad([(0, 5, 0), (100, 5, 0), (100, 40, 0), (0, 40, 0)], buildings=sheds)
    assert [m.building_kind(b) for b in m.building_ids()] == ["shed"] * 4
    assert all(m.building_frontage(b)[1] == "left" for b in m.building_ids())
    # The town's own left lots are taken by the pad's buildings.
    m.generate_buildings(rules=BOXES)
    assert [m.building_kind(b) for b in m.building_ids()] == ["shed"] * 4 + ["box"] * 4
    assert all(m.building_frontage(b)[1] == "right" for b in m.building_ids()[4:])


def test_the_town_keeps_off_a_pad_without_buildings():
    m = Map()
    maps.straight_road(m)
    m.add_pad([(0, 5, 0), (100, 5, 0), (100, 40, 0), (0, 40, 0)])
    m.generate_buildings(rules=BOXES)
    assert {m.building_frontage(b)[1] for b in m.building_ids()} == {"right"}


def test_a_pads_failing_rules_fail_the_build():
    m = Map()
    maps.straight_road(m)
    m.add_pad([(0, 5, 0), (100, 5, 0), (100, 40, 0), (0, 40, 0)], buildings="Lot --> Extrude(nope)")
    assert error_of(m.validate)[1] == NOTHING_DERIVED.replace("8 lots", "4 lots") + (
        "Unknown identifier 'nope' (not a parameter, attribute, or constant)")


def test_a_town_in_opendrive_is_read_by_the_schema_and_the_checker(tmp_path, opendrive_checker):
    town = maps.build_grid_town(Map(name="town"), 2)
    town.map.generate_buildings()
    path = tmp_path / "town.xodr"
    path.write_text(town.map.to_opendrive_xml(), encoding="utf-8")
    assert path.read_text().count('type="building"') == len(town.map.building_ids())
    assert opendrive_checker.schema_errors(path) == []
    assert opendrive_checker.findings(path) == []
