# Installs what korvane needs to build and test; safe to run again.
# Sourced by tools/install.sh and tools/test.sh.
set -euo pipefail
export PIP_ROOT_USER_ACTION=ignore PIP_DISABLE_PIP_VERSION_CHECK=1

KORVANE_APT_PACKAGES=(g++ cmake ninja-build libgtest-dev libssl-dev libgeographiclib-dev libpugixml-dev libyaml-dev)
KORVANE_PIP_PACKAGES=("scikit-build-core>=0.10" "cmake>=3.24" ninja "pytest>=7")
# What the tests add: ccache shares objects between the two builds; Chromium's headless shell
# draws the viewers' SVG documents (the one renderer here that honours their style sheet);
# assimp-utils loads the CARLA package's FBX files; osmium-tool checks the plain OSM files'
# order and references as OSM pipelines take them.
KORVANE_TEST_APT_PACKAGES=(ccache chromium-headless-shell assimp-utils osmium-tool)

# Extra Debian packages may be named as arguments (the test command adds its own).
korvane_install_deps() {
  local missing=()
  for pkg in "${KORVANE_APT_PACKAGES[@]}" "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
  python3 -m pip install -q "${KORVANE_PIP_PACKAGES[@]}"
}
