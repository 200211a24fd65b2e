#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the headless ones and,
# on an Xvfb server that this script starts and ends, the X11 ones; the X11
# ones again on a second server with a window manager (openbox); then the
# whole suite again in a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short fixed-seed run of the fuzzer built with clang.
# Exits non-zero on any failure, a sanitizer report included.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"

# Every report of a sanitizer ends the program with a failure status.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DMANDELBROT_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
# The test programs start many frames in one process and drop the previous
# one's history and frame by resetting the window system, where the program
# itself keeps both until it ends; those are not leaks of the program. (The
# real program started by the x11 tests inherits these suppressions; its
# history stays reachable from its globals until it ends.)
cat >build-asan/test-leaks.supp <<'SUPP'
leak:InitHistory
leak:PushView
leak:CObject::operator new
SUPP
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/build-asan/test-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DMANDELBROT_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target viewer_fuzz

# Private X servers for the x11 tests, on display numbers they pick
# themselves, and the window manager of the second one; all ended on exit.
pids=()
wm_home=""
cleanup() {
  # The last started first: the window manager before its server.
  local k
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do
    kill "${pids[k]}" 2>/dev/null || true
    wait "${pids[k]}" 2>/dev/null || true
  done
  [ -z "$wm_home" ] || rm -rf "$wm_home"
}
trap cleanup EXIT

# Starts an Xvfb and sets `display` to its display name.
start_xvfb() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" </dev/null >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.05
  done
  if [ ! -s "$display_file" ]; then
    rm -f "$display_file"
    echo "test: Xvfb did not start" >&2
    exit 1
  fi
  display=":$(head -n1 "$display_file")"
  rm -f "$display_file"
}

start_xvfb
export DISPLAY="$display"
echo "test: Xvfb on $DISPLAY"

ctest --test-dir build --output-on-failure -j "$jobs"

# The X11 tests once more, their windows now framed, placed, minimised and
# maximised by a window manager. Left out: the long session, for time, and
# the tests that use a server of their own or none, which would only repeat.
start_xvfb
wm_display="$display"
# Openbox's configuration is its installed default; its cache goes to a
# folder of this run's own.
wm_home=$(mktemp -d)
DISPLAY="$wm_display" XDG_CONFIG_HOME="$wm_home" XDG_CACHE_HOME="$wm_home" \
  openbox --sm-disable </dev/null >/dev/null 2>&1 &
pids+=($!)
# Ready once it has announced itself on the root window.
for _ in $(seq 100); do
  DISPLAY="$wm_display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
if ! DISPLAY="$wm_display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "test: openbox did not start on $wm_display" >&2
  exit 1
fi
echo "test: the x11 tests again, under openbox on $wm_display"
wm_start=$SECONDS
DISPLAY="$wm_display" ctest --test-dir build --output-on-failure -L x11 \
  -E '^(ViewerLongSession|ViewerLosingItsDisplay|ProbeLosingItsServer|ViewerWithoutDisplay)\.|ProbeWithoutDisplay\.'
echo "test: the run under openbox took $((SECONDS - wm_start)) s"
echo "test: the same suite with the sanitizers"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
echo "test: the fuzzer, a fixed-seed run"
ctest --test-dir build-fuzz --output-on-failure -R '^viewer_fuzz'
