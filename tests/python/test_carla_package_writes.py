"""A CARLA package exported again over an earlier one, in a child process that cannot finish:
a file-size limit, or a kill while the package's files are written. Either way the earlier
package is left as it was: every file with its earlier bytes, no file of the new export among
them. (A killed process cannot remove its temporary file, ".{name}.{pid}-{n}.tmp" beside the
file it was writing; a file-size limit leaves none.)"""

import hashlib
import os
import pathlib
import signal
import subprocess
import sys
import textwrap
import time

HERE = pathlib.Path(__file__).resolve().parent
LIMIT = 120  # seconds

# A street of buildings, as props: the map's FBX is small (no ground, no buildings), the
# buildings' FBX after it large.
STREET = """
    from korvane import Map
    from maps import street_lanes
    m = Map(name="Row")
    m.add_road(street_lanes(), start=(0, 0, 0), end=(300, 0, 0), name="main")
    m.generate_buildings()
    options = dict(buildings="props", verge_width=0, ground_extent=0)
"""
GRID = """
    from korvane import Map
    from maps import build_grid_town, street_lanes
    m = build_grid_town(Map(name="grid"), 8).map
    options = {}
"""


def package_files(directory: pathlib.Path):
    """Every file but the temporary ones, by its path in the package, with its SHA-256."""
    return {str(p.relative_to(directory)): hashlib.sha256(p.read_bytes()).hexdigest()
            for p in sorted(directory.rglob("*")) if p.is_file() and not p.name.endswith(".tmp")}


def temporaries(directory: pathlib.Path):
    return sorted(p.name for p in directory.rglob(".*.tmp"))


def export_twice(directory: pathlib.Path, town: str, before: str = "") -> subprocess.Popen:
    """A child that exports the town, prints "ready", then adds a street (every file of the
    package changes), exports it again and prints the outcome."""
    code = textwrap.dedent(before) + textwrap.dedent(town) + textwrap.dedent(f"""
        m.export_carla({str(directory)!r}, **options)
        print("ready", flush=True)
        m.add_road(street_lanes(), start=(-500, -500, 0), end=(-400, -500, 0), name="added")
        try:
            m.export_carla({str(directory)!r}, sun_altitude=10, **options)
            print("exported", flush=True)
        except RuntimeError as error:
            print("refused:", error, flush=True)
    """)
    return subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True,
                            env={"PYTHONPATH": os.pathsep.join([str(HERE)] + sys.path)})


def test_a_file_size_limit_leaves_the_earlier_package(tmp_path):
    # 64 KiB: the map's FBX and the .xodr fit, the buildings' FBX does not.
    child = export_twice(tmp_path, STREET, """
        import resource, signal
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    """)
    try:
        assert child.stdout.readline() == "ready\n"
        before = package_files(tmp_path)
        os.kill(child.pid, signal.SIGSTOP)  # the limit set from outside, before it goes on
        import resource
        resource.prlimit(child.pid, resource.RLIMIT_FSIZE, (1 << 16, 1 << 16))
        os.kill(child.pid, signal.SIGCONT)
        out, errors = child.communicate(timeout=LIMIT)
    finally:
        child.kill()
    assert child.returncode == 0, errors
    assert out.startswith(f"refused: {tmp_path}/Row/Row_Buildings.fbx: File too large")
    assert package_files(tmp_path) == before
    assert temporaries(tmp_path) == []


def test_a_kill_while_the_files_are_written_leaves_the_earlier_package(tmp_path):
    # Killed as the navigation OBJ is written, after the map's FBX and the .xodr.
    child = export_twice(tmp_path, GRID)
    try:
        assert child.stdout.readline() == "ready\n"
        before = package_files(tmp_path)
        deadline = time.monotonic() + LIMIT
        while not any(".grid.obj." in name for name in temporaries(tmp_path)):
            assert time.monotonic() < deadline and child.poll() is None
            time.sleep(0.0005)
        os.kill(child.pid, signal.SIGKILL)
        child.communicate(timeout=LIMIT)
    finally:
        child.kill()
    assert child.returncode == -signal.SIGKILL
    assert package_files(tmp_path) == before


def test_a_first_package_that_runs_out_of_memory_leaves_nothing(tmp_path):
    # A small town's package where the process may take only 5 MiB more (one thread, so that
    # no thread's stack is what runs out): MemoryError naming the export, and not even the
    # folders the package was to be written in are left.
    code = textwrap.dedent(f"""
        import os, resource
        from korvane import Map
        from maps import build_grid_town
        m = build_grid_town(Map(name="grid"), 6).map
        m.validate()
        with open("/proc/self/status") as status:
            size = next(int(l.split()[1]) for l in status if l.startswith("VmSize"))
        resource.setrlimit(resource.RLIMIT_AS, (size * 1024 + 5 * 2**20, resource.RLIM_INFINITY))
        try:
            m.export_carla({str(tmp_path / "package")!r})
        except MemoryError as error:
            print(error)
    """)
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(HERE)] + sys.path),
               KORVANE_THREADS="1")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          timeout=LIMIT, env=env, check=True)
    assert done.stdout.splitlines() == ["CARLA export: out of memory"]
    assert list(tmp_path.iterdir()) == []
