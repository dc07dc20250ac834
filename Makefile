# The two commands that matter: `make run` and `make test`. Both install what
# is missing first (scripts/install-deps is idempotent and quick when done).
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# The tests of the threaded code: the shell core (worker pool, bridge) and the
# core's tables built on first use from several threads.
TSAN_TESTS ?= shell_tests detect_concurrency_tests

.PHONY: run test build deps ui native app asan tsan fuzz test-core test-ui test-e2e bench format clean \
        install uninstall deb

deps:
	@scripts/install-deps

ui: deps
	cd ui && npm run build

# Everything: the app, the C++ suites, the programs the e2e tests use, the benchmarks.
native: deps
	cmake -S . -B $(BUILD) -G Ninja -DQUILLORY_TESTS=ON -DQUILLORY_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)

build: ui native

# The app alone (executable, module, command table): no test or benchmark is
# compiled, whatever an earlier `make build` configured.
app: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target app

run: ui app
	@scripts/run-app

# PREFIX (default /usr/local) and DESTDIR as usual; uninstall removes what
# the last install wrote.
install: ui app
	cmake --build $(BUILD) --target install_data
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake --build $(BUILD) --target uninstall

# build/package/quillory_VERSION_amd64.deb
deb: ui app
	cmake --build $(BUILD) --target install_data
	cd $(BUILD) && cpack -G DEB

test: build asan tsan
	@TSAN_TESTS="$(TSAN_TESTS)" scripts/run-tests

# The C++ suites again under AddressSanitizer and UBSan: the core and the
# platform-free shell core (no GTK backend, no app).
asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUILLORY_SANITIZE=ON -DQUILLORY_SHELL=OFF -DQUILLORY_TESTS=ON -DQUILLORY_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD)

# The tests of the threaded code under ThreadSanitizer; only what they need is built.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DQUILLORY_TSAN=ON -DQUILLORY_SHELL=OFF -DQUILLORY_TESTS=ON -DQUILLORY_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TSAN_BUILD) --target $(TSAN_TESTS)

# Builds the libFuzzer targets (clang) and runs each for FUZZ_SECONDS.
fuzz: deps
	@scripts/run-fuzz --seconds $(FUZZ_SECONDS)

test-core: native
	ctest --test-dir $(BUILD) --output-on-failure

# The bridge contract suite reads the command table the native build writes.
test-ui: build
	cd ui && QUILLORY_COMMANDS_JSON=$(abspath $(BUILD))/commands.json NO_COLOR=1 npx vitest run

test-e2e: build
	cd e2e && npm test

bench: build
	@scripts/run-bench

# Rewrites C++, TypeScript and the e2e scripts in the project's layout.
format: deps
	@scripts/check-format --fix

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-fuzz ui/dist
