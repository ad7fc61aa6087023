#!/usr/bin/env bash
# Installs the build into a fresh temporary prefix and uses it as another project would, with
# nothing of this repository on its paths but what was installed:
#   run-against-installed-package.sh BUILD SOURCE WORK GENERATOR COMPILER [CONFIG] [LAUNCHER]
# 1. module-consumer: find_package without components gives the module and the platform and
#    loads no third-party package; version 2 and an unknown component are refused.
# 2. all-headers: every installed header, in one translation unit, finds its neighbours through
#    include/QorIssueUi/.
# 3. examples/embed-panel: built and run offscreen; its output and its snapshot are checked.
set -euo pipefail

build="$1" source="$2" work="$3" generator="$4" compiler="$5" config="${6:-}" launcher="${7:-}"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/qor-issue-ui-prefix.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "package test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed (see $work/install.log)"
[[ -f "$prefix/include/QorIssueUi/UI/Log/Issue/UserControl.h" ]] || fail "headers are not below include/QorIssueUi/"

# Configures and builds the project in $1 into $work/$2 against the prefix alone.
build_project() {
  local project="$1" name="$2"
  local options=(-G "$generator" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$config"
                 -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
                 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DQOR_INCLUDE_DIR="$prefix/include")
  [[ -n "$launcher" ]] && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
  cmake -S "$project" -B "$work/$name" "${options[@]}" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; fail "$name: configuring against the installed package failed"; }
  cmake --build "$work/$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 60 "$work/$name.log" >&2; fail "$name: building against the installed package failed"; }
  # Only the prefix may be on the include path: nothing of the source tree or of the build.
  if grep -oE -- '(-I|-isystem )[^ "]+' "$work/$name/compile_commands.json" | grep -F -e "$source/" -e "$build/"; then
    fail "$name: compiled with an include folder of the source tree or the build"
  fi
}

build_project "$source/tests/package/module-consumer" module-consumer
"$work/module-consumer/module-consumer" >"$work/module-consumer.out" || fail "module-consumer failed"
build_project "$source/tests/package/all-headers" all-headers

build_project "$source/examples/embed-panel" embed-panel
snapshot="$work/embed-panel.png"
QT_QPA_PLATFORM=offscreen "$work/embed-panel/embed-panel" --snapshot "$snapshot" >"$work/embed-panel.out" 2>&1 ||
  { cat "$work/embed-panel.out" >&2; fail "embed-panel failed"; }
expected='issues 3, rows 3, unread "3 unread"'
grep -qxF "$expected" "$work/embed-panel.out" ||
  { cat "$work/embed-panel.out" >&2; fail "embed-panel printed something else than: $expected"; }
# A PNG of the window's size: signature, then the IHDR chunk's width and height.
[[ "$(od -An -tx1 -N8 "$snapshot" | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "$snapshot is no PNG"
[[ "$(od -An -tu1 -j16 -N8 "$snapshot" | tr -s ' ' | sed 's/^ //')" == "0 0 3 132 0 0 2 8" ]] ||
  fail "$snapshot is not 900 x 520 pixels"
mkdir -p "$build/examples"
cp "$snapshot" "$build/examples/embed-panel.png"
echo "package test: the example ran against $prefix; snapshot in $build/examples/embed-panel.png"
