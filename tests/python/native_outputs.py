"""Files the C++ tests write into their build folder for the Python tests to read back (the
small town's CARLA meshes, its CARLA package). tools/test.sh names them in environment
variables after its C++ run; otherwise the C++ test that writes one is run here, from the test
binary that tools/test.sh or tools/dev.sh built. With neither, the test fails saying so: a
check that reads nothing never passes."""

import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILDS = ("build/native", "build/dev")


def native_output(variable: str, written: str, gtest_filter: str) -> pathlib.Path:
    """The path named in `variable`, else `written` (relative to the build folder) as the C++
    tests matching `gtest_filter` write it afresh."""
    named = os.environ.get(variable)
    if named:
        return pathlib.Path(named)
    for build in BUILDS:
        binary = ROOT / build / "korvane_tests"
        if binary.is_file():
            done = subprocess.run([str(binary), f"--gtest_filter={gtest_filter}", "--gtest_brief=1"],
                                  capture_output=True, text=True, timeout=600)
            assert done.returncode == 0, done.stdout + done.stderr
            return ROOT / build / written
    pytest.fail(f"{variable} names nothing and no C++ test binary is built in {' or '.join(BUILDS)} "
                f"to write {written}: run tools/dev.sh native first, or name it in {variable}")
