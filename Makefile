# The everyday commands. Each installs what it lacks, or names it, and builds what it needs, as the clone's owner.

JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 600

# More options for CMake, such as -DQRX_WERROR=ON.
CMAKE_OPTIONS ?=

# $(call build,PRESET[,TARGET])
build = cmake --preset $(1) $(CMAKE_OPTIONS) --log-level=WARNING >/dev/null && \
        cmake --build build/$(1) -j $(JOBS) $(if $(2),--target $(2))
run_tests = ctest --test-dir build/$(1) -j $(JOBS) --output-on-failure --no-tests=error

.PHONY: all test demo bench fuzz sanitize style format clean

all:
	@scripts/check_owner.sh
	@scripts/need.sh c++ cc cmake ninja gtest python3
	@$(call build,release)
	@ln -sf build/release/compile_commands.json .

test: all
	@$(call run_tests,release)

demo: all
	@examples/demo.sh build/release build/demo

bench: all
	@scripts/need.sh python3 time tcc lld mold llvm || true
	@python3 bench/compare.py build/release build/bench

fuzz: all
	@scripts/need.sh sanitizers python3
	@$(call build,fuzz,fuzzer)
	@JOBS=$(JOBS) tests/fuzz/run.sh $(FUZZ_SECONDS)

sanitize:
	@scripts/check_owner.sh
	@scripts/need.sh c++ cc cmake ninja gtest python3 sanitizers
	@$(call build,sanitize)
	@$(call run_tests,sanitize)

style:
	@scripts/need.sh clang-format
	@scripts/check_style.sh

format:
	@scripts/check_owner.sh
	@scripts/need.sh clang-format
	@scripts/check_style.sh --fix

clean:
	rm -rf build compile_commands.json
