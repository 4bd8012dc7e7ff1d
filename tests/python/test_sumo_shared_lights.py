"""One traffic light governing lanes at several junctions, held against SUMO itself: where a
light's lanes enter two or more nodes, those nodes run one `tlLogic`, so the light shows one
colour at a time at every link it governs; no phase gives "G" to two links netconvert's
junction calls foes (their internal lanes cross or merge); the junctions sharing a program are
named in `sumo_warnings()`; and trips over the network all arrive. Lights of
junctions that share no lane keep programs of their own. A hand-made street through a five-arm
and a T junction 40 m apart, and generated streets through 2 to 4 junctions (every seed of
generated_networks.STREET_LIGHT_SEEDS as it comes), the colours read from netconvert's net.xml
and from `sumo`'s own record of the lights' states over an hour (`sumo` from the test extra).
"""

from __future__ import annotations

import concurrent.futures
import json
import subprocess
import sys

from lxml import etree

import generated_networks
from consumers import SUMO_HOME, netconvert_config, read_xml
from korvane import Lane, Map
from test_sumo_signal_foes import green_faults

ENV = {"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"}
HOUR = 3600


def twin(street_lights: int = 1) -> tuple[Map, list[str]]:
    """A street (west, middle, east) through a five-arm junction a (a diagonal arm to the
    north-west) and a T junction b, their middles 40 m apart, the middle road 16 m long; the
    side roads each under a light of their own, and the street's lanes under one light
    (`street_lights` 1) or under a light per junction (2): the street's lights."""
    m = Map(name="twin")
    two = lambda: [Lane(3.5, "backward"), Lane(3.5)]
    reach, apart = 12.0, 40.0
    a, b = m.add_junction("a"), m.add_junction("b")

    def arm(cx, dx, dy, name):
        return m.add_road(two(), start=(cx + reach * dx, reach * dy, 0),
                          end=(cx + (reach + 120) * dx, (reach + 120) * dy, 0), name=name)

    west, north, south = arm(0, -1, 0, "west"), arm(0, 0, 1, "a_north"), arm(0, 0, -1, "a_south")
    northwest = arm(0, -0.7071, 0.7071, "a_northwest")
    east, b_north = arm(apart, 1, 0, "east"), arm(apart, 0, 1, "b_north")
    middle = m.add_road(two(), start=(reach, 0, 0), end=(apart - reach, 0, 0), name="middle")
    for junction, ends in ((a, [(west, "start"), (north, "start"), (south, "start"),
                                (northwest, "start"), (middle, "start")]),
                           (b, [(east, "start"), (b_north, "start"), (middle, "end")])):
        for i, (x, ex) in enumerate(ends):
            for y, ey in ends[i + 1:]:
                m.connect(x, y, junction=junction, ends=(ex, ey))
    if street_lights == 1:
        lights = [m.add_traffic_light(west.lane(0), end="start")]
        m.add_traffic_light_rule(lights, [r.lane(k) for r in (west, east, middle) for k in (0, 1)])
    else:
        lights = [m.add_traffic_light(west.lane(0), end="start"),
                  m.add_traffic_light(east.lane(0), end="start")]
        m.add_traffic_light_rule(lights[:1], [west.lane(0), middle.lane(0)])
        m.add_traffic_light_rule(lights[1:], [east.lane(0), middle.lane(1)])
    for road in (north, south, northwest, b_north):
        m.add_traffic_light_rule([m.add_traffic_light(road.lane(0), end="start")],
                                 [road.lane(0), road.lane(1)])
    m.validate()
    return m, lights


def built(m: Map, directory) -> str:
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    return prefix


def light_links(directory, prefix: str) -> dict[str, set[tuple[str, int]]]:
    """Each traffic light's SUMO links by the trace: {light: {(tlLogic id, link index)}}."""
    trace = json.loads((directory / f"{prefix}.sumo.trace.json").read_text(encoding="utf-8"))
    out: dict[str, set] = {}
    for link in trace["links"]:
        ref = link["ref"]
        if link["ir"].startswith("object/") and ref.startswith("tls:") and "/" in ref[4:]:
            tl, index = ref[4:].rsplit("/", 1)
            out.setdefault(link["ir"], set()).add((tl, int(index)))
    return out


def colour(letter: str) -> str:
    return "green" if letter in "Gg" else "red" if letter in "rs" else "yellow"


def programmed_states(net) -> dict[str, list[str]]:
    """Each tlLogic's state in every second of an hour, from the net.xml's phases."""
    out = {}
    for tl in read_xml(net).iter("tlLogic"):
        phases = [(float(p.get("duration")), p.get("state")) for p in tl.iter("phase")]
        cycle, offset = sum(d for d, _ in phases), float(tl.get("offset", 0))
        states = []
        for second in range(HOUR):
            t = (second + 0.5 - offset) % cycle
            for duration, state in phases:
                if t < duration:
                    states.append(state)
                    break
                t -= duration
        out[tl.get("id")] = states
    return out


def split_seconds(links: dict[str, set], states: dict[str, list[str]]) -> dict[str, int]:
    """For each light, the seconds in which it is green at one of its links and red at
    another."""
    found = {}
    for light, at in links.items():
        n = sum(1 for second in range(HOUR)
                if {"green", "red"} <= {colour(states[tl][second][k]) for tl, k in at})
        if n:
            found[light] = n
    return found


def test_one_light_over_two_junctions_is_one_program_one_colour_at_a_time(tmp_path):
    m, (street,) = twin()
    prefix = built(m, tmp_path)
    net = tmp_path / f"{prefix}.net.xml"
    links = light_links(tmp_path, prefix)
    # The light governs the street's links at both junctions, all in one tlLogic.
    assert {tl for tl, _ in links[street]} == {"j_a"}, links[street]
    assert len(links[street]) == 12, links[street]
    nodes = {n.get("id"): n.get("tl") for n in read_xml(tmp_path / f"{prefix}.nod.xml").iter("node")
             if n.get("type") == "traffic_light"}
    assert nodes == {"j_a": "j_a", "j_b": "j_a"}
    tls = {t.get("id"): t.get("type") for t in read_xml(net).iter("tlLogic")}
    assert tls == {"j_a": "static"}
    states = programmed_states(net)
    assert split_seconds(links, states) == {}
    assert green_faults(net) == []
    sentences = [w for w in m.sumo_warnings() if "share one SUMO traffic-light program" in w]
    assert sentences == [
        f"junction/a and junction/b share one SUMO traffic-light program, j_a, as {street} "
        "governs lanes into more than one of them: a light shows one colour at a time, so its "
        "approaches at all of them are green in the same phases, and the program's cycle is "
        "the same at each"]


def test_lights_of_junctions_sharing_no_lane_keep_programs_of_their_own(tmp_path):
    m, lights = twin(street_lights=2)
    prefix = built(m, tmp_path)
    net = tmp_path / f"{prefix}.net.xml"
    links = light_links(tmp_path, prefix)
    assert [{tl for tl, _ in links[light]} for light in lights] == [{"j_a"}, {"j_b"}]
    assert sorted(t.get("id") for t in read_xml(net).iter("tlLogic")) == ["j_a", "j_b"]
    assert split_seconds(links, programmed_states(net)) == {}
    assert not [w for w in m.sumo_warnings() if "share one SUMO traffic-light program" in w]


def recorded_states(directory, net: str, routes: str, ids: list[str]) -> dict:
    """`sumo` driving the routes for an hour with every light's states recorded: its counts of
    teleports, arrivals and loaded vehicles, and each tlLogic's state in every second."""
    events = "".join(f'<timedEvent type="SaveTLSStates" source="{tl}" dest="tls.xml"/>'
                     for tl in ids)
    (directory / "record.add.xml").write_text(f"<additional>{events}</additional>",
                                              encoding="utf-8")
    subprocess.run([str(SUMO_HOME / "bin" / "sumo"), "-n", net, "-r", routes,
                    "-a", "record.add.xml", "--time-to-teleport", "300", "--end", str(3 * HOUR),
                    "--seed", "1", "--no-step-log", "--duration-log.statistics", "true",
                    "--statistic-output", "stat.xml"],
                   cwd=directory, check=True, capture_output=True, env=ENV, timeout=600)
    changes: dict[str, list] = {tl: [] for tl in ids}
    for row in read_xml(directory / "tls.xml").iter("tlsState"):
        changes[row.get("id")].append((float(row.get("time")), row.get("state")))
    states = {}
    for tl, rows in changes.items():
        rows.sort()
        out, k = [], 0
        for second in range(HOUR):
            while k + 1 < len(rows) and rows[k + 1][0] <= second:
                k += 1
            out.append(rows[k][1])
        states[tl] = out
    stats = read_xml(directory / "stat.xml")
    return {"teleports": int(stats.find("teleports").get("total")),
            "arrivals": int(stats.find("vehicleTripStatistics").get("count")),
            "loaded": int(stats.find("vehicles").get("loaded")), "states": states}


def first_routes(directory, count: int) -> None:
    """The first `count` vehicles of routes.rou.xml, kept in first.rou.xml."""
    root = read_xml(directory / "routes.rou.xml")
    vehicles = root.findall("vehicle")
    assert len(vehicles) >= count, len(vehicles)
    for vehicle in vehicles[count:]:
        root.remove(vehicle)
    (directory / "first.rou.xml").write_bytes(etree.tostring(root, xml_declaration=True))


def _street_case(seed: int, directory):
    m, (street,) = generated_networks.street_light_network(seed)
    directory.mkdir(parents=True)
    prefix = built(m, directory)
    net = f"{prefix}.net.xml"
    links = light_links(directory, prefix)
    ids = sorted({t.get("id") for t in read_xml(directory / net).iter("tlLogic")})
    # Trips drawn by plain randomTrips, each routed and checked by it, one every 12 s or so so
    # that the short roads between the junctions are not overloaded; the first 300 driven.
    subprocess.run([sys.executable, str(SUMO_HOME / "tools" / "randomTrips.py"), "-n", net,
                    "-e", "7200", "-p", "12", "--seed", str(seed), "--validate",
                    "-o", "trips.xml", "-r", "routes.rou.xml"],
                   cwd=directory, check=True, capture_output=True, env=ENV, timeout=300)
    first_routes(directory, 300)
    run = recorded_states(directory, net, "first.rou.xml", ids)
    return {
        "street programs": sorted({tl for tl, _ in links.get(street, set())}),
        "split seconds": split_seconds(links, programmed_states(directory / net)),
        "split seconds driven": split_seconds(links, run["states"]),
        "foes both G": [f for f in green_faults(directory / net) if f[0] == "foes"],
        "told": any(street in w for w in m.sumo_warnings()
                    if "share one SUMO traffic-light program" in w),
        "arrivals": run["arrivals"], "teleports": run["teleports"],
    }


def test_generated_streets_under_one_light_show_one_colour_and_flow(tmp_path):
    # Every seed of the range as it comes: 2 to 4 junctions of different arm counts, one light
    # over the street's lanes at all of them, the side roads each under a light of their own.
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        found = dict(zip(generated_networks.STREET_LIGHT_SEEDS, pool.map(
            lambda seed: _street_case(seed, tmp_path / str(seed)),
            generated_networks.STREET_LIGHT_SEEDS)))
    # Every trip arrives. (A program shared over junctions a short road apart can still keep a
    # side road's cars waiting for room on that road through a green or two, and SUMO
    # teleports one now and then: seed 2's 12 m road between a five-arm and a four-arm
    # junction, 2 of 300 cars; none waits at a red its light shows green elsewhere, as no light
    # ever shows both.)
    want = {"split seconds": {}, "split seconds driven": {}, "foes both G": [], "told": True,
            "arrivals": 300}
    wrong = {seed: {k: case[k] for k in want if case[k] != want[k]}
             for seed, case in found.items()}
    wrong = {seed: case for seed, case in wrong.items() if case}
    assert not wrong, wrong
    assert all(len(case["street programs"]) == 1 for case in found.values()), found
