#!/usr/bin/env bash
# Memcheck over the host's --text run on the sample and over the panel's test binaries, in the
# release build (valgrind and the sanitizers do not mix). Exits non-zero on any memcheck error or
# definite, indirect or possible leak. Usage: tests/reliability/run-valgrind.sh [build folder].
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${1:-build/rel-release}"
JOBS="${JOBS:-6}"

cmake --preset release -B "$BUILD" -DQOR_BUILD_BENCHMARKS=OFF >/dev/null
ninja -C "$BUILD" -j "$JOBS" qor-issue-log panel_tests reliability_lifetime_tests reliability_regression_tests \
  reliability_property_tests

memcheck=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible
          --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99 --num-callers=30)
status=0
run() {
  local name="$1"
  shift
  if "${memcheck[@]}" --log-file="$BUILD/valgrind-$name.log" "$@" >"$BUILD/valgrind-$name.out" 2>&1; then
    echo "valgrind: $name clean ($(grep -h 'total heap usage' "$BUILD/valgrind-$name.log" | sed 's/.*usage: //'))"
  else
    status=1
    echo "valgrind: $name FAILED, see $BUILD/valgrind-$name.log"
  fi
}
run issue-log-text "$BUILD/apps/issue-log/qor-issue-log" --text
run panel_tests "$BUILD/tests/UI/panel_tests"
run reliability_lifetime_tests "$BUILD/tests/reliability/reliability_lifetime_tests"
run reliability_regression_tests "$BUILD/tests/reliability/reliability_regression_tests"
# Memcheck runs many times slower than the sanitizer build the sessions' time limits are set for.
RC_PARAMS="max_success=8" QOR_SESSION_TIME_SCALE=10 run reliability_property_tests "$BUILD/tests/reliability/reliability_property_tests"
exit "$status"
