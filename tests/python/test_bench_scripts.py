"""The Python benchmarks run as docs/api.md gives them: every script answers `--help`, and
`stop_latency.py --over-earlier` goes through every export it times, `read` included, on a
small town. Times are printed, never checked (the C++ benchmarks are built by tools/test.sh)."""

import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BENCH = ROOT / "bench"
SCRIPTS = sorted(p.name for p in BENCH.glob("*.py") if "__main__" in p.read_text())


def run_bench(tmp_path, *args: str, timeout: float) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, *args], cwd=tmp_path, capture_output=True, text=True,
                          timeout=timeout)


def test_the_scripts_are_found():
    assert SCRIPTS == ["exports.py", "grid_town.py", "stop_latency.py", "sumo_netccfg.py",
                       "town_buildings.py"]


@pytest.mark.parametrize("script", SCRIPTS)
def test_help(tmp_path, script):
    done = run_bench(tmp_path, str(BENCH / script), "--help", timeout=60)
    assert done.returncode == 0 and done.stderr == "", done.stderr
    assert done.stdout.startswith(f"usage: {script}")
    assert list(tmp_path.iterdir()) == []


def test_stop_latency_over_an_earlier_export(tmp_path):
    done = run_bench(tmp_path, str(BENCH / "stop_latency.py"), "--over-earlier", "--size", "5",
                     timeout=600)
    assert done.returncode == 0, done.stderr
    rows = [line.split()[0] for line in done.stdout.splitlines()]
    assert rows == ["ir", "opendrive", "lanelet2", "osm", "gpudrive", "sumo", "clipgt",
                    "pointcloud", "read"]
    # Each timed call ends one way or the other and leaves the earlier export or its own whole,
    # never a mix of the two.
    for line in done.stdout.splitlines():
        assert line.count("KeyboardInterrupt") + line.count("returned") == 3, line
        assert line.count(", old") + line.count(", new") == 3, line
