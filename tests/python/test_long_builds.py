"""Builds that once ran away, and long work stopped or refused in time: each runs in a process
of its own with a time limit, so a regression fails instead of hanging the suite."""

import os
import pathlib
import re
import signal
import subprocess
import sys
import textwrap
import time

HERE = pathlib.Path(__file__).resolve().parent
LIMIT = 120  # seconds; each case takes well under a second


def child_env(folder=None):
    """The test directory on the child's path, and the test's own folder (pytest's tmp_path)
    as FOLDER, for the files it writes."""
    env = {"PYTHONPATH": ":".join([str(HERE)] + sys.path)}
    if folder is not None:
        env["FOLDER"] = str(folder)
    return env


def run(code, folder=None):
    """What the child process printed; it has the test directory on its path."""
    done = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True,
        timeout=LIMIT, env=child_env(folder))
    assert done.returncode == 0, done.stderr
    return done.stdout.split("\n")[:-1]


def interrupt(code, delay, folder=None):
    """Runs `code`, which prints "ready" before its long call and one line when the call ends;
    sends SIGINT `delay` seconds after "ready" (from outside, as Ctrl-C does: the child holds
    the interpreter lock throughout). Returns that line, the seconds from the signal to it, and
    the rest of the output."""
    # Ctrl-C raises KeyboardInterrupt in the child even where this process was started with
    # SIGINT ignored (as a shell's background job is), which the child would inherit.
    code = "import signal\nsignal.signal(signal.SIGINT, signal.default_int_handler)\n" + \
        textwrap.dedent(code)
    child = subprocess.Popen(
        [sys.executable, "-c", code], stdout=subprocess.PIPE,
        stderr=subprocess.PIPE, text=True, env=child_env(folder))
    try:
        assert child.stdout.readline() == "ready\n"
        time.sleep(delay)
        sent = time.monotonic()
        os.kill(child.pid, signal.SIGINT)
        line = child.stdout.readline().strip()
        seconds = time.monotonic() - sent
        rest, errors = child.communicate(timeout=LIMIT)
    finally:
        child.kill()
    assert child.returncode == 0, errors
    return line, seconds, rest.split("\n")[:-1]


def test_a_width_knot_far_before_the_road_costs_nothing():
    # As far before it as a map holds a number (one farther is refused as the knot is given).
    assert run("""
        from korvane import Lane, Map
        m = Map()
        m.add_road([Lane(3, width_profile=[(-1e9, 3), (0, 4)])], start=(0, 0, 0),
                   end=(10, 0, 0))
        print(m.issues())
    """) == ["[]"]


def test_bridge_supports_near_a_junction_with_extreme_lanes():
    # A 1e6 m wide lane at a junction next to a bridge: no connecting lane that wide turns
    # between its road and the west road's end 10 m away, and the build says so in time; with
    # only the movements straight on, the bridge's supports stand beside it.
    assert run("""
        from korvane import Lane, Map
        for turning in (True, False):
            m = Map()
            two = lambda width=3.5: [Lane(width), Lane(width, "backward")]
            west = m.add_road(two(), start=(-60, 0, 0), end=(-10, 0, 0), name="west")
            east = m.add_road(two(), start=(10, 0, 0), end=(60, 0, 0), name="east")
            south = m.add_road(two(1e6), start=(0, -60, 0), end=(0, -10, 0), name="south")
            j = m.add_junction("j")
            m.connect(west, east, junction=j)
            if turning:
                m.connect(west, south, junction=j, ends=("end", "end"))
            m.add_road(two(), start=(-100, 20, 8), end=(100, 20, 8), name="over")
            m.add_bridge([("over", 20, 180)])
            try:
                print(len(m.issues()) >= 0)
            except ValueError as refused:
                print(str(refused).split(",")[0])
    """) == ["cannot connect road/west to road/south: through junction/j", "True"]


def test_ctrl_c_stops_a_build_and_leaves_the_map_as_it_was():
    # A map whose build would end in a refusal at its tenth stage, interrupted long before.
    assert run("""
        import signal
        from korvane import Map
        from maps import build_grid_town
        m = build_grid_town(Map(), 40).map
        m.add_bridge([("h0_0", 10, 40)])
        m.add_bridge([("h0_0", 30, 60)])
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
             "refused: structure/h0_0/bridge/1: spans[0] road/h0_0 30.0–60.0 is already carried "
             "by structure/h0_0/bridge/0"]


RIVER = """
    import math
    from korvane import Map

    def river():
        m = Map()
        m.add_river([(x, 200 * math.sin(math.pi * x / 1500), 100 - x / 1000)
                     for x in range(0, 30001, 50)], 20, 3, name="long")
        return m
"""


def test_ctrl_c_stops_the_land_of_a_long_river_and_leaves_the_map_as_it_was():
    # The land of a 30 km river takes a second or two to build; Ctrl-C a moment in stops it
    # within a fraction of one, and the map then builds the land a fresh map builds.
    line, seconds, rest = interrupt(textwrap.dedent(RIVER) + textwrap.dedent("""
        m = river()
        print("ready", flush=True)
        try:
            m.validate()
            print("built", flush=True)
        except KeyboardInterrupt:
            print("interrupted", flush=True)
        m.validate()
        print(m.tin_mesh("tin/land") == river().tin_mesh("tin/land"))
        print(len(m.tin_mesh("tin/land")[0]) > 200000)
    """), 0.3)
    assert line == "interrupted"
    assert seconds < 1.0
    assert rest == ["True", "True"]


def test_ctrl_c_stops_an_opendrive_export_before_it_writes(tmp_path):
    # The trace's fingerprint, worked out beside the export, does not hold the stop up; the
    # next export writes what an export of the map writes. (The export takes 0.3-0.6 s.)
    line, seconds, rest = interrupt("""
        import os
        from korvane import Map
        from maps import build_grid_town
        m = build_grid_town(Map(), 40).map
        m.validate()
        path = os.path.join(os.environ["FOLDER"], "town.xodr")
        print("ready", flush=True)
        try:
            m.export_opendrive(path)
            print("exported", flush=True)
        except KeyboardInterrupt:
            print("interrupted", flush=True)
        print(os.path.exists(path), os.path.exists(path + ".trace.json"))
        m.validate()
        m.export_opendrive(path)
        print(open(path).read() == m.to_opendrive_xml(), os.path.exists(path + ".trace.json"))
    """, 0.1, tmp_path)
    assert line == "interrupted"
    assert seconds < 1.0
    assert rest == ["False False", "True True"]


def test_ctrl_c_stops_a_carla_export_and_leaves_the_package_as_it_was(tmp_path):
    # A grid town's package written again after a street is added: Ctrl-C in the mesh build
    # or while the files are written (the export takes a second or more) leaves every file of
    # the first export and no temporary one; the next export writes the new package.
    line, seconds, rest = interrupt("""
        import hashlib, os, pathlib
        from korvane import Map
        from maps import build_grid_town, street_lanes
        m = build_grid_town(Map(name="grid"), 30).map
        folder = pathlib.Path(os.environ["FOLDER"])
        def files():
            return {str(p): hashlib.sha256(p.read_bytes()).hexdigest()
                    for p in sorted(folder.rglob("*")) if p.is_file()}
        m.export_carla(folder)
        before = files()
        m.add_road(street_lanes(), start=(-500, -500, 0), end=(-400, -500, 0), name="added")
        m.validate()
        print("ready", flush=True)
        try:
            m.export_carla(folder)
            print("exported", flush=True)
        except KeyboardInterrupt:
            print("interrupted", flush=True)
        print(files() == before, list(folder.rglob(".*.tmp")) == [])
        m.export_carla(folder)
        print(files() != before)
    """, 0.3, tmp_path)
    assert line == "interrupted"
    # Each file is synced to the disk before it replaces the last one; on a busy disk a sync
    # under way when the signal comes can take a second.
    assert seconds < 2.0
    assert rest == ["True True", "True"]


def test_ctrl_c_stops_reading_an_opendrive_file(tmp_path):
    # The 30x30 grid town's file (33 MB) read over and over, so that the signal finds a read
    # however quick one is; read again after the stop, it gives the same map.
    line, seconds, rest = interrupt("""
        import os
        from korvane import Map, read_opendrive
        from maps import build_grid_town
        path = os.path.join(os.environ["FOLDER"], "town.xodr")
        build_grid_town(Map(), 30).map.export_opendrive(path, trace=False)
        print("ready", flush=True)
        try:
            for _ in range(20):
                read_opendrive(path)
            print("read", flush=True)
        except KeyboardInterrupt:
            print("interrupted", flush=True)
        print(len(read_opendrive(path).lane_ids()))
    """, 0.3, tmp_path)
    assert line == "interrupted"
    assert seconds < 2.0
    assert rest == ["21840"]


def test_reading_out_of_memory_names_the_step(tmp_path):
    # The 30x30 grid town's file read where the process may take only 60 MiB more.
    lines = run("""
        import os, resource
        from korvane import Map, read_opendrive
        from maps import build_grid_town
        path = os.path.join(os.environ["FOLDER"], "town.xodr")
        build_grid_town(Map(), 30).map.export_opendrive(path, trace=False)
        with open("/proc/self/status") as status:
            size = next(int(line.split()[1]) for line in status if line.startswith("VmSize"))
        resource.setrlimit(resource.RLIMIT_AS, (size * 1024 + 60 * 2**20, resource.RLIM_INFINITY))
        try:
            read_opendrive(path)
        except MemoryError as error:
            print(error)
        resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
        print(len(read_opendrive(path).lane_ids()))
    """, tmp_path)
    assert re.fullmatch(r"OpenDRIVE reading, [a-z ]+: out of memory", lines[0]), lines
    assert lines[1:] == ["21840"]


def test_trace_files_that_never_end_are_refused_at_once(tmp_path):
    # A device that never ends, a FIFO nobody writes to and a file larger than a reader holds
    # (sparse: 3 GiB of nothing on disk) are refused before a byte is read.
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    sparse = tmp_path / "huge.trace.json"
    with open(sparse, "wb") as f:
        f.truncate(3 * 2**30)
    started = time.monotonic()
    assert run(f"""
        from korvane import Trace
        for call in (lambda p: Trace.load(p), lambda p: Trace().add(p),
                     lambda p: Trace().add_sumo_net(p)):
            for path in ("/dev/zero", {str(fifo)!r}, {str(sparse)!r}):
                try:
                    call(path)
                except ValueError as error:
                    print(error)
    """) == 3 * ["/dev/zero: not a regular file", f"{fifo}: not a regular file",
                 f"{sparse}: the file holds 3221225472 bytes, more than the 2147483648 a "
                 "file read whole may hold"]
    assert time.monotonic() - started < 30


def test_running_out_of_memory_names_the_step():
    # A land of 12 million nodes where the process may take only 200 MiB more: refused as
    # MemoryError saying where, and the map is unchanged.
    assert run("""
        import resource
        from korvane import Lane, Map
        m = Map()
        m.add_road([Lane(3.5)], start=(0, 0, 0), end=(100, 0, 0))
        m.generate_land(cell=0.5, margin=850)
        with open("/proc/self/status") as status:
            size = next(int(line.split()[1]) for line in status if line.startswith("VmSize"))
        resource.setrlimit(resource.RLIMIT_AS, (size * 1024 + 200 * 2**20, resource.RLIM_INFINITY))
        for _ in range(2):
            try:
                m.validate()
            except MemoryError as error:
                print(error)
        resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
        m.generate_land()
        print(m.issues())
    """) == 2 * ["land: out of memory placing 12272208 nodes"] + ["[]"]
