#!/usr/bin/env bash
# Developer loop without installing: builds the core, the C++ tests and the extension in
# build/dev, runs the C++ tests, then the Python tests against build/dev/pkg.
#   tools/dev.sh                 everything
#   tools/dev.sh native [ARGS]   C++ tests only (ARGS go to the test binary, e.g. --gtest_filter=Curve*)
#   tools/dev.sh python [ARGS]   Python tests only (ARGS go to pytest)
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
[ $# -gt 0 ] && shift
python3 tools/check_layers.py --cycles
# ccache, when present, is shared by every checkout: paths are hashed relative to the checkout.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/dev -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_MODULE=ON -DKORVANE_WERROR=ON >/dev/null
cmake --build build/dev -j "${JOBS:-4}"
if [ "$what" = all ] || [ "$what" = native ]; then
  ./build/dev/korvane_tests --gtest_brief=1 "$@"
fi
if [ "$what" = all ] || [ "$what" = python ]; then
  rm -rf build/dev/pkg && mkdir -p build/dev/pkg/korvane
  cp python/korvane/* build/dev/pkg/korvane/
  cp build/dev/_korvane*.so build/dev/pkg/korvane/
  # An absolute path, so that the scripts the tests run in folders of their own (the examples,
  # the benchmarks) import this build too rather than an installed korvane.
  PYTHONPATH="$PWD/build/dev/pkg" python3 -m pytest -q -rs -p no:cacheprovider tests/python "$@"
fi
