#!/usr/bin/env bash
# A person who starts qor-issue-log from a desktop sees what stops it: under a virtual X display
# (xvfb-run), a missing file, a project file that cannot be read and a project open in another
# window each show a message box named "qor-issue-log", and the program still exits 2 with its one
# line on stderr once the box is closed (Return, through xdotool).
# Usage: desktop-fault-test.sh PROGRAM WORK_FOLDER. Exit 77 (skipped) without xvfb-run or xdotool.
set -u
program="$1"
work="$2"
if [[ -z "${INSIDE_XVFB:-}" ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "no xvfb-run or xdotool"; exit 77; }
  # A display number of its own to start from: two suites at once (-a alone) could race for one.
  INSIDE_XVFB=1 exec xvfb-run -a -n $((100 + $$ % 400)) -s "-screen 0 1024x768x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export LSAN_OPTIONS="suppressions=$(dirname "$0")/desktop-lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
rm -rf "$work" && mkdir -p "$work"
failures=0

# Runs the program with $@, closes the box it shows, and checks the exit code, the one stderr line
# (starting with $expected) and that a box was shown.
expect_box() {
  local expected="$1"; shift
  "$program" "$@" 2>"$work/err" >/dev/null &
  local pid=$! window="" found=""
  # Return is pressed again until the box is gone: on a loaded machine a box may be shown before
  # it takes keys, and one lost key must not leave the program waiting for ever.
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    window=$(xdotool search --pid "$pid" --onlyvisible --name '^qor-issue-log$' 2>/dev/null | head -1)
    if [[ -n "$window" ]]; then
      found=$window
      xdotool windowactivate --sync "$window" >/dev/null 2>&1
      xdotool key --window "$window" Return >/dev/null 2>&1
    fi
    sleep 0.1
  done
  window=$found
  kill -0 "$pid" 2>/dev/null && kill "$pid"
  wait "$pid"
  local code=$?
  local lines; lines=$(grep -c '' "$work/err")
  if [[ -z "$window" || "$code" != 2 || "$lines" != 1 ]] || ! grep -q "^qor-issue-log: $expected" "$work/err"; then
    echo "FAIL ($*): box ${window:-none}, exit $code, stderr:"; cat "$work/err"
    failures=$((failures + 1))
  else
    echo "ok ($*): $(cat "$work/err")"
  fi
}

expect_box "$work/missing.json: " "$work/missing.json"
printf '{"format": "qor-issue-log", "version": 1, "issues": [' >"$work/broken.json"
expect_box "$work/broken.json" "$work/broken.json"

# The same person's second window on a project: the first one holds it.
cp "$(dirname "$0")/../../../apps/issue-log/samples/hvac-plant.json" "$work/plant.json"
# Imported first; the first window holds the project once its window is shown.
QT_QPA_PLATFORM=offscreen "$program" --text "$work/plant.json" >/dev/null 2>&1
"$program" "$work/plant.json" >/dev/null 2>&1 &
first=$!
for _ in $(seq 1 300); do
  [[ -n "$(xdotool search --pid "$first" --onlyvisible --name 'Issue log' 2>/dev/null)" ]] && break
  sleep 0.1
done
expect_box "$work/plant.json.qorlog: the project is open in another window (qor-issue-log, process $first)" "$work/plant.json"
kill "$first"; wait "$first" 2>/dev/null
exit $((failures > 0))
