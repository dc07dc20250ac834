# The two commands that matter: `make run` and `make test`. Both install what
# is missing first (scripts/install-deps is idempotent and quick when done).
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
# The tests of the threaded code: the shell core (worker pool, bridge) and the
# core's tables built on first use from several threads.
TSAN_TESTS ?= shell_tests detect_concurrency_tests

.PHONY: run test build deps ui native asan tsan fuzz test-core test-ui test-e2e bench format clean

deps:
	@scripts/install-deps

ui: deps
	cd ui && npm run build

native: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)

build: ui native

run: build
	@scripts/run-app

test: build asan tsan
	@TSAN_TESTS="$(TSAN_TESTS)" scripts/run-tests

# The C++ suites again under AddressSanitizer and UBSan: the core and the
# platform-free shell core (no GTK backend, no app).
asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUILLORY_SANITIZE=ON -DQUILLORY_SHELL=OFF -DQUILLORY_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD)

# The tests of the threaded code under ThreadSanitizer; only what they need is built.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DQUILLORY_TSAN=ON -DQUILLORY_SHELL=OFF -DQUILLORY_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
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
