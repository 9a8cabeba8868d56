# Shared by scripts/play, scripts/test and scripts/web: the Debian packages the game needs,
# installed when missing, and the configure-and-build step. Sourced, not run.

FB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

FB_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libglm-dev nlohmann-json3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev jq
  libtweeny-dev  # header-only, for the benchmarks only: the peer of the value tweens
  fonts-dejavu-core xdg-utils
)

# The browser build (scripts/web) also needs Debian's emscripten; its tests in a real browser
# (scripts/test) need chromium, driven from node.
FB_WEB_PACKAGES=(emscripten python3)
FB_BROWSER_TEST_PACKAGES=(chromium)

fb_missing_packages() {
  local missing=()
  for p in "${FB_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

# Installs what is missing: with apt-get when run as root, otherwise prints the one command to run.
fb_install_packages() {
  local missing
  missing=$(fb_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >/dev/null || {
      echo "apt-get could not install: $missing" >&2
      exit 1
    }
  else
    echo "Some Debian packages are missing. Run this once, then run this command again:"
    echo "  sudo apt-get install -y $missing"
    exit 1
  fi
}

# node and npm drive the browser tests and the frame benchmark. A machine may have them from
# elsewhere than Debian (Node.js's own packages carry npm inside), so the commands are looked for,
# and Debian's packages are installed only when one is missing.
fb_install_node() {
  command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 && return 0
  fb_install_packages nodejs npm
}

# playwright-core, the one npm package of the browser tests, at the version of the lock file; it
# drives the system's chromium and downloads no browser.
fb_browser_test_modules() {
  [ -d "$FB_ROOT/tests/web/node_modules/playwright-core" ] && return 0
  (cd "$FB_ROOT/tests/web" && npm ci --no-audit --no-fund --silent)
}

# fb_build DIR [cmake options...]: configures and builds everything into DIR. The options are set
# on every call (a no-op when unchanged), so the play and test commands agree on the build in build/.
fb_build() {
  local dir="$1"
  shift
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S "$FB_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null || exit 1
  cmake --build "$dir" -j "$jobs" || exit 1
}
