#!/usr/bin/env bash
# `make run`: the issue log on the sample project, after `make release` has built it. With a
# display the window opens; without one the panel is printed as text and a snapshot of the window
# is written under build/. Options come in ARGS (make run ARGS="--search valve"); quotes in ARGS
# group words as in a shell, but nothing in it is evaluated.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
program="${ISSUE_LOG_PROGRAM:-$root/build/release/apps/issue-log/qor-issue-log}"
if [[ ! -x "$program" ]]; then
  echo "run.sh: $program is missing; 'make release' builds it" >&2
  exit 1
fi

args=()
if [[ -n "${ARGS:-}" ]]; then
  mapfile -d '' -t args < <(printf '%s' "$ARGS" | xargs -r printf '%s\0')
fi

# Options that choose the output themselves run as given.
for arg in "${args[@]}"; do
  case "$arg" in
    --text | --snapshot | --snapshot=* | --bcf-topic | --bcf-topic=* | --help | -h)
      exec "$program" "${args[@]}"
      ;;
  esac
done

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program" "${args[@]}"
fi

snapshot="$root/build/issue-log-snapshot.png"
echo "No display: the panel as text, and the window as a picture." >&2
exec "$program" --text --snapshot "$snapshot" "${args[@]}"
