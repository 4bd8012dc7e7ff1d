"""Builds that once ran away: each runs in a process of its own with a time limit, so a
regression fails instead of hanging the suite."""

import pathlib
import subprocess
import sys
import textwrap

HERE = pathlib.Path(__file__).resolve().parent
LIMIT = 120  # seconds; each case takes well under a second


def run(code):
    """What the child process printed; it has the test directory on its path."""
    done = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True,
        timeout=LIMIT, env={"PYTHONPATH": ":".join([str(HERE)] + sys.path)})
    assert done.returncode == 0, done.stderr
    return done.stdout.split("\n")[:-1]


def test_a_width_knot_far_before_the_road_costs_nothing():
    assert run("""
        from korvane import Lane, Map
        m = Map()
        m.add_road([Lane(3, width_profile=[(-1e17, 3), (0, 4)])], start=(0, 0, 0),
                   end=(10, 0, 0))
        print(m.issues())
    """) == ["[]"]


def test_bridge_supports_near_a_junction_with_extreme_lanes():
    # A 1e6 m wide lane at a junction next to a bridge: its connecting roads are long curves.
    assert run("""
        from korvane import Lane, Map
        m = Map()
        two = lambda width=3.5: [Lane(width), Lane(width, "backward")]
        west = m.add_road(two(), start=(-60, 0, 0), end=(-10, 0, 0), name="west")
        east = m.add_road(two(), start=(10, 0, 0), end=(60, 0, 0), name="east")
        south = m.add_road(two(1e6), start=(0, -60, 0), end=(0, -10, 0), name="south")
        j = m.add_junction("j")
        m.connect(west, east, junction=j)
        m.connect(west, south, junction=j, ends=("end", "end"))
        m.add_road(two(), start=(-100, 20, 8), end=(100, 20, 8), name="over")
        m.add_bridge([("over", 20, 180)])
        print(len(m.issues()) >= 0)
    """) == ["True"]


def test_ctrl_c_stops_a_build_and_leaves_the_map_as_it_was():
    # A map whose build would end in a refusal at its tenth stage, interrupted long before.
    assert run("""
        import signal
        from korvane import Map
        from maps import build_grid_town
        m = build_grid_town(Map(), 40).map
        m.add_bridge([("h0_0", 10, 10.5)])
        signal.signal(signal.SIGALRM, signal.default_int_handler)
        signal.setitimer(signal.ITIMER_REAL, 0.05)
        try:
            m.validate()
            print("built")
        except KeyboardInterrupt:
            print("interrupted")
        except ValueError as error:
            print("refused:", error)
        signal.setitimer(signal.ITIMER_REAL, 0)
        try:
            m.validate()
        except ValueError as error:
            print("refused:", error)
    """) == ["interrupted",
             "refused: road/h0_0 10.0–10.5 is not a stretch of a road 80.0 m long"]
