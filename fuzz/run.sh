#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build/fuzz and runs each for FUZZ_SECONDS seconds
# (default 60), on a copy of its committed seed corpus. Exits non-zero when a harness finds a
# crash, a leak, undefined behaviour or (panel) a failed check; the input that did it is left in
# build/fuzz/artifacts/<harness>/. Called by `make fuzz` with FUZZ_SECONDS and JOBS set.
# FUZZ_WORKERS (default: JOBS, at most 4) processes fuzz the panel sessions side by side (libFuzzer's
# fork mode, one shared corpus); 1 runs a single process.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
JOBS="${JOBS:-$(nproc)}"
FUZZ_WORKERS="${FUZZ_WORKERS:-$(( JOBS < 4 ? JOBS : 4 ))}"
BUILD=build/fuzz

# Every object file gets the fuzzer's coverage instrumentation and the sanitizers; only the
# harnesses link libFuzzer's main (fuzz/CMakeLists.txt).
FLAGS="-g -O2 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQOR_FUZZ=ON -DQOR_SANITIZE=OFF -DQOR_WARNINGS_AS_ERRORS=OFF -DQOR_BUILD_BENCHMARKS=OFF >/dev/null

targets=(fuzz_panel_commands)
if ninja -C "$BUILD" -t targets all | grep -c 'fuzz_project_file:' >/dev/null; then
  targets+=(fuzz_project_file)
else
  echo "fuzz: the project-file loader is not part of this build; its harness is skipped"
fi
if ninja -C "$BUILD" -t targets all | grep -c 'fuzz_bcf_archive:' >/dev/null; then
  targets+=(fuzz_bcf_archive)
fi
ninja -C "$BUILD" -j "$JOBS" "${targets[@]}"

# What a report needs when an input is run again by hand or below: leaks, full stacks, the full
# quarantine.
REPRODUCE_ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# While fuzzing, two defaults that cost time without finding more (docs/reliability.md, Fuzzers):
# no allocation and free stacks recorded (malloc_context_size=0; the stack of the fault itself is
# still complete), and a quarantine of 16 MB instead of 256 MB (a panel session allocates well
# under 1 MB, so a freed block is still poisoned many sessions later). Every failure is run again
# below with REPRODUCE_ASAN_OPTIONS, which prints the allocation and free stacks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-$REPRODUCE_ASAN_OPTIONS:malloc_context_size=0:quarantine_size_mb=16}"

status=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  corpus="$BUILD/corpus/$name"
  artifacts="$BUILD/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  options=(-max_total_time="$FUZZ_SECONDS" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$artifacts/")
  case "$name" in
    # Entropic scheduling spends more time than the sessions do here (every input touches many
    # features); the harness brings its own strcmp for the dynamic casts (see its end). A session
    # takes milliseconds under the sanitizers, so several processes share the minute.
    panel_commands)
      options+=(-max_len=1024 -entropic=0)
      if [ "$FUZZ_WORKERS" -gt 1 ]; then options+=(-fork="$FUZZ_WORKERS"); fi
      ;;
    project_file) options+=(-max_len=16384 -dict=fuzz/project_file.dict) ;;
    # Archives are zip files: the public test cases seed it (the largest is about 300 KB).
    bcf_archive) options+=(-max_len=400000) ;;
  esac
  echo "fuzz: $target for ${FUZZ_SECONDS}s"
  asan="$ASAN_OPTIONS"
  reproduce="$REPRODUCE_ASAN_OPTIONS"
  if [ "$name" = panel_commands ]; then
    asan="$asan:intercept_strcmp=0"
    reproduce="$reproduce:intercept_strcmp=0"
  fi
  started="$BUILD/$name.started"
  touch "$started"
  if ! ASAN_OPTIONS="$asan" "$BUILD/fuzz/$target" "${options[@]}" "$corpus" 2>"$BUILD/$name.log"; then
    status=1
    echo "fuzz: $target FAILED; input and report in $artifacts/ and $BUILD/$name.log"
    tail -n 40 "$BUILD/$name.log"
    # The input again on its own, with the allocation and free stacks the fuzzing run left out.
    artifact="$(find "$artifacts" -type f -newer "$started" -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)"
    if [ -n "$artifact" ]; then
      ASAN_OPTIONS="$reproduce" "$BUILD/fuzz/$target" "$artifact" >"$BUILD/$name.reproduced.log" 2>&1 || true
      echo "fuzz: $artifact run again with full stacks: $BUILD/$name.reproduced.log"
      tail -n 60 "$BUILD/$name.reproduced.log"
    fi
  else
    # A single process reports its totals as stat:: lines; fork mode as its last "#N:" line.
    { grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^stat::panel_commands_run' "$BUILD/$name.log" || true; } |
      sed "s/^/fuzz: $target /"
    { grep -E '^#[0-9]+: cov:' "$BUILD/$name.log" || true; } | tail -n 1 | sed "s/^/fuzz: $target (fork mode) /"
  fi
done
exit "$status"
