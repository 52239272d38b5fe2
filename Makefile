# Thin wrappers over CMake and CTest.
BUILD ?= build
JOBS  ?= $(shell nproc)
TYPE  ?= RelWithDebInfo

.PHONY: all deps configure build test run intro bench sanitize clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@scripts/run-brisal $(BUILD)

# The setup intro, started from the build folder as from the installation medium.
intro: configure
	cmake --build $(BUILD) -j $(JOBS) --target Startdeck
	@scripts/run-startdeck $(BUILD)

bench:
	@scripts/install-deps --bench
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISAL_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

# The program built with AddressSanitizer (leaks included) in a folder of its own, started and
# quit once, then the quick tests of the layers that read damaged and hostile files (resource
# files, colour profiles, movies, layered images, the native stream header): what CI runs after
# the tests. The rest of the readers' tests need the whole program built this way, which takes
# too long for CI.
SANITIZE_READER_TESTS := win32_module_tests icm_tests win32_vfw_tests XKDFormatSDK_tests CanvasIO_tests
sanitize: deps
	cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISAL_SANITIZE=address
	cmake --build $(BUILD)-asan -j $(JOBS) --target Brisal $(SANITIZE_READER_TESTS)
	scripts/sanitizer-start-quit $(BUILD)-asan
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300 \
	  -R '^(ResourceFile|Win32Layouts|IcmProfiles|IcmEngine|IcmTransforms|IcmPlaces|Avi|XKDFormatSDK|CanvasIo)\.'

clean:
	rm -rf $(BUILD)
