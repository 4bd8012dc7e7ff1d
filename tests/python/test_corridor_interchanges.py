"""Corridor interchanges planned, put on a map, built and validated from Python."""
import pytest

from korvane import Lane, Map
from error_capture import error_of


def two_way():
    return [Lane(3.5, "backward"), Lane(3.5)]


def across(x, half):
    return [(x, -half, 0.0), (x, half, 0.0)]


@pytest.mark.parametrize("handedness", ["rht", "lht"])
def test_four_interchanges_on_one_corridor(handedness):
    m = Map(handedness=handedness)
    c = m.add_corridor("M1", [(0, 0, 0), (12000, 0, 0)])
    c.add_interchange("Diamond", 2000, across(2000, 600), two_way())
    c.add_interchange("Parclo", 4500, across(4500, 600), two_way(), kind="parclo", terminal=100)
    c.add_interchange("Trumpet", 7000, across(7000, 600), two_way(), kind="trumpet",
                      side="left")
    c.add_interchange("Clover", 9500, across(9500, 600), two_way(), kind="cloverleaf")
    plan = c.plan()
    # Every loop's lane turns at 30 m, under the ramp row's 60 m: signed 20 km/h and noted.
    loops = [r for r in plan.roads if "loop" in r["name"]]
    assert [r["name"] for r in loops] == [
        "parclo_right_loop", "parclo_left_loop", "trumpet_left_loop", "clover_left_loop_on",
        "clover_left_loop_off", "clover_right_loop_on", "clover_right_loop_off"]
    assert all(r["speed_limit_kph"] == 20 for r in loops)
    assert all(r["speed_limit_kph"] == 60 for r in plan.roads
               if r["form"] == "slip_road" and "loop" not in r["name"] and "_cd_" not in r["name"])
    assert plan.notes == [f"{r['name']}: the loop turns on a radius of 30.0 m, under the 60 m of "
                          "its ramp standard; it is signed 20 km/h" for r in loops]
    ids = m.add_plan(plan)
    assert m.issues() == []
    m.validate()

    assert m.interchange_ids() == ["interchange/diamond", "interchange/parclo",
                                   "interchange/trumpet", "interchange/clover"]
    junctions = set(plan.junctions)
    for name, kind in (("diamond", "diamond"), ("parclo", "parclo"), ("trumpet", "trumpet"),
                       ("clover", "cloverleaf")):
        record = m.interchange(name)
        assert record["kind"] == kind
        assert record["junctions"] and all(
            j.startswith("junction/") and j[len("junction/"):] in junctions
            for j in record["junctions"])
        own = [r for r in record["roads"] if r in ids]
        assert own and all(r[len("road/"):].startswith(name) for r in own)


def stack_corridor(reach):
    m = Map()
    c = m.add_corridor("M1", [(0, 0, 0), (4000, 0, 0)])
    c.add_interchange("West", 2000, across(2000, 2000), two_way(), kind="stack", reach=reach)
    return m, c


def test_a_stack_needs_room_and_keeps_only_the_branch_viaduct_over_the_corridor():
    _, c = stack_corridor(320)
    assert error_of(c.plan) == (
        ValueError,
        "West: the flyovers of a stack need room to climb; give it a reach of 450 m or more", [])

    m, c = stack_corridor(450)
    plan = c.plan()
    names = [r["name"] for r in plan.roads]
    for side in ("right", "left"):
        other = "left" if side == "right" else "right"
        for name in (f"west_{side}_flyover_on", f"west_{side}_flyover_off", f"west_{other}_off",
                     f"west_{other}_on"):
            assert name in names
    branch = [(form, [road for road, _, _ in spans]) for form, spans in plan.structures
              if any(road.startswith("west_branch") for road, _, _ in spans)]
    assert branch == [("viaduct", ["west_branch_left_2"]), ("viaduct", ["west_branch_right_2"])]
    m.add_plan(plan)
    assert m.issues() == []
    m.validate()


@pytest.mark.parametrize("handedness", ["rht", "lht"])
def test_a_directional_branch_is_the_same_whichever_way_it_is_drawn(handedness):
    branches = []
    for line in ([(2000, -20, 0), (2000, 1500, 0)], [(2000, 1500, 0), (2000, -20, 0)]):
        m = Map(handedness=handedness)
        c = m.add_corridor("M1", [(0, 0, 0), (4000, 0, 0)])
        c.add_interchange("East", 2000, line, two_way(), kind="directional", side="left")
        plan = c.plan()
        branches.append([r for r in plan.roads if r["name"] == "east_branch_in"][0])
        m.add_plan(plan)
        assert m.issues() == []
    away, towards = branches
    assert len(away["points"]) == len(towards["points"])
    for p, q in zip(away["points"], towards["points"]):
        assert p == pytest.approx(q, abs=1e-9)
