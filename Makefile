# The two commands of the README, over CMake. `make run` builds the programs and starts the
# workbench on the simulated bench; `make test` builds with the sanitizers and runs every test.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run build test bench fuzz format clean deb check-deb

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build build -j $(JOBS)

# The workbench ends as it was ended (item 0 quietly with status 1, Ctrl+C with 130, a refused
# start with its one line and 2); make drops the status and adds no error line of its own. The
# port is the simulated bench unless ARGS or TAVRIN_PORT name another.
run: build
	@./build/workbench/tavrin $(ARGS) || true

test:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_WERROR=ON
	cmake --build build-test -j $(JOBS)
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' 2>/dev/null || find . -name '*.[ch]pp' -not -path './build*')
	ctest --test-dir build-test --output-on-failure -j $(JOBS)

# The optimised build with its tests, warnings as errors: GCC warns at -O2 and above about code
# a Debug build never looks at that closely. CI runs it after `make test`.
.PHONY: test-release
test-release:
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DSUITE_WERROR=ON
	cmake --build build-release -j $(JOBS)
	ctest --test-dir build-release --output-on-failure -j $(JOBS)

# The sanitized suite beside a CPU hog on every core (stress-ng): one whole run, then the
# end-to-end and driver tests LOAD_RUNS times more; each run's failures and a closing line.
LOAD_RUNS ?= 3
.PHONY: test-under-load
test-under-load:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_WERROR=ON
	cmake --build build-test -j $(JOBS)
	bash tests/support/under_load.sh build-test $(LOAD_RUNS) $(JOBS)

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSUITE_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target suite_bench
	./build-bench/bench/suite_bench

# The key decoder, the netlist reader and the Firmata parser under libFuzzer (clang);
# FUZZ_SECONDS bounds each run.
FUZZ_SECONDS ?= 60
fuzz:
	mkdir -p build-fuzz/corpus
	clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. bench/fuzz_key_decoder.cpp \
	  platform/console/key_decoder.cpp platform/console/cp437.cpp platform/console/utf8.cpp \
	  platform/console/scan_codes.cpp -o build-fuzz/fuzz_key_decoder
	./build-fuzz/fuzz_key_decoder -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus
	mkdir -p build-fuzz/netlist-corpus
	# The example designs' netlists to start from, where Yosys is there to write them.
	-command -v yosys >/dev/null && for design in examples/circuits/*.v; do \
	  yosys -q -p 'synth -auto-top -flatten -run :fine; tribuf; synth -run fine:; abc -g AND,OR,XOR,MUX; opt_clean' \
	    -o build-fuzz/netlist-corpus/$$(basename $$design .v).json $$design; done
	clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. bench/fuzz_netlist.cpp \
	  platform/json/bounded_json.cpp simbench/netlist/yosys_json.cpp simbench/netlist/connector_rules.cpp \
	  simbench/netlist/cell_types.cpp simbench/netlist/clock_loops.cpp \
	  simbench/netlist/signal_order.cpp \
	  simbench/netlist/netlist.cpp simbench/netlist/netlist_circuit.cpp \
	  simbench/netlist/output_pins.cpp simbench/netlist/source_place.cpp \
	  simbench/netlist/synthesis.cpp -o build-fuzz/fuzz_netlist
	./build-fuzz/fuzz_netlist -max_total_time=$(FUZZ_SECONDS) build-fuzz/netlist-corpus
	mkdir -p build-fuzz/firmata-corpus
	clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. bench/fuzz_firmata.cpp \
	  platform/backends/firmata/firmata_protocol.cpp -o build-fuzz/fuzz_firmata
	./build-fuzz/fuzz_firmata -max_total_time=$(FUZZ_SECONDS) build-fuzz/firmata-corpus

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	rm -rf build build-test build-release build-bench build-fuzz build-deb

# The Debian package, built from a copy of the tree in build-deb/src: the files git tracks
# plus new ones it does not ignore (without git: the tree minus build*/), so the package holds
# what `make test` tests. dpkg-buildpackage writes to the parent of the tree it builds, which
# is then build-deb/ (build-deb/tavrin_<version>_<arch>.deb, .changes, .buildinfo), not the
# repository's parent; the source tree gets no debian/ build leftovers.
DEB_DIR := build-deb
deb:
	rm -rf $(DEB_DIR)
	mkdir -p $(DEB_DIR)/src
	if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git ls-files -z --cached --others --exclude-standard | \
	    tar --null --ignore-failed-read -T - -cf - | tar -xf - -C $(DEB_DIR)/src; \
	else \
	  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C $(DEB_DIR)/src; \
	fi
	cd $(DEB_DIR)/src && dpkg-buildpackage -us -uc -b -j$(JOBS)
	@ls $(DEB_DIR)/*.deb

# The package checked: lintian, then the programs, manual pages and documents from the
# unpacked .deb.
check-deb:
	bash tests/package/check_deb.sh
