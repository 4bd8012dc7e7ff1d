"""An export's argument that is wrong for what it means is refused at the call, before anything
is written, with a ValueError that begins with the argument and its value: CARLA's lengths below
zero and a sun below the nadir or past the zenith, GPUDrive's and ClipGT's steps, time step,
frame rate and speed, ClipGT's clip id. A number very near zero or very large is written with an
exponent rather than in the hundreds of digits it takes without one, and nothing blames a route
that was never looked for. A scenario file's values are held to the same bounds, refused naming
the file and the key."""

import json

import pytest

from error_capture import error_of
from korvane import Lane, Map

LENGTH = "below zero: a length is zero or more"
ALTITUDE = "an altitude is from -90 to 90 degrees above the horizon"


def one_road():
    m = Map(name="demo")
    m.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(100, 0, 0), name="main")
    return m


@pytest.mark.parametrize("method, argument, value, message", [
    ("export_carla", "sun_altitude", 1000.0,
     f"sun_altitude is 1000 degrees, past the zenith: {ALTITUDE}"),
    ("export_carla", "sun_altitude", -500.0,
     f"sun_altitude is -500 degrees, past the nadir: {ALTITUDE}"),
    ("export_carla", "kerb_height", -1.0, f"kerb_height is -1 m, {LENGTH}"),
    ("export_carla", "verge_width", -5.0, f"verge_width is -5 m, {LENGTH}"),
    ("export_carla", "ground_extent", -1e-320, f"ground_extent is -1e-320 m, {LENGTH}"),
    ("carla_warnings", "kerb_height", -0.5, f"kerb_height is -0.5 m, {LENGTH}"),
    ("export_pointcloud_map", "verge_width", -1, f"verge_width is -1 m, {LENGTH}"),
])
def test_carla_arguments_out_of_their_range(tmp_path, method, argument, value, message):
    m = one_road()
    call = getattr(m, method)
    args = () if method == "carla_warnings" else (tmp_path / "out",)
    assert error_of(lambda: call(*args, **{argument: value})) == (
        ValueError, message, [f"while processing '{argument}'"])
    assert list(tmp_path.iterdir()) == []


def test_carla_arguments_at_the_ends_of_their_range(tmp_path):
    m = one_road()
    for arguments in ({"kerb_height": -0.0}, {"verge_width": 0, "ground_extent": 0}):
        assert m.carla_warnings(**arguments), arguments
    # -0 is a length of zero, and said as one.
    zero_verge = m.carla_warnings(verge_width=-0.0)
    assert zero_verge == m.carla_warnings(verge_width=0.0)
    assert zero_verge[0].startswith("the land past the 0 m verge is at the roads' own heights")
    # The sun at the zenith and at the nadir; its azimuth is a direction, whatever turn it is
    # given as.
    for altitude in (90, -90.0):
        m.export_carla(tmp_path / str(altitude), sun_altitude=altitude, sun_azimuth=370,
                       trace=False)
        script = next((tmp_path / str(altitude)).glob("*.py")).read_text()
        assert f"SUN_ALTITUDE = {altitude:g}" in script and "SUN_AZIMUTH = 370" in script


@pytest.mark.parametrize("call, argument, message", [
    (lambda m, out: m.export_gpudrive(out / "s.json", steps=10000001), "steps",
     "steps: 10000001 timesteps of 1 agent are more than the 10000000 samples a scene holds "
     "(agents times timesteps); GPUDrive's reader keeps 91 timesteps"),
    (lambda m, out: m.to_gpudrive_json(steps=0), "steps",
     "steps is 0: a scene of no timesteps has nothing to drive through it"),
    (lambda m, out: m.export_gpudrive(out / "s.json", time_step=-0.5), "time_step",
     "time_step is -0.5 s, not greater than zero: the agents would get nowhere"),
    (lambda m, out: m.to_gpudrive_json(time_step=-1e-320), "time_step",
     "time_step is -1e-320 s, not greater than zero: the agents would get nowhere"),
    (lambda m, out: m.to_gpudrive_json(speed=-2), "speed",
     "speed is -2 m/s, below zero: an agent's speed is zero or more"),
    (lambda m, out: m.export_clipgt(out / "clip", frame_rate=1e-320), "frame_rate",
     "frame_rate is 1e-320 Hz, lower than a clip is timed at (at least 0.00001 Hz)"),
    (lambda m, out: m.export_clipgt(out / "clip", frame_rate=0.000009), "frame_rate",
     "frame_rate is 0.000009 Hz, lower than a clip is timed at (at least 0.00001 Hz)"),
    (lambda m, out: m.export_clipgt(out / "clip", speed=0), "speed",
     "speed is 0 m/s, slower than a clip is driven at (at least 0.000001 m/s)"),
    (lambda m, out: m.export_clipgt(out / "clip", route=["nowhere"]), "route",
     "route: lane/nowhere is not a lane of this map"),
])
def test_scene_and_clip_arguments(tmp_path, call, argument, message):
    kind, said, notes = error_of(lambda: call(one_road(), tmp_path))
    assert (kind, said, notes) == (ValueError, message, [f"while processing '{argument}'"])
    assert len(said) < 200
    if argument != "route":
        assert "route" not in said
    assert list(tmp_path.iterdir()) == []


AGENT_SPEED = "below zero: an agent's speed is zero or more"
AGENT_SIZE = "below zero: an agent's size is zero or more"
CLIP_ID_TAIL = ("cannot be a clip id: a ClipGT clip names every one of its files "
                "{clip_id}.{layer}.parquet, so the id has to be a single path component with no "
                "separators and no dots")


@pytest.mark.parametrize("export, text, arguments, message", [
    ("gpudrive", "steps: 0\n", {},
     "steps is 0: a scene of no timesteps has nothing to drive through it"),
    ("gpudrive", "time_step: 0\n", {},
     "time_step is 0 s, not greater than zero: the agents would get nowhere"),
    ("gpudrive", "agents:\n  - speed: 3\n  - speed: -1\n", {},
     f"agents[1].speed is -1 m/s, {AGENT_SPEED}"),
    ("gpudrive", "agents: [{length: -1}]\n", {}, f"agents[0].length is -1 m, {AGENT_SIZE}"),
    ("gpudrive", "agents: [{speed: 1e308}]\n", {},
     "agents[0].speed is 1e+308, beyond what a map holds: its numbers are within ±1000000000"),
    # An argument replaces only what it names.
    ("gpudrive", "steps: 5\nagents: [{speed: 2}, {speed: -1}]\n", {"speed": 4.0, "steps": 10},
     f"agents[1].speed is -1 m/s, {AGENT_SPEED}"),
    ("clipgt", "frame_rate: 0\n", {},
     "frame_rate is 0 Hz, lower than a clip is timed at (at least 0.00001 Hz)"),
    ("clipgt", "speed: -5\nframe_rate: 5\n", {"frame_rate": 10.0},
     "speed is -5 m/s, slower than a clip is driven at (at least 0.000001 m/s)"),
    ("clipgt", "clip_id: run.01\n", {}, f'clip_id: "run.01" {CLIP_ID_TAIL}'),
    ("clipgt", "clip_id: " + "a" * 227 + "\n", {},
     "clip_id: a clip id of 227 bytes is too long: a ClipGT clip names its files "
     "{clip_id}.{layer}.parquet, and a file's name holds at most 255 bytes, so the id at most "
     "226"),
], ids=["steps 0", "time step 0", "speed -1", "length -1", "speed 1e308", "second agent",
        "frame rate 0", "clip speed", "clip id dot", "clip id long"])
def test_scenario_files_held_to_the_arguments_bounds(tmp_path, export, text, arguments, message):
    # Refused at the call as the file it is, naming the file and the key, as a scenario file
    # is refused for anything else: ValueError, before anything is written, and never as a
    # route that could not be found. The warnings refuse the same file alike.
    path = tmp_path / "s.yaml"
    path.write_text(text)
    out = tmp_path / "out"
    m = one_road()
    if export == "gpudrive":
        calls = [lambda: m.export_gpudrive(out, path, **arguments),
                 lambda: m.gpudrive_warnings(path)]
    else:
        calls = [lambda: m.export_clipgt(out, path, **arguments), lambda: m.clipgt_warnings(path)]
    for call in calls:
        assert error_of(call) == (ValueError, f"the scenario is unusable: {path}: {message}", [])
    assert "route" not in message
    assert [p.name for p in tmp_path.iterdir()] == ["s.yaml"]


def test_a_value_an_argument_replaces_is_not_the_files_to_refuse(tmp_path):
    # The argument replaces the file's value, which then makes nothing, and is held to the
    # bound itself.
    m = one_road()
    path = tmp_path / "s.yaml"
    path.write_text("steps: 0\ntime_step: -1\nagents: [{speed: -3}]\n")
    scene = json.loads(m.to_gpudrive_json(path, steps=3, time_step=0.5, speed=2.0))
    assert len(scene["objects"][0]["position"]) == 3
    assert error_of(lambda: m.to_gpudrive_json(path, steps=3, time_step=0.5, speed=-2.0)) == (
        ValueError, "speed is -2 m/s, below zero: an agent's speed is zero or more",
        ["while processing 'speed'"])
    path.write_text("clip_id: run.01\nframe_rate: 0\nspeed: 0\n")
    # Without the arguments (the warnings take none), the file is refused as it stands.
    assert error_of(lambda: m.clipgt_warnings(path))[1].startswith(
        f"the scenario is unusable: {path}: clip_id: ")
    pytest.importorskip("pyarrow")
    assert m.export_clipgt(tmp_path / "clip", path, clip_id="run-01", frame_rate=10.0,
                           speed=5.0, trace=False) == "run-01"


def test_a_clip_id_too_long_for_its_files_is_refused_at_the_call(tmp_path):
    m = one_road()
    out = tmp_path / "clip"
    too_long = ("a clip id of {} bytes is too long: a ClipGT clip names its files "
                "{{clip_id}}.{{layer}}.parquet, and a file's name holds at most 255 bytes, so the "
                "id at most 226")
    assert error_of(lambda: m.export_clipgt(out, clip_id="a" * 227)) == (
        ValueError, too_long.format(227), ["while processing 'clip_id'"])
    assert list(tmp_path.iterdir()) == []
    # So is a map whose name makes one, said of the name rather than of an argument not given.
    named = Map(name="n é" * 100)
    named.add_road([Lane(3.5)], start=(0, 0, 0), end=(50, 0, 0))
    assert error_of(lambda: named.export_clipgt(out)) == (
        ValueError, too_long.format(300) + "; this one is the map's name, as no clip_id is given",
        [])
    assert list(tmp_path.iterdir()) == []
    # At the most, every file is written.
    pytest.importorskip("pyarrow")
    assert m.export_clipgt(out, clip_id="a" * 226) == "a" * 226
    assert max(len(p.name) for p in out.iterdir()) == 255
