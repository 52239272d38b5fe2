// Every test program keeps the program's settings, caches and content out of the home of the
// person who runs the tests: the folders the program finds through XDG_CONFIG_HOME,
// XDG_CACHE_HOME and XDG_DATA_HOME are made private to the test process and gone at its end.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scratch_root.h"

namespace {

struct TestHome {
  std::string folder;
  TestHome() {
    folder = testkit::scratch_path("brisal_test_home");
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  }
  ~TestHome() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// Made while the test program starts, before any test reads the settings' places.
const TestHome g_test_home;

}  // namespace
