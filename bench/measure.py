"""What the Python benchmarks share: processes timed from outside, the process's own peak,
and SUMO's netgenerate and netconvert found (or installed in the bench's own virtual
environment) and run on the grid town, and the bytes an export wrote.

    from measure import run_process, find_sumo, size_of
"""

from __future__ import annotations

import os
import pathlib
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
DEFAULT_SUMO_VENV = HERE.parent / "build" / "bench" / "sumo-venv"
MIB = 1024 * 1024


def peak_bytes() -> int:
    """This process's peak resident memory so far."""
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def size_of(path: pathlib.Path) -> int:
    """The bytes of a file and its trace, or of every file under a directory."""
    if path.is_dir():
        return sum(f.stat().st_size for f in path.rglob("*") if f.is_file())
    trace = pathlib.Path(f"{path}.trace.json")
    return path.stat().st_size + (trace.stat().st_size if trace.exists() else 0)


def run_process(argv: list[str], env: dict | None = None, cwd: pathlib.Path | None = None) -> dict:
    """Runs argv to its end (in `cwd` when given): wall and CPU seconds, peak memory and standard
    output."""
    with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
        started = time.perf_counter()
        proc = subprocess.Popen(argv, stdout=stdout, stderr=stderr, env=env, cwd=cwd)
        # wait4 reaps the child with its own accounting (its children's included).
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - started
        proc.returncode = os.waitstatus_to_exitcode(status)
        stdout.seek(0), stderr.seek(0)
        out, err = stdout.read(), stderr.read()
    if proc.returncode != 0:
        raise SystemExit(f"{argv[0]} failed ({proc.returncode}):\n{err.decode(errors='replace')}")
    return {"wall": wall, "cpu": usage.ru_utime + usage.ru_stime, "peak": usage.ru_maxrss * 1024,
            "stdout": out}


# --- SUMO ------------------------------------------------------------------------------------

def sumo_home_of(python: str) -> pathlib.Path | None:
    try:
        home = subprocess.run([python, "-c", "import sumo; print(sumo.SUMO_HOME)"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None
    return pathlib.Path(home)


def find_sumo(venv: pathlib.Path) -> tuple[dict[str, str], dict] | None:
    """The netgenerate and netconvert to run, and the environment to run them in: from the
    bench's own virtual environment, then this interpreter (the PyPI package `eclipse-sumo`),
    then PATH."""
    for python in (venv / "bin" / "python", pathlib.Path(sys.executable)):
        home = sumo_home_of(str(python)) if python.exists() else None
        if home and (home / "bin" / "netconvert").exists():
            env = dict(os.environ, SUMO_HOME=str(home))
            return {t: str(home / "bin" / t) for t in ("netgenerate", "netconvert")}, env
    tools = {t: shutil.which(t) for t in ("netgenerate", "netconvert")}
    if all(tools.values()):
        return tools, dict(os.environ)
    return None


def setup_sumo(venv: pathlib.Path) -> None:
    subprocess.run([sys.executable, "-m", "venv", str(venv)], check=True)
    subprocess.run([str(venv / "bin" / "python"), "-m", "pip", "install", "-q", "eclipse-sumo"],
                   check=True)


def sumo_grid(n: int, tools: dict[str, str], env: dict) -> dict:
    """bench/grid.py's town as SUMO makes it: an N x N grid 100 m apart with its traffic lights
    guessed (`netgenerate`), then written as OpenDRIVE (`netconvert`), each a process of its
    own; `process` is the two together (time: their sum; memory: the larger peak)."""
    with tempfile.TemporaryDirectory(prefix=f"sumo{n}-") as out:
        net, xodr = pathlib.Path(out, "grid.net.xml"), pathlib.Path(out, "grid.xodr")
        generate = run_process([tools["netgenerate"], "--grid", f"--grid.number={n}",
                                "--grid.length=100", "--tls.guess", "-o", str(net)], env)
        generate["bytes"] = net.stat().st_size
        convert = run_process([tools["netconvert"], "-s", str(net), "--opendrive-output",
                               str(xodr)], env)
        convert["bytes"] = xodr.stat().st_size
        with xodr.open("rb") as f:
            roads = sum(chunk.count(b"<road ") for chunk in iter(lambda: f.read(MIB), b""))
    for proc in (generate, convert):
        del proc["stdout"]
    both = {"wall": generate["wall"] + convert["wall"], "cpu": generate["cpu"] + convert["cpu"],
            "peak": max(generate["peak"], convert["peak"]), "bytes": convert["bytes"]}
    return {"netgenerate": generate, "netconvert": convert, "process": both, "roads": roads}
