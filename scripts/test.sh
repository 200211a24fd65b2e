#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the headless ones and,
# on an Xvfb server that this script starts and ends, the X11 ones; then the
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

# A private X server for the x11 tests, on a display number it picks itself.
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.05
done
if [ ! -s "$display_file" ]; then
  echo "test: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"
echo "test: Xvfb on $DISPLAY"

ctest --test-dir build --output-on-failure -j "$jobs"
echo "test: the same suite with the sanitizers"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
echo "test: the fuzzer, a fixed-seed run"
ctest --test-dir build-fuzz --output-on-failure -R '^viewer_fuzz'
