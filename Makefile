# Front door: thin wrappers over CMake presets. Everything real lives in CMakeLists.txt.
JOBS ?= $(shell nproc)
ARGS ?=

# Debian packages the build needs; only the missing ones are installed.
DEB_PACKAGES := cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev \
  qt6-base-dev nlohmann-json3-dev libcli11-dev libzip-dev libpugixml-dev libxml2-utils gnuplot-nox pkg-config \
  libclang-rt-14-dev libsqlite3-dev

# The window's desktop tests: a virtual X display and the keys and clicks sent to it.
DEB_PACKAGES += xvfb xdotool

# The PostgreSQL project store: the client library to build against, and the server the tests start
# (tests/support/pg/pg-test-server.sh).
DEB_PACKAGES += libpq-dev postgresql

# Only the benchmarks need these (simdjson is a floor of the window benchmark, never a part).
BENCH_DEB_PACKAGES := libsimdjson-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps bench-deps test run host build release bench fuzz package clean

deps:
	@missing=""; \
	for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

bench-deps: deps
	@missing=""; \
	for p in $(BENCH_DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

test: build
	ctest --preset dev -j $(JOBS) --output-on-failure

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Only what the host program needs (and the project generator, for a big project to try), under the
# release preset.
host: deps
	cmake --preset release
	cmake --build --preset host -j $(JOBS)

# ARGS reaches run.sh through the environment, never through the recipe's shell text: quotes and
# apostrophes in it (ARGS="--search room's") stay what they are.
run: export ARGS := $(value ARGS)
run: host
	@if [ -f apps/issue-log/run.sh ]; then bash apps/issue-log/run.sh; \
	else echo "qor-issue-log: the host program is not built yet."; fi

# Benchmarks under the release preset; writes docs/performance.md.
bench: bench-deps release
	@if [ -f bench/run.sh ]; then bash bench/run.sh; else echo "No benchmarks yet."; fi

# Fuzzers, each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	@if [ -f fuzz/run.sh ]; then FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash fuzz/run.sh; else echo "No fuzzers yet."; fi

# The installed libraries, headers and CMake package as a .deb and a .tar.gz in build/package/.
package: deps
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	cpack --preset package

clean:
	rm -rf build
