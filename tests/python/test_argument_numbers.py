"""Every number argument of the module, refused where it is given: NaN, the infinities and
numbers larger than a map holds, negative counts and counts beyond 64 bits are ValueError (a
float given for a count TypeError) at the call, naming the argument (with the index of the
item in a sequence) and the number; and a number a call accepts never makes a later export
fail.

The arguments come from the signature tables the stubs are made from (tools/make_stubs.py):
every parameter whose type holds a float or an int is one or more slots (a tuple's items, a
sequence's item), so a new number argument is tried without a new line here. What a slot
needs around it (a map with a road, a pit, a corridor) is said once per method in CALLS,
which a method with number arguments must have an entry in."""
from __future__ import annotations

import dataclasses
import math
import re
from typing import Any, Callable

import pytest

from consumers import check_network, netconvert_config
from error_capture import shown
from exported_numbers import export_everything, numbers_not_held
from korvane import Alignment, Lane, Map, Trace, read_opendrive
from source_tables import make_stubs

# Values every float slot refuses, and values it refuses or takes (then every export works).
REFUSED = [math.nan, math.inf, -math.inf, 1e308, -1e308]
TAKEN_OR_REFUSED = [1e-320, -1.0]
# A count: refused, refused for its type, taken or refused (a count a writer holds).
COUNT_REFUSED = [-1, 2**64]
COUNT_NOT_AN_INT = [math.nan, 1e308]
COUNT_TAKEN_OR_REFUSED = [2**63]


# ---- the slots, read from the signature tables ------------------------------------------

def split_outside(text: str, separator: str) -> list[str]:
    """The parts of `text` between the separators outside square brackets."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        depth += (c == "[") - (c == "]")
        if c == separator and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    return parts + [text[start:]]


def parse_type(text: str):
    """('union', [...]), ('tuple', [...]), ('seq', item) or ('name', word) of an annotation."""
    text = text.strip()
    parts = split_outside(text, "|")
    if len(parts) > 1:
        return ("union", [parse_type(p) for p in parts])
    head, _, rest = text.partition("[")
    if head not in ("tuple", "Sequence"):
        return ("name", text)
    items = split_outside(rest[:-1], ",")
    if head == "tuple":
        return ("tuple", [parse_type(i) for i in items])
    return ("seq", parse_type(items[0]))


def leaves(kind, path=()):
    """(path, leaf) of every number in a type: a path of indices into tuples and sequences
    (a sequence's second item), the leaf "float", "int" or "str|int"."""
    tag, body = kind
    if tag == "union":
        names = [b[1] for b in body if b[0] == "name"]
        if "str" in names and "int" in names:
            yield path, "str|int"
            return
        for b in body:
            yield from leaves(b, path)
    elif tag == "tuple":
        for i, item in enumerate(body):
            yield from leaves(item, path + (i,))
    elif tag == "seq":
        yield from leaves(body, path + (1,))
    elif body in ("float", "int"):
        yield path, body


@dataclasses.dataclass(frozen=True)
class Slot:
    owner: str       # "Map", "Lane", ... or "" for a module function
    member: str      # "__init__" for a constructor
    param: str
    kind: Any        # the parsed annotation
    default: str | None
    path: tuple      # indices into the argument
    leaf: str

    @property
    def label(self) -> str:
        """How a refusal names where it was met: "points[1][2]"."""
        return self.param + "".join(f"[{i}]" for i in self.path)

    @property
    def id(self) -> str:
        return f"{self.owner + '.' if self.owner else ''}{self.member}:{self.label}"


def read_slots() -> list[Slot]:
    classes, functions = make_stubs.read_sources()
    members = [(c.name, m) for c in classes for m in c.members] + [("", f) for f in functions]
    slots = []
    for owner, member in members:
        for param in member.params:
            if param == "self":
                continue
            name, _, rest = param.lstrip("*").partition(": ")
            annotation, _, default = rest.partition(" = ")
            kind = parse_type(annotation)
            for path, leaf in leaves(kind):
                slots.append(Slot(owner, member.name, name, kind, default or None, path, leaf))
    return slots


SLOTS = read_slots()


# ---- the calls the slots are tried in ----------------------------------------------------

class Context:
    """A map with road/a, 80 m along +x with a lane each way, and what a call needs besides."""

    def __init__(self, tmp_path):
        self.tmp = tmp_path
        self.map = Map("numbers")
        self.road = self.map.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0),
                                      end=(80, 0, 0), name="a")
        self.alignment = Alignment((0.0, 40.0, 0.0))
        self.alignment.line(20.0)

    def pit(self):
        return self.map.add_pit("quarry", centre=(1500.0, 0.0, 0.0), floor=(60.0, 40.0),
                                benches=2)

    def xodr(self):
        path = self.tmp / "numbers.xodr"
        self.map.export_opendrive(path, trace=False)
        return path

    def trace(self):
        """The map's IR dump with its Lanelet2 and SUMO traces."""
        self.map.export_ir(self.tmp / "numbers.ir.json")
        self.map.export_lanelet2(self.tmp / "numbers.osm")
        self.map.export_sumo(self.tmp / "sumo")
        return Trace.load(self.tmp / "numbers.ir.json", self.tmp / "numbers.osm.trace.json",
                          self.tmp / "sumo" / "numbers.sumo.trace.json")

    def corridor(self):
        return self.map.add_corridor("m1", [(-400.0, 300.0, 0.0), (1200.0, 300.0, 0.0)],
                                     design_speed=80.0)


@dataclasses.dataclass
class Call:
    """How a method is called: its callable and arguments in a fresh context, and what an
    accepted call's result is checked by: "map" exports the context's map, "export" is
    itself an export, "value" is a query whose answer holds only numbers a map holds, or a
    function of (context, result) giving the map to export."""
    target: Callable[[Context], Callable]
    args: Callable[[Context], dict]
    after: Any = "map"


def with_road(lanes_of):
    def after(ctx, result):
        ctx.map.add_road(lanes_of(result), start=(0.0, 30.0, 0.0), end=(80.0, 30.0, 0.0))
        return ctx.map
    return after


def road_on_new(ctx, result):
    result.add_road([Lane(3.5)], start=(0.0, 0.0, 0.0), end=(60.0, 0.0, 0.0))
    return result


def alignment_road(alignment_of):
    def after(ctx, result):
        ctx.map.add_road([Lane(3.5)], alignment=alignment_of(ctx, result))
        return ctx.map
    return after


def planned(ctx, result):
    ctx.map.add_plan(ctx.held.plan())
    return ctx.map


def held(make):
    """The target is a method of what `make` puts in the context (a pit, a corridor)."""
    def target(ctx, name):
        ctx.held = make(ctx)
        return getattr(ctx.held, name)
    return target


def ramp_road(ctx, result):
    ctx.map.add_road([Lane(10.0), Lane(10.0, "backward")], points=result)
    return ctx.map


def directory(ctx, name="out"):
    return ctx.tmp / name


LANE = lambda ctx: ctx.road.lane(0)  # noqa: E731


def spans(ctx):
    """A span of road/a and one of road/b beside it, under one deck."""
    ctx.map.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 7, 0), end=(80, 7, 0),
                     name="b")
    return [("a", 20.0, 40.0), ("b", 20.0, 40.0)]

CALLS: dict[str, list[Call]] = {
    "Map.__init__": [Call(lambda c: Map, lambda c: dict(origin=(48.1, 11.5, 520.0)),
                          road_on_new)],
    "Map.add_road": [
        Call(lambda c: c.map.add_road, lambda c: dict(
            lanes=[Lane(3.5), Lane(3.5, "backward")], start=(0.0, 50.0, 0.0),
            end=(80.0, 50.0, 0.0), speed_limit_kph=50.0,
            superelevation=[(0.0, 0.0), (40.0, 0.02)])),
        Call(lambda c: c.map.add_road, lambda c: dict(
            lanes=[Lane(3.5)], points=[(0.0, 50.0, 0.0), (40.0, 60.0, 0.0), (80.0, 50.0, 0.0)])),
        Call(lambda c: c.map.add_road, lambda c: dict(
            lanes=[Lane(3.5), Lane(3.5, "backward")], start=(0.0, 50.0, 0.0),
            end=(80.0, 50.0, 0.0),
            cross_sections=[(30.0, [Lane(3.5), Lane(3.5, "backward"), Lane(2.0, "backward")]),
                            (50.0, [Lane(3.5), Lane(3.5, "backward")])],
            pavement=[(0.0, "asphalt"), (40.0, "gravel")])),
    ],
    "Map.add_stop_line": [Call(lambda c: c.map.add_stop_line, lambda c: dict(lane=LANE(c)))],
    "Map.add_traffic_light": [Call(lambda c: c.map.add_traffic_light,
                                   lambda c: dict(lane=LANE(c)))],
    "Map.add_traffic_sign": [Call(lambda c: c.map.add_traffic_sign,
                                  lambda c: dict(lane=LANE(c), code="206"))],
    "Map.add_crosswalk": [Call(lambda c: c.map.add_crosswalk, lambda c: dict(road=c.road))],
    "Map.add_speed_limit": [Call(lambda c: c.map.add_speed_limit,
                                 lambda c: dict(lanes=[LANE(c)], kph=30.0))],
    "Map.add_barrier": [Call(lambda c: c.map.add_barrier, lambda c: dict(lane=LANE(c)))],
    "Map.generate_buildings": [Call(lambda c: c.map.generate_buildings, lambda c: dict())],
    "Map.generate_land": [Call(lambda c: c.map.generate_land, lambda c: dict(margin=40.0))],
    "Map.export_sumo": [Call(lambda c: c.map.export_sumo,
                             lambda c: dict(directory=directory(c)), "export")],
    "Map.export_clipgt": [Call(lambda c: c.map.export_clipgt,
                               lambda c: dict(directory=directory(c)), "export")],
    "Map.export_gpudrive": [Call(lambda c: c.map.export_gpudrive,
                                 lambda c: dict(path=directory(c, "scene.json")), "export")],
    "Map.to_gpudrive_json": [Call(lambda c: c.map.to_gpudrive_json, lambda c: dict(), "value")],
    "Map.export_carla": [Call(lambda c: c.map.export_carla,
                              lambda c: dict(directory=directory(c)), "export")],
    "Map.export_pointcloud_map": [Call(lambda c: c.map.export_pointcloud_map,
                                       lambda c: dict(directory=directory(c)), "export")],
    "Map.carla_warnings": [Call(lambda c: c.map.carla_warnings, lambda c: dict(), "value")],
    "Map.add_pit": [Call(lambda c: c.map.add_pit, lambda c: dict(
        centre=(1500.0, 0.0, 0.0), floor=(60.0, 40.0), benches=2))],
    "Map.add_heap": [Call(lambda c: c.map.add_heap, lambda c: dict(
        kind="gravel", centre=(300.0, 200.0, 0.0), radius=20.0, height=5.0))],
    "Map.add_pad": [Call(lambda c: c.map.add_pad, lambda c: dict(
        outline=[(20.0, 20.0, 0.0), (60.0, 20.0, 0.0), (60.0, 50.0, 0.0), (20.0, 50.0, 0.0)]))],
    "Map.add_bridge": [Call(lambda c: c.map.add_bridge, lambda c: dict(spans=spans(c),
                                                                       deck_depth=2.0))],
    "Map.add_tunnel": [Call(lambda c: c.map.add_tunnel, lambda c: dict(spans=spans(c)))],
    "Map.add_hill": [Call(lambda c: c.map.add_hill, lambda c: dict(
        crest=[(200.0, 200.0, 0.0), (260.0, 220.0, 0.0)], width=60.0, height=8.0))],
    "Map.add_river": [Call(lambda c: c.map.add_river, lambda c: dict(
        centre=[(-100.0, 150.0, 0.0), (200.0, 160.0, 0.0)], width=12.0, depth=2.0))],
    "Map.add_corridor": [Call(lambda c: c.map.add_corridor, lambda c: dict(
        name="m1", centre=[(-400.0, 300.0, 0.0), (1200.0, 300.0, 0.0)], design_speed=80.0,
        profile=[(0.0, 0.0), (1600.0, 0.0)], elevated=[(600.0, 800.0), (900.0, 1000.0)],
        sunken=[(200.0, 300.0), (1100.0, 1200.0)], end_transition=60.0),
        lambda ctx, corridor: (ctx.map.add_plan(corridor.plan()), ctx.map)[1])],
    "Map.terrain_height": [Call(lambda c: c.map.terrain_height, lambda c: dict(x=10.0, y=1.0),
                                "value")],
    "Lane.__init__": [Call(lambda c: Lane, lambda c: dict(
        width=3.5, speed_limit_kph=40.0, width_profile=[(0.0, 3.5), (40.0, 3.0)],
        height=(0.1, 0.15)), with_road(lambda lane: [lane])),
        Call(lambda c: Lane, lambda c: dict(
            width=3.0, height_profile=[(0.0, 0.1, 0.15), (40.0, 0.1, 0.2)]),
            with_road(lambda lane: [lane]))],
    "Road.lane": [Call(lambda c: c.road.lane, lambda c: dict(index=1), "value")],
    "Pit.rim": [Call(held(Context.pit), lambda c: dict(), "value")],
    "Pit.ramp": [Call(held(Context.pit), lambda c: dict(), ramp_road)],
    "Corridor.add_interchange": [Call(held(Context.corridor), lambda c: dict(
        name="j1", at=800.0, crossroad=[(400.0, 0.0, 0.0), (400.0, 600.0, 0.0)],
        crossroad_lanes=[Lane(3.5), Lane(3.5, "backward")]), planned)],
    "Corridor.add_ramp": [Call(held(Context.corridor), lambda c: dict(
        name="r1", at=600.0, end=(450.0, 150.0, 0.0)), planned)],
    "CorridorPlan.set_points": [Call(
        held(lambda ctx: ctx.corridor().plan()),
        lambda c: dict(name=c.held.roads[0]["name"], points=[
            tuple(p) for p in c.held.roads[0]["points"]]),
        lambda ctx, result: (ctx.map.add_plan(ctx.held), ctx.map)[1])],
    "Alignment.__init__": [Call(lambda c: Alignment, lambda c: dict(
        start=(0.0, 40.0, 0.0), heading=0.1),
        alignment_road(lambda ctx, alignment: (alignment.line(20.0), alignment)[1]))],
    "Alignment.line": [Call(lambda c: c.alignment.line, lambda c: dict(length=10.0),
                            alignment_road(lambda ctx, _: ctx.alignment))],
    "Alignment.arc": [Call(lambda c: c.alignment.arc, lambda c: dict(length=10.0,
                                                                     curvature=0.01),
                           alignment_road(lambda ctx, _: ctx.alignment))],
    "Alignment.spiral": [Call(lambda c: c.alignment.spiral,
                              lambda c: dict(length=10.0, curvature_end=0.01),
                              alignment_road(lambda ctx, _: ctx.alignment))],
    "Trace.to_ir": [Call(lambda c: c.trace().to_ir, lambda c: dict(format="lanelet2",
                                                                   element=1), "value")],
    "Trace.translate": [Call(lambda c: c.trace().translate, lambda c: dict(
        format="lanelet2", element=1, to="sumo"), "value")],
    "read_opendrive": [Call(lambda c: read_opendrive, lambda c: dict(
        path=c.xodr(), origin=(48.1, 11.5, 520.0)))],
}


def target_of(call: Call, ctx: Context, slot: Slot):
    if call.target.__code__.co_argcount == 2:
        return call.target(ctx, slot.member)
    return call.target(ctx)


def calls_for(slot: Slot) -> list[Call]:
    return CALLS[f"{slot.owner}.{slot.member}" if slot.owner else slot.member]


# ---- values ------------------------------------------------------------------------------

def sample(kind):
    """A value of the type that holds a number in every slot: 1.0, (1.0, 1.0), [..., ...]."""
    tag, body = kind
    if tag == "union":
        return sample(next(b for b in body if b != ("name", "None")))
    if tag == "tuple":
        return tuple(sample(b) for b in body)
    if tag == "seq":
        return [sample(body), sample(body)]
    return {"float": 1.0, "int": 1, "str": "x", "Lane": Lane(3.5)}[body]


def put(value, path, number):
    """`value` with the number at `path` replaced (tuples and lists copied)."""
    if not path:
        return number
    first, rest = path[0], path[1:]
    items = list(value)
    items[first] = put(items[first], rest, number)
    return tuple(items) if isinstance(value, tuple) else items


def names(message: str, label: str) -> bool:
    """Whether `message` names the argument `label`: its name ("floor_length" names `floor`,
    "ground.relief" `relief`) or its words ("a design speed of" names `design_speed`)."""
    for said in {label, label.replace("_", " ")}:
        if re.search(rf"(?<![A-Za-z0-9]){re.escape(said)}(?![A-Za-z0-9])", message):
            return True
    return False


# ---- the test ----------------------------------------------------------------------------

def values_of(slot: Slot):
    """(value, what must happen): "refused", "type" (TypeError) or "either"."""
    if slot.leaf == "float":
        return [(v, "refused") for v in REFUSED] + [(v, "either") for v in TAKEN_OR_REFUSED]
    if slot.leaf == "int":
        return ([(v, "refused") for v in COUNT_REFUSED] + [(v, "type") for v in COUNT_NOT_AN_INT]
                + [(v, "either") for v in COUNT_TAKEN_OR_REFUSED])
    # An element given as an int beyond 64 signed bits is of no type the call takes.
    return [(2**63, "type"), (-2**63 - 1, "type")]


def test_every_method_with_a_number_argument_has_its_call():
    missing = sorted({f"{s.owner}.{s.member}" if s.owner else s.member for s in SLOTS}
                     - set(CALLS))
    assert missing == []
    assert len(SLOTS) > 120


def tried(slot: Slot, number, tmp):
    """(the call, its context, "accepted" or "raised", the result or the exception) of the slot
    given `number` in the first of its method's calls that states the argument."""
    calls = calls_for(slot)
    for k, call in enumerate(calls):
        ctx = Context(tmp)
        target = target_of(call, ctx, slot)
        args = call.args(ctx)
        if slot.param in args or k + 1 == len(calls):
            break
    if slot.param not in args:
        args[slot.param] = sample(slot.kind)
    args[slot.param] = put(args[slot.param], slot.path, number)
    try:
        return call, ctx, "accepted", target(**args)
    except Exception as error:  # noqa: BLE001: the test reads what was raised
        return call, ctx, "raised", error


@pytest.mark.parametrize("slot", SLOTS, ids=[s.id for s in SLOTS])
def test_a_number_argument_is_refused_at_the_call_naming_it(tmp_path, slot):
    for n, (number, must) in enumerate(values_of(slot)):
        tmp = tmp_path / str(n)
        tmp.mkdir()
        call, ctx, what, result = tried(slot, number, tmp)
        if what == "raised":
            message = str(result)
            expected = TypeError if must == "type" else ValueError
            assert type(result) is expected, (slot.id, number, type(result), message)
            assert names(message, slot.param), (slot.id, number, message)
            if must != "either":
                assert shown(number) in message, (slot.id, number, message)
            if must == "refused":
                assert names(message, slot.label), (slot.id, number, message)
            continue
        assert must == "either", (slot.id, number, "accepted")
        check_accepted(call, ctx, result, tmp / "out")


def check_accepted(call: Call, ctx: Context, result, out):
    """What an accepted number leads to: an export that works, a query's finite answer, or a
    map every export of which works and writes only finite numbers. A description that the
    step putting it on the map (a corridor's plan), the build or the validation then refuses
    as a whole (a bend too sharp to round where a point moved, a deck of negative depth, a
    crossroad that misses the corridor) is refused by every export alike, with the ValueError
    naming what is wrong, as a number that is well formed but wrong is by the Parts."""
    if call.after == "export":
        return
    if call.after == "value":
        assert finite_numbers(result), result
        return
    try:
        m = ctx.map if call.after == "map" else call.after(ctx, result)
        m.validate()
    except ValueError:
        return
    out.mkdir()
    export_everything(m, out)
    assert numbers_not_held(out) == []


@pytest.mark.parametrize("name", list(CALLS))
def test_every_call_as_given_is_sound(tmp_path, name):
    """The calls the slots are tried in work as they are given, so that what a number does
    to them is the number's."""
    for k, call in enumerate(CALLS[name]):
        ctx = Context(tmp_path / str(k))
        ctx.tmp.mkdir()
        target = target_of(call, ctx, Slot("", name.rpartition(".")[2], "", None, None, (), ""))
        result = target(**call.args(ctx))
        if call.after not in ("export", "value"):
            m = ctx.map if call.after == "map" else call.after(ctx, result)
            m.validate()


def finite_numbers(value) -> bool:
    if isinstance(value, float):
        return math.isfinite(value)
    if isinstance(value, (list, tuple)):
        return all(finite_numbers(v) for v in value)
    if isinstance(value, dict):
        return all(finite_numbers(v) for v in value.values())
    return True


# ---- numbers refused for what they mean, where they are given -----------------------------

class Roads:
    """A map with road/r, 200 m from start to end, road/p through points (100 m and then
    111.8 m as drawn; fitting rounds the corner) and road/al along an alignment of 120 m of
    line and 80 m of arc."""

    def __init__(self):
        self.map = Map("meaning")
        self.r = self.map.add_road([Lane(3.5)], start=(0, 0, 0), end=(200, 0, 0), name="r")
        self.map.add_road([Lane(3.5)], points=[(0, 50, 0), (100, 50, 0), (200, 100, 0)],
                          name="p")
        alignment = Alignment((0.0, -50.0, 0.0))
        alignment.line(120.0)
        alignment.arc(80.0, 0.005)
        self.map.add_road([Lane(3.5)], alignment=alignment, name="al")


MAP_RANGE = "beyond what a map holds: its numbers are within ±1000000000"
TOO_SHORT = "a structure carries 1 m of road or more"
SLOWEST = "a speed limit must be at least 1 km/h, got"

# (the call on a fresh Roads, the argument refused, the refusal's sentence). A stretch off
# its road once passed the call and failed every export with a sentence naming neither the
# structure nor `spans`; a speed limit below 1 km/h was written as a speed of 0 that
# netconvert refuses; a piece whose end lies beyond what a map holds failed every export.
MEANT = [
    (lambda c: c.map.add_bridge([("r", -5, 50)]), "spans",
     "spans[0][1] is -5, before the start of road/r: a stretch starts at station 0 or later"),
    (lambda c: c.map.add_bridge([("r", 10, 300)]), "spans",
     "spans[0][2] is 300, beyond the end of road/r, which is 200 m long"),
    (lambda c: c.map.add_tunnel([("r", 50, 10)]), "spans",
     f"spans[0][2] is 10, not 1 m past spans[0][1] (50): {TOO_SHORT}"),
    (lambda c: c.map.add_tunnel([("r", 10, 10)]), "spans",
     f"spans[0][2] is 10, not 1 m past spans[0][1] (10): {TOO_SHORT}"),
    (lambda c: c.map.add_bridge([("r", 10, 50), ("p", 10, 212)]), "spans",
     "spans[1][2] is 212, beyond the end of road/p, which is 211.80339887498948 m long"),
    (lambda c: c.map.add_tunnel([("al", 150, 200.5)]), "spans",
     "spans[0][2] is 200.5, beyond the end of road/al, which is 200 m long"),
    # A tunnel's sizes were refused only by the next build.
    (lambda c: c.map.add_tunnel([("r", 10, 50)], lining=-1), "lining",
     "a structure's lining must be a positive number, not -1"),
    (lambda c: c.map.add_tunnel([("r", 10, 50)], clear_height=-0.0), "clear_height",
     "a structure's clear height must be a positive number, not -0"),
    (lambda c: c.map.add_tunnel([("r", 10, 50)], clear_height=4.5, lining=0), "lining",
     "a structure's lining must be a positive number, not 0"),
    (lambda c: c.map.add_speed_limit([c.r.lane(0)], 1e-320), "kph",
     f"kph: {SLOWEST} 1e-320 km/h"),
    (lambda c: c.map.add_speed_limit([c.r.lane(0)], -5), "kph", f"kph: {SLOWEST} -5 km/h"),
    (lambda c: c.map.add_road([Lane(3.5)], start=(0, 300, 0), end=(80, 300, 0),
                              speed_limit_kph=0.0018), "speed_limit_kph",
     f"speed_limit_kph: {SLOWEST} 0.0018 km/h"),
    (lambda c: Lane(3.5, speed_limit_kph=0.5), "speed_limit_kph",
     f"speed_limit_kph: {SLOWEST} 0.5 km/h"),
    (lambda c: Alignment((0.0, 0.0, 9e8)).line(100.0, rise=9e8), "rise",
     f"rise is 900000000, which takes the piece's end to a height of 1800000000, {MAP_RANGE}"),
    (lambda c: Alignment((9.5e8, 0.0, 0.0)).line(1e8), "length",
     f"length is 100000000, which takes the piece {MAP_RANGE}"),
    (lambda c: Alignment((9.5e8, 0.0, 0.0)).arc(1e8, 1e-9), "length",
     f"length is 100000000, which takes the piece {MAP_RANGE}"),
    (lambda c: Alignment((0.0, 0.0, -9e8)).spiral(50.0, 0.01, rise=-2e8), "rise",
     f"rise is -200000000, which takes the piece's end to a height of -1100000000, {MAP_RANGE}"),
]


@pytest.mark.parametrize("call, argument, message", MEANT)
def test_a_number_wrong_for_its_argument_is_refused_at_the_call(call, argument, message):
    roads = Roads()
    with pytest.raises(ValueError) as caught:
        call(roads)
    assert str(caught.value) == message
    assert caught.value.__notes__ == [f"while processing '{argument}'"]
    # Nothing of the refused call stayed on the map: it builds as before.
    roads.map.validate()
    assert roads.map.structure_ids() == []


def test_what_is_taken_at_the_edges_every_export_writes(tmp_path):
    """The slowest speed limit written as a speed SUMO takes (1 km/h is 0.278 m/s, and a
    whole 1 in Lanelet2 and OSM); stretches reaching the ends of roads of every kind; pieces
    up to the edge of what a map holds."""
    roads = Roads()
    m = roads.map
    m.add_speed_limit([roads.r.lane(0)], 1.0)
    m.add_bridge([("r", 0.0, 1.0)])
    m.add_tunnel([("p", 150.0, 211.80339887498948)])
    m.add_bridge([("al", 199.0, 200.0)])
    m.validate()
    assert [m.structure(s)["carries"] for s in m.structure_ids()] == [
        [("road/r", 0.0, 1.0)],
        # Fitting rounds road/p's corner, and the stretch's stations move with the road's.
        [("road/p", pytest.approx(149.949069924), pytest.approx(211.752468799))],
        [("road/al", 199.0, 200.0)]]
    out = tmp_path / "out"
    out.mkdir()
    export_everything(m, out, clip=False)
    assert numbers_not_held(out) == []
    run = netconvert_config(out / "sumo", "meaning.netccfg")
    assert run.returncode == 0 and run.errors == [], run.output
    lanes = check_network(out / "sumo", "meaning").getEdge("r.fwd").getLanes()
    assert [lane.getSpeed() for lane in lanes] == [pytest.approx(1 / 3.6, abs=0.005)]
    edge = Alignment((1e9 - 200, 0.0, 0.0))
    edge.arc(1000.0, 0.01, rise=-1e9)
    edge.line(-10.0, rise=1e9)
    edge.line(10.0, rise=1e9)
    assert edge.point[2] == 1e9
