"""Files the C++ tests write for the Python tests to read back (the small town's CARLA meshes,
its CARLA package). tools/test.sh runs the C++ tests with KORVANE_NATIVE_OUTPUTS naming a
folder of its own and names the files in environment variables; otherwise the C++ test that
writes one is run here, from the test binary that tools/test.sh or tools/dev.sh built, into a
folder of this run's own. With neither, the test fails saying so: a check that reads nothing
never passes."""

import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILDS = ("build/native", "build/dev")


def native_output(variable: str, written: str, gtest_filter: str,
                  folder: pathlib.Path) -> pathlib.Path:
    """The path named in `variable`, else `written` (relative to `folder`) as the C++ tests
    matching `gtest_filter` write it afresh into `folder`."""
    named = os.environ.get(variable)
    if named:
        return pathlib.Path(named)
    for build in BUILDS:
        binary = ROOT / build / "korvane_tests"
        if binary.is_file():
            done = subprocess.run([str(binary), f"--gtest_filter={gtest_filter}", "--gtest_brief=1"],
                                  capture_output=True, text=True, timeout=600,
                                  env={**os.environ, "KORVANE_NATIVE_OUTPUTS": str(folder)})
            assert done.returncode == 0, done.stdout + done.stderr
            return folder / written
    pytest.fail(f"{variable} names nothing and no C++ test binary is built in {' or '.join(BUILDS)} "
                f"to write {written}: run tools/dev.sh native first, or name it in {variable}")
