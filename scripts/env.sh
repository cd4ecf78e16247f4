# Shared settings of scripts/run and scripts/test (sourced, not run).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The local development service; scripts/test uses its own port so a running app does not collide.
DEV_HOST=127.0.0.1
RUN_DEV_PORT="${RUN_DEV_PORT:-8730}"
# scripts/run without a display: the browser build's port, and how long a server may take to start
RUN_WEB_PORT="${RUN_WEB_PORT:-8731}"
RUN_START_TIMEOUT="${RUN_START_TIMEOUT:-30}"
TEST_DEV_PORT="${TEST_DEV_PORT:-18730}"

# Builds the client into $2 against the service origin $1 (a client build for the shell unless $3 is "browser").
# A relative $2 is taken from the caller's folder (vite would take it from client/).
build_client () {
  local origin="$1" out kind="${3:-client}"
  out="$(realpath -m -- "$2")"
  local settings=(-u API_BASE_URL CLIENT=true CLIENT_ALLOW_HTTP=true)
  [ "$kind" = browser ] && settings=(-u CLIENT -u API_BASE_URL -u CLIENT_ALLOW_HTTP)
  (cd "$ROOT" && env "${settings[@]}" SERVER_URL="$origin" node_modules/.bin/vite build --logLevel warn --outDir "$out")
}

# Configures and builds the native side against the service origin $1 into $2 (further arguments
# go to cmake): every target, or only those named in SHELL_TARGETS (and what they are built from).
build_shell () {
  local origin="$1" dir="$2"; shift 2
  cmake -S "$ROOT" -B "$dir" -G Ninja -DSERVER_URL="$origin" -DDIST_CLIENT_DIR="$ROOT/dist-client" -DORVANTI_REQUIRE_CLIENT=ON "$@" >/dev/null
  # shellcheck disable=SC2086 # a list of target names
  cmake --build "$dir" ${SHELL_TARGETS:+--target $SHELL_TARGETS}
}
