# The two commands of the README, over CMake. `make run` builds the programs and starts the
# workbench on the simulated bench; `make test` builds with the sanitizers and runs every test.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run build test bench format clean

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_TESTS=OFF
	cmake --build build -j $(JOBS)

# The workbench ends with status 1 through its menu item 0: that is its normal end.
run: build
	./build/workbench/tavrin --port sim $(ARGS) || [ $$? -eq 1 ]

test:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' 2>/dev/null || find . -name '*.[ch]pp' -not -path './build*')
	ctest --test-dir build-test --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target suite_bench
	./build-bench/bench/suite_bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	rm -rf build build-test build-bench
