#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and
# runs one for a bounded time on its seeds. Not run by CI.
#
#   bash tools/fuzz.sh [TARGET] [SECONDS]      (default: opendrive_read 60)
#
# Needs Debian's clang and libclang-rt-14-dev. Seeds of opendrive_read and opendrive_view (the
# OpenDRIVE viewer and the SVG writer): the .xodr files under
# tests/ and, when the korvane package imports (PYTHON names an interpreter where it does),
# exports of the README's example maps and the test maps, and netconvert's OpenDRIVE output
# of the networks the eclipse-sumo wheel ships. Seeds of fbx_read: the .fbx files under tests/
# and assimp's ASCII FBX of tests/data/viewer/carla_scene.obj.
# Findings land in build/fuzz/findings/TARGET/ (crash-*, leak-*, timeout-*); each becomes a
# case of the target's tests (tests/native/opendrive/read/, tests/native/viewer/).
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-opendrive_read}"
seconds="${2:-60}"
build=build/fuzz
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DKORVANE_BUILD_FUZZ=ON -DKORVANE_BUILD_MODULE=OFF -DKORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${KORVANE_JOBS:-3}" --target "korvane_fuzz_$target"

seeds="$build/seeds/$target"
findings="$build/findings/$target"
corpus="$build/corpus/$target"
mkdir -p "$seeds" "$findings" "$corpus"
if [ "$target" = opendrive_read ] || [ "$target" = opendrive_view ]; then
  find tests -name '*.xodr' -exec cp {} "$seeds/" \; 2>/dev/null || true
  "${PYTHON:-python3}" tools/fuzz_seeds.py "$seeds" || echo "fuzz: no exported seeds (korvane not importable)"
elif [ "$target" = fbx_read ]; then
  find tests -name '*.fbx' -exec cp {} "$seeds/" \; 2>/dev/null || true
  if command -v assimp >/dev/null; then
    assimp export tests/data/viewer/carla_scene.obj "$seeds/carla_scene_assimp.fbx" -ffbxa >/dev/null
  fi
fi
"$build/korvane_fuzz_$target" "$corpus" "$seeds" -max_total_time="$seconds" \
  -max_len=1000000 -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$findings/" \
  -print_final_stats=1
