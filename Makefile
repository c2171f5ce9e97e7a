# The two commands of the README, over CMake. `make run` builds the programs and starts the
# workbench on the simulated bench; `make test` builds with the sanitizers and runs every test.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run build test format clean

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/portlupe/portlupe --port sim $(ARGS)

test:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' 2>/dev/null || find . -name '*.[ch]pp' -not -path './build*')
	ctest --test-dir build-test --output-on-failure -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	rm -rf build build-test
