"""The GPUDrive methods: the scene file checked against GPUDrive's scene format, the scenario
made from the map, a file and the arguments, the error split, and the warnings."""

import json
import math
import os
import pathlib
import runpy

import jsonschema
import pytest

import maps

from error_capture import error_of
from korvane import Lane, Map

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCHEMA = json.loads((ROOT / "tests" / "python" / "data" / "gpudrive_scene.schema.json")
                    .read_text(encoding="utf-8"))
NO_ROUTE_TAIL = (". A GPUDrive scene is a map and the agents driving it; a scene with no objects "
                 "loads, but there is nothing in it to control")


def small_town():
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]


def one_road(name="demo", **lane):
    m = Map(name)
    m.add_road([Lane(3.5, "backward", **lane), Lane(3.5, **lane)], start=(0.0, 0.0, 0.0),
               end=(100.0, 0.0, 0.0), name="main")
    return m


def scenario_file(tmp_path, text, name="scenario.yaml"):
    path = tmp_path / name
    path.write_text(text, encoding="utf-8")
    return path


def check_scene(scene):
    """The scene against the format: the schema, then what a schema cannot say."""
    jsonschema.validate(scene, SCHEMA)
    for agent in scene["objects"]:
        lengths = {len(agent[key]) for key in ("position", "heading", "velocity", "valid")}
        assert len(lengths) == 1
    assert [road["id"] for road in scene["roads"]] == list(range(len(scene["roads"])))


def test_the_small_town_scene_is_a_gpudrive_scene(tmp_path):
    town = small_town()
    path = tmp_path / "scene.json"
    assert town.export_gpudrive(path) is None
    written = path.read_bytes()
    assert written == town.to_gpudrive_json().encode("utf-8")
    assert b"\n" not in written
    scene = json.loads(written)
    check_scene(scene)
    assert scene["name"] == scene["scenario_id"] == "small town"
    assert {road["type"] for road in scene["roads"]} == {
        "lane", "road_line", "road_edge", "crosswalk"}
    [agent] = scene["objects"]
    assert len(agent["position"]) == 91 and agent["type"] == "vehicle"

    trace = json.loads((tmp_path / "scene.json.trace.json").read_text(encoding="utf-8"))
    assert trace["format"] == "gpudrive"
    assert [f["path"] for f in trace["files"]] == ["scene.json"]
    refs = [link["ref"] for link in trace["links"]]
    agents = [ref for ref in refs if ref.startswith("agent:")]
    assert agents and refs[:len(agents)] == agents
    assert all(ref.startswith("road:") for ref in refs[len(agents):])


def scene_of(m, **kw):
    return json.loads(m.to_gpudrive_json(**kw))


def agent_links(trace_path):
    trace = json.loads(trace_path.read_text(encoding="utf-8"))
    return [(link["ir"], link["role"]) for link in trace["links"]
            if link["ref"] == "agent:1"]


def defaults(tmp_path):
    scene = scene_of(one_road())
    assert (scene["name"], scene["scenario_id"]) == ("demo", "demo")
    [agent] = scene["objects"]
    assert len(agent["position"]) == 91
    assert (agent["length"], agent["width"], agent["height"]) == (4.6, 2.0, 1.6)
    # 10 m/s for 0.1 s: a metre a step along the backward lane/main/0, from x = 100.
    assert agent["position"][1]["x"] == pytest.approx(99.0)
    assert scene["metadata"]["tracks_to_predict"] == [{"track_index": 0, "difficulty": 0}]
    for name in (None, ""):
        assert scene_of(one_road(name))["scenario_id"] == "korvane"


def name_and_steps_only(tmp_path):
    base = scene_of(one_road())
    changed = scene_of(one_road(), name="other", steps=5)
    assert changed["name"] == "other" and changed["scenario_id"] == "demo"
    assert changed["objects"][0]["position"] == base["objects"][0]["position"][:5]
    assert changed["roads"] == base["roads"]


def speed_alone(tmp_path):
    base = scene_of(one_road())
    [agent] = scene_of(one_road(), speed=5.0)["objects"]
    assert agent["velocity"][0] == {"x": -5.0, "y": pytest.approx(0.0, abs=1e-12)}
    base_agent = base["objects"][0]
    assert {k: v for k, v in agent.items() if k not in ("position", "velocity")} == {
        k: v for k, v in base_agent.items() if k not in ("position", "velocity")}


def speed_over_no_agents(tmp_path):
    path = scenario_file(tmp_path, "agents: []\n")
    assert scene_of(one_road(), scenario=path)["objects"] == []
    [agent] = scene_of(one_road(), scenario=path, speed=5.0)["objects"]
    assert agent["velocity"][0]["x"] == -5.0


def route_of_lanes(tmp_path):
    town = small_town()
    town.export_gpudrive(tmp_path / "s.json", route=["north/0", "lane/east/1"])
    assert agent_links(tmp_path / "s.json.trace.json") == [
        ("lane/north/0", "route"), ("lane/east/1", "goal")]


def single_str_route(tmp_path):
    kind, message, notes = error_of(lambda: one_road().to_gpudrive_json(route="main/0"))
    assert kind is TypeError
    assert "route" in message + "".join(notes)


def empty_route(tmp_path):
    assert error_of(lambda: one_road().to_gpudrive_json(route=[])) == (
        ValueError, "the route is empty", ["while processing 'route'"])


def float_steps(tmp_path):
    kind, message, notes = error_of(lambda: one_road().to_gpudrive_json(steps=5.0))
    assert kind is TypeError and "steps" in "".join(notes)
    assert error_of(lambda: one_road().to_gpudrive_json(steps=-1))[0] is ValueError


def missing_scenario(tmp_path):
    path = tmp_path / "none.yaml"
    assert error_of(lambda: one_road().to_gpudrive_json(scenario=path)) == (
        ValueError, f"{path}: No such file or directory (os error 2)", [])


def pipe_scenario(tmp_path):
    path = tmp_path / "pipe"
    os.mkfifo(path)
    assert error_of(lambda: one_road().to_gpudrive_json(scenario=path)) == (
        ValueError, f"{path}: not a regular file", [])


def unusable_scenario(tmp_path):
    path = scenario_file(tmp_path, "agents: [{type: boat}]\n")
    assert error_of(lambda: one_road().gpudrive_warnings(path)) == (
        ValueError, f"the scenario is unusable: {path}: boat is not an agent type: GPUDrive "
        "knows vehicle, pedestrian and cyclist", [])


def validation_first(tmp_path):
    m = Map()
    m.add_road([Lane(3.5)], start=(-50, 0, 0), end=(50, 0, 0), form="motorway")
    m.add_road([Lane(3.5)], start=(0, -50, 0), end=(0, 50, 0))
    kind, message, _ = error_of(lambda: m.to_gpudrive_json(scenario=tmp_path / "none.yaml"))
    assert kind is ValueError and message.startswith("the map failed validation")


def missing_directory(tmp_path):
    m = one_road()
    path = tmp_path / "out" / "scene.json"
    assert error_of(lambda: m.export_gpudrive(path)) == (
        RuntimeError, f"{path}: No such file or directory (os error 2)", [])
    assert list(tmp_path.iterdir()) == []
    assert json.loads(m.to_gpudrive_json())["name"] == "demo"


def no_trace(tmp_path):
    one_road().export_gpudrive(str(tmp_path / "scene.json"), trace=False)
    assert [p.name for p in tmp_path.iterdir()] == ["scene.json"]


def scene_refused_after_preparing(tmp_path):
    # A scenario file's time step is refused as the file's, naming its key; an argument's as a
    # bad argument, naming it; nothing is written either way.
    path = scenario_file(tmp_path, "time_step: 0\n")
    assert error_of(lambda: one_road().export_gpudrive(tmp_path / "s.json", path)) == (
        ValueError, f"the scenario is unusable: {path}: time_step is 0 s, not greater than "
        "zero: the agents would get nowhere", [])
    assert error_of(lambda: one_road().export_gpudrive(tmp_path / "s.json", time_step=0.0)) == (
        ValueError, "time_step is 0 s, not greater than zero: the agents would get nowhere",
        ["while processing 'time_step'"])
    assert sorted(p.name for p in tmp_path.iterdir()) == ["scenario.yaml"]


@pytest.mark.parametrize("case", [
    defaults, name_and_steps_only, speed_alone, speed_over_no_agents, route_of_lanes,
    single_str_route, empty_route, float_steps, missing_scenario, pipe_scenario,
    unusable_scenario, validation_first, missing_directory, no_trace,
    scene_refused_after_preparing,
], ids=lambda case: case.__name__)
def test_the_methods(tmp_path, case):
    case(tmp_path)


ALWAYS = [1, 2, 8]


def sentence_numbers(warnings):
    """Which of the sentences of the format's own list each warning is, by its opening."""
    openings = {
        1: "GPUDrive is a plane", 2: "a GPUDrive lane is a centreline",
        3: "a GPUDrive scene has no terrain", 4: "a GPUDrive scene is roads and agents",
        5: "a GPUDrive scene is a plane", 6: "a GPUDrive scene has no structures",
        7: "a GPUDrive scene holds no lane topology", 8: "road element ids are the row index",
        9: "the scene format has no traffic-light", 10: "there is no stop-line element",
        11: "GPUDrive's map vocabulary", 12: "a scene carries no speed limits",
        13: "the scenario configures no agents", 14: "the scene name is",
        15: "the scenario id is", 16: "an agent's route names",
        17: "the longest track is", 18: "this scenario cannot be exported",
    }
    return [next(n for n, opening in openings.items() if w.startswith(opening))
            for w in warnings]


def land_without_cover():
    m = one_road()
    m.generate_land()
    return m


@pytest.mark.parametrize("make, scenario, numbers, exact", [
    (one_road, None, ALWAYS, {}),
    (lambda: one_road(speed_limit_kph=50), None, ALWAYS + [12], {}),
    (land_without_cover, None, [1, 2, 3, 8], {
        2: "a GPUDrive scene has no terrain and no land cover, so the map's 1 TIN surface and 0 "
           "land covers are not written"}),
    (one_road, "steps: 91\n", ALWAYS, {}),
    (one_road, "steps: 92\n", ALWAYS + [17], {
        3: "the longest track is 92 timesteps and the reader keeps 91, which is GPUDrive's "
           "episode length: the rest of every track is dropped as it loads"}),
    (one_road, "name: " + "n" * 31 + "\n", ALWAYS, {}),
    (one_road, "name: " + "n" * 32 + "\nscenario_id: " + "\u00e9" * 40 + "\n",
     ALWAYS + [14, 15], {
         3: "the scene name is 32 characters and the reader keeps 31, so it is written truncated",
         4: "the scenario id is 40 characters and the reader keeps 31, so it is written "
            "truncated"}),
    (one_road, "agents: []\n", ALWAYS + [13], {}),
    (one_road, "agents: [{route: {lanes: [x, main/1]}}]\n", ALWAYS + [16, 18], {
        3: "an agent's route names lane/x, which is not a lane of this map",
        4: "this scenario cannot be exported: no agent route could be found: lane/x is not a "
           "lane of this map" + NO_ROUTE_TAIL}),
], ids=["plain", "lane speed limit", "land", "91 steps", "92 steps", "31 characters",
        "32 characters", "no agents", "missing lane"])
def test_the_warnings(tmp_path, make, scenario, numbers, exact):
    m = make()
    path = None if scenario is None else scenario_file(tmp_path, scenario)
    warnings = m.gpudrive_warnings(path)
    assert sentence_numbers(warnings) == numbers
    for index, sentence in exact.items():
        assert warnings[index] == sentence
    if path is not None:
        assert warnings[:len(m.gpudrive_warnings())] == m.gpudrive_warnings()


def test_the_small_towns_warnings():
    warnings = small_town().gpudrive_warnings()
    assert sentence_numbers(warnings) == [1, 2, 5, 6, 7, 8, 9, 10, 12]
    assert warnings[4] == (
        "a GPUDrive scene holds no lane topology, so the map's 32 lane connections are not "
        "written; an agent's route is baked into its track instead")


def test_the_reader_limits_without_a_scenario():
    # A 7x7 grid town is more road elements than GPUDrive's reader keeps: the scene an export
    # without a scenario writes is checked too, and the sentence says how many are dropped.
    m = Map(name="grid")
    maps.build_grid_town(m, 7)
    warnings = m.gpudrive_warnings()
    assert warnings[-1] == ("the map is 1148 road elements and the reader keeps 956: the other "
                            "192 are dropped as it loads")
    assert len(json.loads(m.to_gpudrive_json())["roads"]) == 1148


def test_numbers_out_of_reach_are_null_free():
    m = one_road()
    # The fastest speed a map holds still gives numbers, never null; a faster one is refused.
    scene = scene_of(m, speed=1e9, steps=3)
    check_scene(scene)
    assert all(math.isfinite(p["x"]) for p in scene["objects"][0]["position"])
    assert error_of(lambda: m.to_gpudrive_json(speed=1e300))[::2] == (
        ValueError, ["while processing 'speed'"])


def lanes_apart(back: float, aside: float) -> str:
    """Road 1 (20 m along +x from the origin, lane -1 of 3.5 m) linked to road 2, which starts
    `back` metres behind road 1's end and `aside` to the left of it, as a file may have a
    movement between lanes that lie apart."""
    def road(number: int, x: float, y: float, link: str, lane_link: str) -> str:
        return (f'<road id="{number}" junction="-1" length="20"><link>{link}</link><planView>'
                f'<geometry s="0" x="{x!r}" y="{y!r}" hdg="0" length="20"><line/></geometry>'
                '</planView><lanes><laneSection s="0"><center><lane id="0" type="none"/>'
                f'</center><right><lane id="-1" type="driving"><link>{lane_link}</link>'
                '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></right></laneSection>'
                '</lanes></road>')
    return ('<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="7" name="apart"/>'
            + road(1, 0, 0, '<successor elementType="road" elementId="2" contactPoint="start"/>',
                   '<successor id="-1"/>')
            + road(2, 20 - back, aside, '<predecessor elementType="road" elementId="1" '
                   'contactPoint="end"/>', '<predecessor id="-1"/>')
            + "</OpenDRIVE>")


# The next lane's start behind the first one's end and beside it (metres), as the reader
# keeps such a movement: the track stepped back there (139 degrees for the first).
@pytest.mark.parametrize("back, aside", [(0.4, 0.35), (0.09, 0.52)])
def test_an_agent_crosses_a_movement_between_lanes_lying_apart_without_stepping_back(
        back, aside, tmp_path):
    from korvane import read_opendrive
    from lane_turns import MOST_TURN, turn_back
    path = tmp_path / "apart.xodr"
    path.write_text(lanes_apart(back, aside), encoding="utf-8")
    m = read_opendrive(path)
    assert m.connections() == [("lane/1/0", "lane/2/0")]
    # 0.25 m a step for 91 steps: 22.5 m, over the join.
    m.export_gpudrive(tmp_path / "scene.json", speed=2.5)
    [agent] = json.loads((tmp_path / "scene.json").read_text(encoding="utf-8"))["objects"]
    track = [(p["x"], p["y"]) for p in agent["position"]]
    assert turn_back(track, 0.01) < MOST_TURN
    # The lanes cut halfway back and bridged across: at 20 m the agent is half the step back
    # up the bridge, and it ends as far along road 2 as the bridge's width takes from it.
    bridge = 20 - back / 2
    assert track[80] == pytest.approx((bridge, -1.75 + back / 2), abs=1e-9)
    assert track[-1] == pytest.approx((22.5 - aside, aside - 1.75), abs=1e-9)


def test_docstrings_and_signatures():
    assert Map.export_gpudrive.__text_signature__ == (
        "($self, path, scenario=None, name=None, scenario_id=None, steps=None, time_step=None, "
        "speed=None, route=None, trace=True)")
    assert Map.to_gpudrive_json.__doc__.split("\n\n")[0] == (
        "The GPUDrive scene as a JSON string, with the same arguments as `export_gpudrive`.")
    assert Map.gpudrive_warnings.__doc__.splitlines()[0] == (
        "What a GPUDrive export loses, and what its scene runs up against.")
    assert Map.export_gpudrive.__doc__.splitlines()[-2:] == [
        "Also writes `<path>.trace.json` \u2014 which road element each lane and object became,",
        "and which lanes each agent drives \u2014 unless `trace` is false."]
