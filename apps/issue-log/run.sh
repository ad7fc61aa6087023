#!/usr/bin/env bash
# `make run`: the issue log on the sample project, after `make release` has built it. With a
# display the window opens; without one the panel is printed as text and a snapshot of the window
# is written under build/. Options come in ARGS (make run ARGS="--search valve"), split at
# spaces; a word that begins with a quote (' or "), or whose value after "=" does, runs to the
# same quote and may hold spaces ('heat load', --search="heat load"). Any other quote is part of
# the word (room's), and a quote that is never closed too. Nothing in ARGS is evaluated.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
program="${ISSUE_LOG_PROGRAM:-$root/build/release/apps/issue-log/qor-issue-log}"
if [[ ! -x "$program" ]]; then
  echo "run.sh: $program is missing; 'make release' builds it" >&2
  exit 1
fi

# Splits $1 into the array `args` by the rules above.
split_args() {
  local text="$1" word="" quote="" rest at
  args=()
  while [[ -n "$text" ]]; do
    text="${text#"${text%%[![:space:]]*}"}"  # leading blanks
    [[ -z "$text" ]] && break
    word=""
    while [[ -n "$text" && ! "$text" =~ ^[[:space:]] ]]; do
      quote="${text:0:1}"
      if [[ ( "$quote" == "'" || "$quote" == '"' ) && ( -z "$word" || "$word" == *= ) ]]; then
        rest="${text:1}"
        if [[ "$rest" == *"$quote"* ]]; then
          at="${rest%%"$quote"*}"
          word+="$at"
          text="${rest:${#at}+1}"
          continue
        fi
      fi
      word+="${text:0:1}"
      text="${text:1}"
    done
    args+=("$word")
  done
}

args=()
split_args "${ARGS:-}"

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
