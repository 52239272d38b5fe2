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

# The program built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its own,
# started and quit once (leaks included), then what catches most for its time under them: the
# quick tests of the layers that read damaged and hostile files (resource files, colour profiles,
# movies, layered images, the native stream header); every test of the document and image readers
# and writers (files_tests, whose native round trip also carries a mosaic's tiles through the
# record pool); the tests of the painting engine, the document's layers, compositing and undo, and
# the palettes' drawing (paint_tests, document_tests, palettes_tests), which walk the most of the
# program's own memory; and those of the selection, masks and channels list (selection_tests,
# where rows freed by a rebuild of the list were read) and of the tools (tools_tests, where bars
# left over a disposed window were read); then the program's frame, start-up, menus and files
# (app_tests), the transforms (transform_tests) and the text layers (text_tests). All of them
# check leaks: each test program releases the objects of the whole run after its last test, as
# the program's quit does. Undefined behaviour stops the test that meets it.
SANITIZE_READER_TESTS := win32_module_tests icm_tests win32_vfw_tests XKDFormatSDK_tests CanvasIO_tests
SANITIZE_LEAK_TESTS := files_tests paint_tests document_tests palettes_tests
SANITIZE_LEAK_TESTS += selection_tests tools_tests
SANITIZE_LEAK_TESTS += app_tests
SANITIZE_LEAK_TESTS += transform_tests
SANITIZE_LEAK_TESTS += text_tests
# With the leak check too: the libraries and workspaces, the document windows, colour management
# and colour sets, the views, the preferences and the scripts (a crash of the Send Email dialog's
# binding, and the workspace dialogs' menus and the scripts palette's clipboard lost at quit, were
# found there).
SANITIZE_LEAK_TESTS += content_tests windows_tests color_tests view_tests prefs_tests scripts_tests
# With the leak check too: every command run as a menu choice, the menus, the shortcut sets and
# the effect dialogs they open (a dialog's preset or source menu was kept at every run that did
# not get as far as its pop-up, and the bars at every reload of the menu description), and the
# brushes, their libraries, selectors and definition files.
SANITIZE_LEAK_TESTS += commands_tests
SANITIZE_LEAK_TESTS += brushes_tests
# The Platform layer's own programs with the leak check: the Toolbox port (a number format lost
# at quit was found there), the 2-D graphics, the surface textures, the tile engine and the core
# library; quick to build and run beside the program's.
SANITIZE_LEAK_TESTS += tbxport32_tests GdiPlus_tests Surfacer_tests BrisalRIPLib_tests QZCore_tests
# With the leak check too: the dab engine, the effects and the Framework's elements, layouts,
# dialogs and presets (a dialog's button row was anchored against the dialog before it had a
# size, the sums overflowing, found there).
SANITIZE_LEAK_TESTS += Dabworks_tests effects_tests Framework_tests
# With the leak check too: the plug-in host and the plug-ins built into the program, each test
# starting them all and shutting them down again, their dynamic layers, brushes and file formats
# (a refused dynamic-layer item, the brush plug-ins' globals of every start and the source layer
# of a cancelled dynamic layer were lost there).
SANITIZE_LEAK_TESTS += plugins_tests
SANITIZE_ENV := UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0
SANITIZE_CTEST := ctest --output-on-failure -j $(JOBS) --timeout 300
empty :=
space := $(empty) $(empty)
sanitize_labels = '^($(subst $(space),|,$(strip $(1))))$$'
sanitize: deps
	cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISAL_SANITIZE=address,undefined
	cmake --build $(BUILD)-asan -j $(JOBS) --target Brisal $(SANITIZE_READER_TESTS) $(SANITIZE_LEAK_TESTS)
	scripts/sanitizer-start-quit $(BUILD)-asan
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 $(SANITIZE_ENV) $(SANITIZE_CTEST) \
	  -R '^(ResourceFile|Win32Layouts|IcmProfiles|IcmEngine|IcmTransforms|IcmPlaces|Avi|XKDFormatSDK|CanvasIo)\.'
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 $(SANITIZE_ENV) $(SANITIZE_CTEST) -L $(call sanitize_labels,$(SANITIZE_LEAK_TESTS))

clean:
	rm -rf $(BUILD)
