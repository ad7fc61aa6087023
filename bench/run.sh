#!/usr/bin/env bash
# Builds the benchmarks under the release preset, runs them at low priority (the machine may be
# shared), and writes docs/performance.md with the plots in docs/perf/.
#
#   BUILD_DIR          build folder (default build/release, what `make release` builds)
#   QOR_BENCH_SIZES    comma-separated issue counts (default 10000,100000,1000000)
#   QOR_BENCH_WINDOW_SIZES the window benchmark's sizes (default: QOR_BENCH_SIZES; 3000000 is worth a
#                      run by hand, about 1.5 GB in the temporary folder and some minutes)
#   QOR_BENCH_WINDOW_RUNS  runs of each open and floor, the fastest counting (default 3)
#   QOR_BENCH_MIN_TIME seconds of timed work for the quick scenarios (default 0.2)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/release}
RESULTS=$BUILD_DIR/bench-results
JOBS=${JOBS:-6}

if ! command -v python3 > /dev/null; then
  echo "bench/run.sh: python3 is needed to write the report." >&2
  exit 1
fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake --preset release -B "$BUILD_DIR"
fi
  cmake --build "$BUILD_DIR" --target qor_bench qor_bench_list qor_bench_memory qor_bench_one_issue qor_bench_store qor_bench_server qor_bench_window -j "$JOBS"
# What was built, for the report (the work tree may change while the benchmarks run).
SOURCE="unknown (no git)"
if git rev-parse --short HEAD > /dev/null 2>&1; then
  SOURCE="commit $(git rev-parse --short HEAD)"
  if [ -n "$(git status --porcelain -- src platform toolkits apps)" ]; then
    SOURCE="$SOURCE with local changes to the sources"
  fi
fi

mkdir -p "$RESULTS"
echo "bench: timed scenarios (a few minutes)..."
nice -n 10 "$BUILD_DIR/bench/qor_bench" \
  --benchmark_out="$RESULTS/timings.json" --benchmark_out_format=json
echo "bench: the issue list's scenarios..."
nice -n 10 "$BUILD_DIR/bench/qor_bench_list" \
  --benchmark_out="$RESULTS/list-timings.json" --benchmark_out_format=json
echo "bench: one issue naming many objects, selected..."
nice -n 10 "$BUILD_DIR/bench/qor_bench_one_issue" "$RESULTS/one-issue.json"
echo "bench: memory..."
nice -n 10 "$BUILD_DIR/bench/qor_bench_memory" "$RESULTS/memory.json"
echo "bench: project store (generated files up to 1M issues, about 500 MB in the temporary folder)..."
nice -n 10 "$BUILD_DIR/bench/qor_bench_store" "$RESULTS/store.json" "${QOR_BENCH_SIZES:-10000,100000,1000000}"
echo "bench: project store on a PostgreSQL server of its own (figures in docs/project-store-server.md)..."
nice -n 10 "$BUILD_DIR/bench/qor_bench_server" "$RESULTS/server.json" "${QOR_BENCH_SERVER_SIZES:-10000,1000000}"
echo "bench: the window as a person meets it (qor-issue-log driven by keys and clicks, the same files)..."
nice -n 10 "$BUILD_DIR/bench/qor_bench_window" "$RESULTS/window.json" "${QOR_BENCH_WINDOW_SIZES:-${QOR_BENCH_SIZES:-10000,100000,1000000}}"
# A baseline run kept in docs/perf gives the before/after table.
BASELINE=()
if [ -f docs/perf/baseline-timings.json ]; then
  BASELINE=(--baseline-timings docs/perf/baseline-timings.json --baseline-memory docs/perf/baseline-memory.json
            --baseline-label "$(cat docs/perf/baseline.txt 2> /dev/null || echo 'the baseline run')")
fi
WINDOW_BASELINE=()
if [ -f docs/perf/window-baseline.json ]; then
  WINDOW_BASELINE=(--window-baseline docs/perf/window-baseline.json
                   --window-baseline-label "$(cat docs/perf/window-baseline.txt 2> /dev/null || echo 'the baseline run')")
fi
python3 bench/report.py --timings "$RESULTS/timings.json" --timings "$RESULTS/list-timings.json" --memory "$RESULTS/memory.json" \
  --template bench/performance.md.in --out docs/performance.md --plots docs/perf --source "$SOURCE" \
  --store "$RESULTS/store.json" --window "$RESULTS/window.json" \
  "${BASELINE[@]}" "${WINDOW_BASELINE[@]}"
echo "bench: wrote docs/performance.md"
