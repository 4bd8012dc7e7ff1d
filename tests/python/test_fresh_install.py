"""The README's first command on a machine that has nothing else: a virtual environment
without the system's packages, the checkout installed into it by tools/install.sh (no
extras), and examples/quickstart.py run with it. It builds the package once more (the
compiler cache makes that cheap after tools/test.sh's own build), so it runs where
tools/test.sh asks for it (KORVANE_FRESH_INSTALL=1) or with KORVANE_FULL=1."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]

pytestmark = pytest.mark.skipif(
    not (os.environ.get("KORVANE_FRESH_INSTALL") or os.environ.get("KORVANE_FULL")),
    reason="builds the package into a bare virtual environment: "
           "KORVANE_FRESH_INSTALL=1 (tools/test.sh) or KORVANE_FULL=1 runs it")


def test_the_quickstart_runs_on_what_the_install_step_puts_there(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", str(venv)], check=True)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    env.update(PATH=f"{venv / 'bin'}{os.pathsep}{env['PATH']}", VIRTUAL_ENV=str(venv))
    # The package's build is tools/test.sh's own (same flags, same compiler cache), so its
    # objects come from the cache.
    env["CMAKE_ARGS"] = "-DKORVANE_WERROR=ON"
    if shutil.which("ccache"):
        env.update(CCACHE_BASEDIR=str(ROOT), CCACHE_NOHASHDIR="1", CXX=env.get("CXX", "g++"))
        env["CMAKE_ARGS"] += " -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    install = subprocess.run(["bash", "tools/install.sh"], cwd=ROOT, env=env,
                             capture_output=True, text=True, timeout=1800)
    assert install.returncode == 0, install.stdout + install.stderr

    python = str(venv / "bin" / "python")
    bare = subprocess.run([python, "-c", "import sys, lanelet2; print(sys.prefix)"], env=env,
                          capture_output=True, text=True)
    assert bare.returncode != 0, "the environment sees the system's packages"

    done = subprocess.run([python, str(ROOT / "examples" / "quickstart.py"), "town"],
                          cwd=tmp_path, env=env, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    town = tmp_path / "town"
    for written in ("quickstart.xodr", "quickstart.osm", "sumo/quickstart.netccfg",
                    "carla/quickstart/quickstart.fbx", "clipgt/quickstart.lane.parquet",
                    "quickstart.svg"):
        assert (town / written).stat().st_size > 0, written
