#!/usr/bin/env bash
# Builds and runs every test: the C++ units, then the Python package and its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
korvane_install_deps "${KORVANE_TEST_APT_PACKAGES[@]}"

# The C++ tests and the package compile the same core: ccache, with paths taken relative to
# the checkout, lets the package's build reuse the objects of the first. Both builds name the
# compiler alike, since ccache tells compilers apart by the name they are called by.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CXX="${CXX:-g++}"
launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache

# Includes stay within their layers (see the table in tools/check_layers.py), and the type
# stubs are what the module's signature tables make.
python3 tools/check_layers.py --cycles
python3 tools/make_stubs.py --check

jobs=$(nproc)
# The benchmarks (bench/*.cpp) are built with the tests, on the same core, so that they cannot
# stop compiling unnoticed; they are not run here.
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release "$launcher" \
  -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_BENCH=ON -DKORVANE_BUILD_MODULE=OFF \
  -DKORVANE_WERROR=ON >/dev/null
cmake --build build/native -j "$jobs"
# The C++ tests leave what the Python tests read back (the small town's CARLA meshes and
# package) in a folder of this run's own.
native_outputs=$(mktemp -d -t korvane-native-XXXXXX)
trap 'rm -rf "$native_outputs"' EXIT
KORVANE_NATIVE_OUTPUTS="$native_outputs" ./build/native/korvane_tests --gtest_brief=1

python3 -m pip install -q --no-build-isolation \
  --config-settings=cmake.define.KORVANE_WERROR=ON \
  --config-settings=cmake.define.CMAKE_CXX_COMPILER_LAUNCHER=ccache ".[test]"
# Run from outside the checkout so the installed package is the one imported. The C++ tests
# wrote the small town's CARLA meshes as OBJ for test_carla_meshes.py, and its CARLA package for
# test_carla_package.py, into $native_outputs. test_fresh_install.py installs the checkout once more, as
# tools/install.sh does, into a bare virtual environment (the build above is reused) and runs
# the quickstart with it. -rs prints why any test was skipped.
KORVANE_CARLA_MESHES_OBJ="$native_outputs/carla_surface_meshes.obj" \
  KORVANE_CARLA_PACKAGE="$native_outputs/carla_package" KORVANE_FRESH_INSTALL=1 \
  python3 -m pytest -q -rs -p no:cacheprovider --rootdir=. tests/python
