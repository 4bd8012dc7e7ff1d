#!/usr/bin/env bash
# Builds the C++ tests with the address and undefined-behaviour sanitizers (g++) in
# build/sanitize and runs them; any report fails the run. Not run by CI (the build takes a
# while): run it after a change that touches memory ownership.
#
#   bash tools/sanitize.sh [TEST ARGS]          (e.g. --gtest_filter='OpenDrive*')
#
# Leaks are checked at exit. The binding layer's tests embed the interpreter, whose own
# allocator keeps objects in arenas the leak checker does not look into, so that whatever
# they point to would be reported as leaked: PYTHONMALLOC=malloc gives the interpreter the
# system allocator instead, and the checker then follows its objects like any other memory.
# Nothing is suppressed: a Python object or a block of ours left unreachable is a report.
set -euo pipefail
cd "$(dirname "$0")/.."
export CXX="${CXX:-g++}"
build=build/sanitize
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_MODULE=OFF -DKORVANE_WERROR=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target korvane_tests
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export PYTHONMALLOC=malloc
"./$build/korvane_tests" --gtest_brief=1 "$@"
