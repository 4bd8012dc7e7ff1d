"""An export's argument that is wrong for what it means is refused at the call, before anything
is written, with a ValueError that begins with the argument and its value: CARLA's lengths below
zero and a sun below the nadir or past the zenith, GPUDrive's and ClipGT's steps, time step,
frame rate and speed. A number very near zero is said by the bound it misses rather than in the
hundreds of digits it takes without an exponent, and nothing blames a route that was never
looked for."""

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
    ("export_carla", "ground_extent", -1e-320, f"ground_extent is {LENGTH}"),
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
     "time_step is not greater than zero: the agents would get nowhere"),
    (lambda m, out: m.to_gpudrive_json(speed=-2), "speed",
     "speed is -2 m/s, below zero: an agent's speed is zero or more"),
    (lambda m, out: m.export_clipgt(out / "clip", frame_rate=1e-320), "frame_rate",
     "frame_rate is lower than a clip is timed at (at least 0.00001 Hz)"),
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
